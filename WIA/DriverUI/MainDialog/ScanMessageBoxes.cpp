// The main dialog's boxes about a scan that went wrong: a job that could not
// start, named by the preset the user sees, and pages that could not be
// handed to the caller, named by the caller's folder and the reason.
#include <windows.h>
#include <strsafe.h>

#include <string>

#include "ComboItems.h"
#include "LanguageText.h"
#include "MainDialogSteps.h"
#include "ScanExtension.h"
#include "SettingsDialogIds.h"

namespace {

// Longest text of the scan-failure message, and of the hand-over message.
constexpr size_t kFailureTextChars = MAX_PATH;
constexpr size_t kHandOverTextChars = 2 * MAX_PATH;

// The name of the preset the scan used, as the user sees it: the user
// preset's name, else the preset combo's current item (the device defaults
// or the settings without this window), else the defaults' name.
std::wstring ShownPresetName(CQRL_ScanDS* extension) {
    if (extension->m_currentPresetName[0]) return extension->m_currentPresetName;
    std::wstring shown;
    if (extension->m_hSettingsPanel &&
        GetComboItemText(extension, extension->m_hSettingsPanel, IDC_PRESET_COMBO,
                         static_cast<int>(extension->m_presetMarkIndex), shown) != CB_ERR &&
        !shown.empty())
        return shown;
    return LoadLanguageString(kStrDefaultsPreset);
}

// The system's words for failure, and its number for whoever helps the user.
std::wstring ReasonText(HRESULT failure) {
    const DWORD code =
        HRESULT_FACILITY(failure) == FACILITY_WIN32 ? HRESULT_CODE(failure) : static_cast<DWORD>(failure);
    wchar_t words[MAX_PATH] = L"";
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                        words, MAX_PATH, nullptr);
    std::wstring reason(words, length);
    while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' || reason.back() == L' '))
        reason.pop_back();
    wchar_t number[32] = L"";
    StringCchPrintfW(number, ARRAYSIZE(number), L"0x%08lX", static_cast<unsigned long>(failure));
    return reason.empty() ? std::wstring(number) : reason + L" (" + number + L")";
}

}  // namespace

void ShowScanFailureMessage(CQRL_ScanDS* extension, HWND dialog) {
    wchar_t text[kFailureTextChars] = {};
    StringCchPrintfW(text, kFailureTextChars, LoadLanguageString(kStrScanFailedFormat).c_str(),
                     ShownPresetName(extension).c_str());
    MessageBoxW(dialog, text, LoadLanguageString(kStrScanFailedCaption).c_str(), MB_OK);
}

void ShowHandOverFailure(HWND dialog, const wchar_t* folder, HRESULT failure) {
    wchar_t text[kHandOverTextChars] = {};
    StringCchPrintfW(text, kHandOverTextChars, LoadLanguageString(kStrHandOverFailedFormat).c_str(),
                     folder ? folder : L"", ReasonText(failure).c_str());
    MessageBoxW(dialog, text, LoadLanguageString(kStrScanFailedCaption).c_str(), MB_OK | MB_ICONERROR);
}
