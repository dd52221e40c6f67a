// What the dialogs ask of the system that a test machine cannot vary: the
// Windows version, the user's rights, the locale's country and a shared folder.
#pragma once

#include <windows.h>

#include <string>

// One entry per question; a null entry asks the system itself. Tests install
// their own answers with SetSystemQueries and restore the previous table.
struct SystemQueryTable {
    DWORD (*windowsMajorVersion)() = nullptr;         // GetVersionExW's major version
    BOOL (*isUserAnAdmin)() = nullptr;                // IsUserAnAdmin
    std::wstring (*localeCountry)() = nullptr;        // ISO 3166 name of the system default locale
    std::wstring (*commonAppDataFolder)() = nullptr;  // CSIDL_COMMON_APPDATA, empty when unknown
};

// Installs table and returns the one it replaces.
SystemQueryTable SetSystemQueries(const SystemQueryTable& table);

// Windows versions below this major version take the legacy code paths.
constexpr DWORD kFirstModernWindowsMajor = 6;

DWORD GetWindowsMajorVersion();
bool IsLegacyWindows();  // major version below kFirstModernWindowsMajor
BOOL IsCurrentUserAdmin();
// Two letters such as "US"; empty when the locale names no country.
std::wstring GetLocaleCountryCode();
// The common application-data folder without a trailing backslash; empty when
// the system cannot say.
std::wstring GetCommonAppDataFolder();
