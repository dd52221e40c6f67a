// Folder and file calls of the kernel and the shell: CreateDirectory,
// SHCreateDirectoryEx, FindFirstFile, CreateFile, MoveFileEx, CopyFile.
#include "FileSystem.h"

#include "TextConversion.h"

#include <windows.h>
#include <shlobj.h>
#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <string>

namespace platform {
namespace {

std::wstring Wide(const std::string& narrow) {
    std::wstring wide;
    NarrowToWide(narrow, wide);
    return wide;
}

bool IsFolder(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The handle still belongs to the descriptor, so callers must not close it.
HANDLE OsHandle(int fd) { return fd >= 0 ? reinterpret_cast<HANDLE>(_get_osfhandle(fd)) : INVALID_HANDLE_VALUE; }

// Unique parts of temporary names: process, time and a counter.
std::atomic<unsigned> g_uniqueCounter{0};
constexpr int kUniqueNameTries = 100;

}  // namespace

bool CreateDirectoryOne(const std::string& path) { return CreateDirectoryOne(Wide(path)); }

bool CreateDirectoryOne(const std::wstring& path) {
    return !path.empty() && CreateDirectoryW(path.c_str(), nullptr) != FALSE;
}

// Windows decides folder rights by inheritance; the mode is for Linux.
bool CreateDirectoryTree(const std::string& path, unsigned /*mode*/) { return CreateDirectoryTree(Wide(path)); }

bool CreateDirectoryTree(const std::wstring& path) {
    if (path.empty()) return false;
    SHCreateDirectoryExW(nullptr, path.c_str(), nullptr);
    return IsFolder(path);
}

bool DirectoryExists(const std::string& path) { return IsFolder(Wide(path)); }

bool FileExists(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderHasMatch(const std::wstring& folder, const std::wstring& pattern) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\" + pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

int CreateUniqueFile(const std::string& folder, const std::string& prefix, const std::string& suffix,
                     std::string& path) {
    path.clear();
    for (int attempt = 0; attempt < kUniqueNameTries; ++attempt) {
        std::string candidate = folder + (folder.empty() || folder.back() == '\\' ? "" : "\\") + prefix +
                                std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount()) + "-" +
                                std::to_string(g_uniqueCounter++) + suffix;
        std::wstring wide;
        if (!NarrowToWide(candidate, wide)) return -1;
        // CREATE_NEW: never an existing file, nor what a link there names.
        HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) continue;
            return -1;
        }
        int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
        if (fd < 0) {
            CloseHandle(file);
            DeleteFileW(wide.c_str());
            return -1;
        }
        path = candidate;
        return fd;
    }
    return -1;
}

bool WriteToFile(int fd, const char* data, size_t size) {
    HANDLE file = OsHandle(fd);
    if (file == INVALID_HANDLE_VALUE) return false;
    while (size > 0) {
        DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(file, data, chunk, &written, nullptr) || written == 0) return false;
        data += written;
        size -= written;
    }
    return true;
}

bool CloseFile(int fd) { return fd >= 0 && _close(fd) == 0; }

bool ReplaceFile(const std::string& from, const std::string& to) {
    return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

MoveResult MoveFileNoReplace(const std::string& from, const std::string& to) {
    // Without MOVEFILE_REPLACE_EXISTING the file system refuses a name that
    // stands already, in whatever case, in the same step as the move.
    if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), 0) != FALSE) return MoveResult::Moved;
    DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return MoveResult::NameTaken;
    if (error == ERROR_ACCESS_DENIED && IsFolder(Wide(to))) return MoveResult::NameTaken;  // a folder of that name
    // The folder check's own look-up overwrote the move's error, which the
    // caller tells the user as the reason.
    SetLastError(error);
    return MoveResult::Failed;
}

std::wstring SystemErrorText(unsigned long error) {
    wchar_t* text = nullptr;
    DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring result = length && text ? std::wstring(text, length) : L"error " + std::to_wstring(error);
    if (text) LocalFree(text);
    while (!result.empty() && (result.back() == L'\n' || result.back() == L'\r' || result.back() == L' '))
        result.pop_back();
    return result;
}

bool RemoveFile(const std::string& path) { return DeleteFileW(Wide(path).c_str()) != FALSE; }

bool AppendToFileNoFollow(const std::string& path, const std::string& data) {
    // The reparse point itself is opened, never what it points to, and then
    // refused: a link in the log's place must not redirect the entry.
    HANDLE file = CreateFileW(Wide(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    bool ok = GetFileInformationByHandle(file, &info) && !(info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    DWORD written = 0;
    ok = ok && WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written, nullptr) &&
         written == data.size();
    CloseHandle(file);
    return ok;
}

bool CopyFileNoOverwrite(const std::wstring& from, const std::wstring& to) {
    return CopyFileW(from.c_str(), to.c_str(), TRUE) != FALSE;
}

}  // namespace platform
