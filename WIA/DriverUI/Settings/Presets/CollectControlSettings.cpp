// Collects (field id, display text) pairs from the settings combos and the
// advanced values, and stores them in the two settings presets.
#include "CollectControlSettings.h"

#include "ComboItems.h"
#include "LanguageText.h"
#include "ModuleLog.h"
#include "DeviceBase.h"
#include "DeviceSelection.h"
#include "PresetFiles.h"
#include "PresetValues.h"
#include "ScanExtension.h"
#include "ScanSession.h"
#include "SettingsDialogIds.h"
#include "SharedKeyConstants.h"
#include "UIManager.h"

namespace {

constexpr UINT kStrSettingsNotSaved = 157;
constexpr UINT kStrScanFailedCaption = 112;

// Whether the first pass's save succeeded (or nothing had to be saved).
bool g_firstPassSaved = true;

std::vector<uint32_t>& FieldIds() {
    static std::vector<uint32_t> ids;
    return ids;
}

std::vector<std::wstring>& Texts() {
    static std::vector<std::wstring> texts;
    return texts;
}

void Append(uint32_t fieldId, const std::wstring& text) {
    FieldIds().push_back(fieldId);
    Texts().push_back(text);
}

// At most 259 characters of a 260-character member.
std::wstring Bounded(const wchar_t* text) { return std::wstring(text, wcsnlen(text, kExtensionTextChars - 1)); }

// Stores the pairs into presetFile and saves it; no file is written while
// the device working folder is unknown. False when the save failed.
bool SavePairs(CQRL_ScanDS* extension, const std::wstring& presetFile, bool flag) {
    UIManager* manager = extension->m_uiManager.get();
    if (!manager) return true;
    ApplyPresetValues(extension, manager, FieldIds(), Texts(), presetFile);
    manager->SetSelectedItem(presetFile);
    if (extension->m_deviceFolder.empty()) return true;
    if (manager->SavePreset(presetFile, extension->m_deviceFolder, flag) == 0) return true;
    WriteLog(L"Settings of the scan not saved as %s", presetFile.c_str());
    return false;
}

BOOL SecondPass(CQRL_ScanDS* extension) {
    if (extension->m_scanner && extension->m_scanner->m_convertImages) {
        for (size_t i = 0; i < FieldIds().size() && i < Texts().size(); ++i)
            if (FieldIds()[i] == kFieldResolution) Texts()[i] = kResolution1200Spaced;
    }
    SavePairs(extension, kUiSettingsFile, true);
    FieldIds().clear();
    Texts().clear();
    return FALSE;
}

// The colour combo ends the first pass: the advanced values follow, then the save.
BOOL FinishFirstPass(CQRL_ScanDS* extension) {
    Append(kFieldAdvanced1, NegatedAdvancedText(Bounded(extension->m_advancedValue1)));
    Append(kFieldAdvanced2, Bounded(extension->m_advancedValue2));
    Append(kFieldAdvanced3, Bounded(extension->m_advancedValue3));
    g_firstPassSaved = SavePairs(extension, kLastUsedSettingsFile, CurrentDeviceCopy(extension).isUsb != 0);
    return FALSE;
}

bool SelectedText(HWND window, int id, std::wstring& text) { return GetSelectedComboText(GetParent(window), id, text); }

}  // namespace

const std::vector<uint32_t>& CollectedFieldIds() { return FieldIds(); }
const std::vector<std::wstring>& CollectedTexts() { return Texts(); }

bool RunSettingsCollection(CQRL_ScanDS* extension, HWND mainDialog, SettingsCollectPass pass) {
    if (!extension) return true;
    if (pass == SettingsCollectPass::First) {
        FieldIds().clear();
        Texts().clear();
    }
    extension->m_collectPass = static_cast<uint32_t>(pass);
    if (pass == SettingsCollectPass::Second) {
        SecondPass(extension);
        return true;
    }
    g_firstPassSaved = true;
    EnumChildWindows(mainDialog, CollectControlSettings, reinterpret_cast<LPARAM>(extension));
    return g_firstPassSaved;
}

void ShowSettingsNotSaved(CQRL_ScanDS* extension, HWND owner) {
    // The whole path when it can be built, else the file's own name.
    std::wstring file;
    if (!extension || !BuildFilePath(extension->m_deviceFolder, kLastUsedSettingsFile, file))
        file = kLastUsedSettingsFile;
    const std::wstring format = LoadLanguageString(kStrSettingsNotSaved);
    std::vector<wchar_t> text(format.size() + file.size() + 1, L'\0');
    _snwprintf_s(text.data(), text.size(), _TRUNCATE, format.c_str(), file.c_str());
    MessageBoxW(owner, text.data(), LoadLanguageString(kStrScanFailedCaption).c_str(), MB_OK | MB_ICONWARNING);
}

BOOL CALLBACK CollectControlSettings(HWND window, LPARAM lParam) {
    CQRL_ScanDS* extension = reinterpret_cast<CQRL_ScanDS*>(lParam);
    if (!extension) return FALSE;
    if (extension->m_collectPass == static_cast<uint32_t>(SettingsCollectPass::Second)) return SecondPass(extension);

    const int id = GetDlgCtrlID(window);
    std::wstring text;
    switch (id) {
    case IDC_PAPER_COMBO:
    case IDC_SIDES_COMBO:
    case IDC_RESOLUTION_COMBO:
        if (!SelectedText(window, id, text)) return TRUE;
        if (id == IDC_RESOLUTION_COMBO && extension->m_scanner) {
            std::wstring display;
            extension->m_scanner->IsSpecialResolution(text, display);
            // The special entry is saved by its display text; without one
            // the selected text stays, never an empty one.
            if (extension->m_scanner->m_convertImages && !display.empty()) text = display;
        }
        Append(id == IDC_PAPER_COMBO ? kFieldPaper : id == IDC_SIDES_COMBO ? kFieldSides : kFieldResolution, text);
        return TRUE;
    case IDC_COLOR_COMBO:
        if (SelectedText(window, id, text)) Append(kFieldColorMode, text);
        return FinishFirstPass(extension);
    default:
        return TRUE;
    }
}
