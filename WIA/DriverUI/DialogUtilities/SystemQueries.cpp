// The system's own answers to the dialogs' questions, and the table through
// which tests replace them.
#include "SystemQueries.h"

#include <shlobj.h>

namespace {

// GetLocaleInfo's ISO names are at most this long, terminator included.
constexpr int kIsoNameChars = 9;

DWORD SystemWindowsMajorVersion() {
    OSVERSIONINFOW info = {};
    info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // The version the process is told, compatibility shims included: that is
    // what decides how the driver's other modules behave in this process.
    if (!GetVersionExW(&info)) return 0;
#pragma GCC diagnostic pop
    return info.dwMajorVersion;
}

BOOL SystemIsUserAnAdmin() { return IsUserAnAdmin(); }

std::wstring SystemLocaleCountry() {
    wchar_t region[kIsoNameChars] = L"";
    if (GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_SISO3166CTRYNAME, region, kIsoNameChars) <= 0) return L"";
    return region;
}

std::wstring SystemCommonAppDataFolder() {
    wchar_t folder[MAX_PATH] = L"";
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) return L"";
    return folder;
}

SystemQueryTable g_queries;

}  // namespace

SystemQueryTable SetSystemQueries(const SystemQueryTable& table) {
    const SystemQueryTable previous = g_queries;
    g_queries = table;
    return previous;
}

DWORD GetWindowsMajorVersion() {
    return g_queries.windowsMajorVersion ? g_queries.windowsMajorVersion() : SystemWindowsMajorVersion();
}

bool IsLegacyWindows() { return GetWindowsMajorVersion() < kFirstModernWindowsMajor; }

BOOL IsCurrentUserAdmin() { return g_queries.isUserAnAdmin ? g_queries.isUserAnAdmin() : SystemIsUserAnAdmin(); }

std::wstring GetLocaleCountryCode() {
    return g_queries.localeCountry ? g_queries.localeCountry() : SystemLocaleCountry();
}

std::wstring GetCommonAppDataFolder() {
    std::wstring folder = g_queries.commonAppDataFolder ? g_queries.commonAppDataFolder() : SystemCommonAppDataFolder();
    while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
    return folder;
}
