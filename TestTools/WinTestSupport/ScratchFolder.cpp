// Scratch folders for Windows tests: unique per process and per use, so that
// tests running side by side under one Wine server never share one.
#include "ScratchFolder.h"

namespace {

// Works depth first, because RemoveDirectoryW takes away only an empty folder.
void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            // Following these two entries would recurse into the folder itself and its parent. In
            // a do-while loop, continue still runs FindNextFileW, so the search moves on.
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(find, &found));
        // Closed before the removal below, since an open search keeps the folder in use.
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

ScratchFolder::ScratchFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    static LONG counter = 0;
    for (;;) {
        wchar_t name[MAX_PATH];
        // The temporary path already ends in a backslash. The first use in process 1234 gives
        // kelvo-test-1234-1; if that folder is left from an earlier run, CreateDirectoryW fails
        // and the next number is tried.
        wsprintfW(name, L"%skelvo-test-%lu-%ld", temp, GetCurrentProcessId(), InterlockedIncrement(&counter));
        if (CreateDirectoryW(name, nullptr)) {
            m_path = name;
            break;
        }
    }
}

ScratchFolder::~ScratchFolder() { RemoveTree(m_path); }

void ScratchFolder::Create(const std::wstring& name) const {
    HANDLE file =
        CreateFileW(File(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, "x", 1, &written, nullptr);
    CloseHandle(file);
}

bool ScratchFolder::Has(const std::wstring& name) const {
    // True for a subfolder as well as for a file.
    return GetFileAttributesW(File(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}
