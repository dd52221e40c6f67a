// The common application-data folder from the shell (CSIDL_COMMON_APPDATA,
// %ProgramData%), unless a test has put a root of its own in its place.
#include "AppDataFolder.h"

#include "TextConversion.h"

#include <windows.h>
#include <shlobj.h>

#include <mutex>

namespace platform {
namespace {

std::mutex g_mutex;
std::wstring g_root;  // set by a test; empty: the shell's folder

}  // namespace

void SetCommonAppDataFolder(const std::string& root) {
    std::wstring wide;
    NarrowToWide(root, wide);
    std::lock_guard<std::mutex> lock(g_mutex);
    g_root = wide;
}

bool GetCommonAppDataFolder(std::wstring& folder) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        folder = g_root;
    }
    if (!folder.empty()) {
        int result = SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
        return result == ERROR_SUCCESS || result == ERROR_ALREADY_EXISTS || result == ERROR_FILE_EXISTS;
    }
    wchar_t path[MAX_PATH] = L"";
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path)))
        return false;
    folder = path;
    return true;
}

bool GetCommonAppDataFolder(std::string& folder) {
    std::wstring wide;
    return GetCommonAppDataFolder(wide) && WideToNarrow(wide, folder);
}

}  // namespace platform
