// Finding the language code and loading the language and resource modules;
// a missing module leaves its handle null and every load from it empty.
#include "ResourceModules.h"

#include <strsafe.h>

#include "SystemQueries.h"

// Turns the user's interface language into a three-letter code, builds the paths of two DLLs
// beside the extension library and loads them into the two handles below. LoadResourceModules
// drives this chain, and an empty string from a step means that it failed and ends as a null
// handle. LoadNoProtocolMessage reads through the language handle, so it needs that load first.
HMODULE g_hLanguageModule = nullptr;
HMODULE g_hResourceModule = nullptr;

namespace {

struct LanguageCode {
    BYTE primaryLanguage;
    const wchar_t* code;
};

// Keyed by the low byte of a LANGID, so 0x0407 and 0x0C07 both find 7, DEU. Chinese has no row
// because its code also depends on the sublanguage.
const LanguageCode kLanguageCodes[] = {
    {2, L"BGR"},  {3, L"CAT"},  {5, L"CSY"},  {6, L"DAN"},  {7, L"DEU"},  {8, L"ELL"},  {9, L"ENU"},  {10, L"ESN"},
    {11, L"FIN"}, {12, L"FRA"}, {14, L"HUN"}, {16, L"ITA"}, {17, L"JPN"}, {18, L"KOR"}, {19, L"NLD"}, {20, L"NOR"},
    {21, L"PLK"}, {22, L"PTB"}, {24, L"ROM"}, {25, L"RUS"}, {26, L"CRO"}, {29, L"SVE"}, {31, L"TRK"}, {34, L"UKR"},
};
constexpr BYTE kPrimaryChinese = 4;
constexpr WORD kSubChineseTraditional = 1;
// GetLocaleInfo's ISO names are at most this long.
constexpr int kIsoNameChars = 9;

std::wstring OwnFolder() {
    // Finds the library only if the process has already loaded it; the lookup neither loads it nor
    // adds a reference.
    HMODULE self = GetModuleHandleW(kExtensionModuleName);
    if (!self) return std::wstring();
    wchar_t path[MAX_PATH] = L"";
    const DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
    // A length equal to the buffer size means that the path was cut off.
    if (length == 0 || length >= MAX_PATH) return std::wstring();
    wchar_t* lastSlash = wcsrchr(path, L'\\');
    if (!lastSlash) return std::wstring();
    *lastSlash = L'\0';
    return path;
}

HMODULE LoadModule(const std::wstring& folder, const wchar_t* code) {
    if (folder.empty()) return nullptr;
    const std::wstring path = ResourceModulePath(folder, code);
    return path.empty() ? nullptr : LoadLibraryW(path.c_str());
}

std::wstring LoadLanguageStringInPlace(UINT id) {
    // Without a language module the load would fall back to the host's own
    // executable; the texts are empty instead.
    if (!g_hLanguageModule) return std::wstring();
    const wchar_t* text = nullptr;
    // With a buffer size of 0, LoadStringW stores a pointer to the resource itself. That text has
    // no terminator, so the returned length must bound the copy.
    const int length = LoadStringW(g_hLanguageModule, id, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 && text ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

}  // namespace

std::wstring ResourceModulePath(const std::wstring& folder, const wchar_t* code) {
    wchar_t path[MAX_PATH];
    if (FAILED(StringCchPrintfW(path, MAX_PATH, L"%s\\%s%s.dll", folder.c_str(), kModuleNamePrefix, code)))
        return std::wstring();
    return path;
}

const wchar_t* LanguageCodeForLangId(LANGID languageId) {
    const BYTE primary = static_cast<BYTE>(languageId & 0xFF);
    // The sublanguage sits above bit 10: 0x0404 gives 1 and CHT, 0x0804 gives 2 and CHS.
    if (primary == kPrimaryChinese) return (languageId >> 10) == kSubChineseTraditional ? L"CHT" : L"CHS";
    for (const LanguageCode& entry : kLanguageCodes) {
        if (entry.primaryLanguage == primary) return entry.code;
    }
    return L"ENU";
}

// Either output may be null or of size zero and is then skipped. The two come from different
// settings, so DEU may be paired with the country US.
void GetUiLanguageCode(wchar_t* code, size_t codeChars, wchar_t* country, size_t countryChars) {
    const LANGID languageId = GetUserDefaultUILanguage();

    wchar_t language[kIsoNameChars] = L"";
    wchar_t region[kIsoNameChars] = L"";
    GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_SISO639LANGNAME, language, kIsoNameChars);
    // The country goes through the system-query table: tests choose it there.
    StringCchCopyW(region, kIsoNameChars, GetLocaleCountryCode().c_str());
    wchar_t localeName[2 * kIsoNameChars + 1] = L"";
    StringCchPrintfW(localeName, ARRAYSIZE(localeName), L"%s%s%s", language, L"-", region);
    if (country && countryChars > 0) {
        // The country is what follows the first dash: "en-US" gives "US".
        const wchar_t* dash = wcschr(localeName, L'-');
        StringCchCopyW(country, countryChars, dash ? dash + 1 : L"");
    }

    if (code && codeChars > 0) StringCchCopyW(code, codeChars, LanguageCodeForLangId(languageId));
}

int LoadResourceModules() {
    wchar_t code[kLanguageCodeChars] = L"";
    wchar_t country[kCountryCodeChars] = L"";
    GetUiLanguageCode(code, kLanguageCodeChars, country, kCountryCodeChars);

    const std::wstring folder = OwnFolder();
    g_hLanguageModule = LoadModule(folder, code);
    g_hResourceModule = LoadModule(folder, kResourceModuleCode);
    // After a 0, one of the handles may still be set and usable.
    return g_hLanguageModule && g_hResourceModule ? 1 : 0;
}

void LoadNoProtocolMessage(std::wstring& text, std::wstring& caption) {
    text.clear();
    caption.clear();
    text = LoadLanguageStringInPlace(kStrNoProtocolText);
    caption = LoadLanguageStringInPlace(kStrMessageCaption);
}
