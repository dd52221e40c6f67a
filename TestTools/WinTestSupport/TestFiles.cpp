// Whole-file helpers for Windows tests.
#include "TestFiles.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

// Replaces existing content. A failed open leaves the stream in a failed state, which makes the
// result false.
bool WriteWholeFile(const std::wstring& path, const std::string& bytes) {
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadWholeFile(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::vector<std::wstring> FilesIn(const std::wstring& folder, const std::wstring& pattern) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"\\" + pattern).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    // The search order depends on the file system; sorting by character code gives a fixed one,
    // with "B" before "a".
    std::sort(names.begin(), names.end());
    return names;
}

std::string Narrow(const std::wstring& text) {
    // The length -1 makes the count include the terminator: "abc" gives 4 in a single-byte code
    // page.
    const int length = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    // When the conversion fails, the one zero byte kept here makes the result an empty string.
    std::vector<char> narrow(static_cast<size_t>(length > 0 ? length : 1));
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, narrow.data(), length, nullptr, nullptr);
    return std::string(narrow.data());
}
