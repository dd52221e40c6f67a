// The language module (every text the user sees) and the resource module
// (dialogs, icons, pictures, accelerators), loaded from the extension's folder.
#pragma once

#include <windows.h>

#include <string>

// Process-wide handles, null until LoadResourceModules; never freed.
extern HMODULE g_hLanguageModule;
extern HMODULE g_hResourceModule;

// The module whose folder holds the two modules.
constexpr wchar_t kExtensionModuleName[] = L"qrlscn_wia2driverui.dll";
constexpr wchar_t kModuleNamePrefix[] = L"qrlscn_QRL_";
constexpr wchar_t kResourceModuleCode[] = L"RES";
// Buffer sizes the callers of GetUiLanguageCode pass.
constexpr size_t kLanguageCodeChars = 5;
constexpr size_t kCountryCodeChars = 10;

// Language strings of the no-protocol message.
constexpr UINT kStrNoProtocolText = 136;
constexpr UINT kStrMessageCaption = 21;

// The three-letter code of a language module for an interface language id;
// "ENU" for every language without a module of its own.
const wchar_t* LanguageCodeForLangId(LANGID languageId);

// The user's interface language code and the system locale's country code.
void GetUiLanguageCode(wchar_t* code, size_t codeChars, wchar_t* country, size_t countryChars);

// Full path of the module for code in folder: "<folder>\qrlscn_QRL_<code>.dll";
// empty when it does not fit in a path.
std::wstring ResourceModulePath(const std::wstring& folder, const wchar_t* code);

// Loads "qrlscn_QRL_<code>.dll" and "qrlscn_QRL_RES.dll" from the folder of
// the extension library. 1 when both are loaded, else 0.
int LoadResourceModules();

// Text and caption of the message shown when a device speaks no known protocol.
void LoadNoProtocolMessage(std::wstring& text, std::wstring& caption);
