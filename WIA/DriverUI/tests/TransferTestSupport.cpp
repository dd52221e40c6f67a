// Scratch folders and file helpers for the transfer and module tests.
#include "TransferTestSupport.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Works from the bottom up, because RemoveDirectoryW removes only empty folders.
void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            // Without this the recursion would enter the folder itself again, or its parent.
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(find, &found));
        // Closed before the folder is removed, since an open search handle would keep it in place.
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
        // GetTempPathW ends its result with a backslash, so none is added. The process id
        // separates parallel runs, the counter the folders of one run.
        wsprintfW(name, L"%skelvo-wia-%lu-%ld", temp, GetCurrentProcessId(), InterlockedIncrement(&counter));
        // Fails if the folder exists, so a leftover is skipped and the next number tried.
        if (CreateDirectoryW(name, nullptr)) {
            m_path = name;
            break;
        }
    }
}

ScratchFolder::~ScratchFolder() { RemoveTree(m_path); }

bool WriteWholeFile(const std::wstring& path, const std::string& bytes) {
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also ends here as false.
    return static_cast<bool>(out);
}

std::string ReadWholeFile(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    // A file that can't be opened reads as empty.
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// True for folders too.
bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string Narrow(const std::wstring& text) {
    // With -1 the length includes the terminator. If it's 0, the single zero byte yields an empty
    // string.
    const int length = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::vector<char> narrow(static_cast<size_t>(length > 0 ? length : 1));
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, narrow.data(), length, nullptr, nullptr);
    return std::string(narrow.data());
}
