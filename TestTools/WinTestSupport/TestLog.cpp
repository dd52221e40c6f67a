// Test logs: the folder is made once per name and left for a look after the
// run; the log file is read while the logger still holds it open.
#include "TestLog.h"

std::wstring OpenTestLog(const std::wstring& folderName, void (*openLog)()) {
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    const std::wstring folder = std::wstring(base) + folderName;
    CreateDirectoryW(folder.c_str(), nullptr);
    SetEnvironmentVariableW(L"KELVO_LOG_DIR", folder.c_str());
    openLog();
    return folder + L"\\WIA.log";
}

std::string ReadFileFrom(const std::wstring& path, LONGLONG offset) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "";
    LARGE_INTEGER start;
    start.QuadPart = offset;
    SetFilePointerEx(file, start, nullptr, FILE_BEGIN);
    std::string text;
    char chunk[4096];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof(chunk), &read, nullptr) && read) text.append(chunk, read);
    CloseHandle(file);
    return text;
}

LONGLONG FileSize(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<LONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}
