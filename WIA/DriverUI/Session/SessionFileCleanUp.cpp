// The clean-up of a device working folder at the extension's end: the files
// its jobs wrote (images, thumbnails, TIFF pages) and nothing else.
#include "SessionFileCleanUp.h"

#include <windows.h>

#include <strsafe.h>

#include <iterator>

#include "ModuleLog.h"

namespace {

struct SessionFileKind {
    const wchar_t* pattern;
    const wchar_t* deletedFormat;
    const wchar_t* failureFormat;
    // Where the first failure of a kind is logged otherwise: the thumbnails'
    // first failure has no line end of its own, as the log always wrote it.
    const wchar_t* firstFailureFormat = nullptr;
};

// In the order the finds are opened.
const SessionFileKind kSessionFileKinds[] = {
    {L"*.jpg", L"Deleted DataFile %s---Delete Return val: %d\r\n",
     L"Cannot delete DataFile %s---Delete Return val: %d\r\n"},
    {L"*.tmb", L"Deleted ThumbFile %s---Delete Return val: %d",
     L"Cannot delete ThumbFile %s---Delete Return val: %d\r\n", L"Cannot delete ThumbFile %s---Delete Return val: %d"},
    {L"*.tif", L"Deleted TiffFile %s---Delete Return val: %d\r\n",
     L"Cannot delete TiffFile %s---Delete Return val: %d\r\n"},
};
constexpr size_t kKindCount = std::size(kSessionFileKinds);

// folder\name within MAX_PATH; false when it does not fit.
bool JoinPath(const std::wstring& folder, const wchar_t* name, wchar_t (&path)[MAX_PATH]) {
    return SUCCEEDED(StringCchPrintfW(path, MAX_PATH, L"%s\\%s", folder.c_str(), name));
}

// Deletes what the open find `find` names, the first one already in found.
void DeleteFound(const std::wstring& folder, const SessionFileKind& kind, HANDLE find, WIN32_FIND_DATAW& found) {
    bool first = true;
    do {
        wchar_t path[MAX_PATH] = {};
        BOOL deleted = FALSE;
        if (JoinPath(folder, found.cFileName, path)) deleted = DeleteFileW(path);
        const wchar_t* format = deleted                            ? kind.deletedFormat
                                : first && kind.firstFailureFormat ? kind.firstFailureFormat
                                                                   : kind.failureFormat;
        WriteLog(format, found.cFileName, deleted ? 1 : 0);
        first = false;
    } while (FindNextFileW(find, &found));
}

}  // namespace

void DeleteSessionFiles(const std::wstring& folder) {
    if (folder.empty()) return;

    // All finds are opened before the first file goes.
    HANDLE finds[kKindCount];
    WIN32_FIND_DATAW found[kKindCount];
    for (size_t kind = 0; kind < kKindCount; ++kind) {
        wchar_t pattern[MAX_PATH] = {};
        finds[kind] = INVALID_HANDLE_VALUE;
        if (JoinPath(folder, kSessionFileKinds[kind].pattern, pattern))
            finds[kind] = FindFirstFileW(pattern, &found[kind]);
    }

    for (size_t kind = 0; kind < kKindCount; ++kind) {
        if (finds[kind] == INVALID_HANDLE_VALUE) continue;
        DeleteFound(folder, kSessionFileKinds[kind], finds[kind], found[kind]);
        FindClose(finds[kind]);
    }
}
