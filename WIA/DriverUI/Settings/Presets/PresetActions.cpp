// The preset combo's choices: load, save as, rename, delete and reset, each
// keeping the combo, the extension's preset state, the preset manager and
// the preset files in step.
#include "PresetActions.h"

#include "ComboItems.h"
#include "DeviceDefaults.h"
#include "DeviceText.h"
#include "ModuleLog.h"
#include "Pictures.h"
#include "PresetCombo.h"
#include "PresetFiles.h"
#include "PresetNameDialogs.h"
#include "PresetValues.h"
#include "ResourceIds.h"
#include "ResourceModules.h"
#include "ScanExtension.h"
#include "ScanSession.h"
#include "SettingsDialogIds.h"
#include "SharedKeyConstants.h"
#include "UIManager.h"

namespace {

constexpr UINT kStrDeleteQuestion = 91;

void SetCurrentName(CQRL_ScanDS* extension, const std::wstring& name) {
    wcsncpy_s(extension->m_currentPresetName, name.c_str(), _TRUNCATE);
}

// The end of a delete: the device defaults, remembered as the selection,
// since the index of the deleted item now names the preset that followed it.
void Reset(CQRL_ScanDS* extension, HWND panel) {
    SelectPresetItem(panel, kPresetItemDefaults);
    ApplyDeviceDefaults(extension, panel);
    SetCurrentName(extension, L"");
    extension->m_noUserPreset = 1;
    extension->m_presetMarkIndex = kPresetItemDefaults;
    g_lastPresetSelection = kPresetItemDefaults;
}

// Back to the selection before the action.
void ReturnToLastSelection(CQRL_ScanDS* extension, HWND panel) {
    SelectPresetItem(panel, g_lastPresetSelection);
    extension->m_presetMarkIndex = g_lastPresetSelection;
    RepaintPresetCombo(panel);
}

void SelectIndentedItem(HWND panel, int controlId, const std::wstring& text) {
    SendDlgItemMessageW(panel, controlId, CB_SETCURSEL, FindIndentedComboItem(nullptr, panel, controlId, 0, text), 0);
}

// The on/off value as the advanced dialog shows it: anything but on is the
// default, off.
std::wstring ShownOnOff(const std::wstring& text) {
    return CompareStringOrdinal(text.c_str(), -1, L"On", -1, TRUE) == CSTR_EQUAL ? L"On" : L"Off";
}

// The pairs of the shown values, each combo only when it has a selection.
void CollectShownValues(CQRL_ScanDS* extension, HWND panel, std::vector<uint32_t>& ids,
                        std::vector<std::wstring>& texts) {
    const std::pair<int, uint32_t> combos[] = {{IDC_PAPER_COMBO, kFieldPaper},
                                               {IDC_SIDES_COMBO, kFieldSides},
                                               {IDC_RESOLUTION_COMBO, kFieldResolution},
                                               {IDC_COLOR_COMBO, kFieldColorMode}};
    for (const auto& combo : combos) {
        std::wstring text;
        if (GetSelectedComboText(panel, combo.first, text)) {
            ids.push_back(combo.second);
            texts.push_back(text);
        }
    }
    ids.insert(ids.end(), {kFieldAdvanced1, kFieldAdvanced2, kFieldAdvanced3});
    texts.push_back(NegatedAdvancedText(extension->m_advancedValue1));
    texts.push_back(extension->m_advancedValue2);
    texts.push_back(extension->m_advancedValue3);
}

INT_PTR RunNameDialog(CQRL_ScanDS* extension, HWND panel, int templateId, DLGPROC proc) {
    // A name left from an earlier dialog must not pass for this one's answer.
    extension->m_pendingPresetName.clear();
    extension->m_lastDialogResult = DialogBoxParamW(g_hResourceModule, MAKEINTRESOURCEW(templateId), panel, proc,
                                                    reinterpret_cast<LPARAM>(extension));
    if (HWND main = extension->m_hMainDialog.load()) ShowWindow(main, SW_SHOW);
    return extension->m_lastDialogResult;
}

// A save as that could not be carried out: the user hears it, and the
// values on screen and the selection stay as they were.
void FailSaveAs(CQRL_ScanDS* extension, HWND panel) {
    ShowPresetWarning(panel, kStrSaveFailed);
    ReturnToLastSelection(extension, panel);
}

// Rename and delete need a user preset; without one they are greyed and
// do nothing: the selection goes back and the values the user set stay.
bool NeedUserPreset(CQRL_ScanDS* extension, HWND panel) {
    if (extension->m_noUserPreset == 1) {
        ReturnToLastSelection(extension, panel);
        return false;
    }
    if (extension->m_currentPresetName[0] == L'\0') {
        const int index = g_lastPresetSelection == 0 ? kPresetItemDefaults : kPresetItemUiSettings;
        SelectPresetItem(panel, index);
        extension->m_presetMarkIndex = index;
        return false;
    }
    return true;
}

}  // namespace

HWND PresetComboOf(HWND panel) { return GetDlgItem(panel, IDC_PRESET_COMBO); }

void SelectPresetItem(HWND panel, int index) { SendMessageW(PresetComboOf(panel), CB_SETCURSEL, index, 0); }

void RepaintPresetCombo(HWND panel) { InvalidateRect(PresetComboOf(panel), nullptr, TRUE); }

void ChooseDeviceDefaults(CQRL_ScanDS* extension, HWND panel) {
    ApplyDeviceDefaults(extension, panel);
    extension->m_noUserPreset = 1;
    SetCurrentName(extension, L"");
    g_lastPresetSelection = kPresetItemDefaults;
}

void LoadPresetItem(CQRL_ScanDS* extension, HWND panel, int index) {
    std::wstring name = L"UISettings";
    if (index != kPresetItemUiSettings) GetComboItemText(extension, panel, IDC_PRESET_COMBO, index, name);
    if (!extension->m_uiManager) return;
    extension->m_uiManager->SetSelectedItem(name + kPresetExtension);
    const KelvoScanUIData record = extension->m_uiManager->GetSelectedItem();
    if (record.presetName.empty()) {
        // No readable file behind the item: its values are unknown, so the
        // ones on screen stay.
        WriteLog(L"Preset %s not loaded: the preset manager holds no record of it", name.c_str());
        ReturnToLastSelection(extension, panel);
        return;
    }
    SetCurrentName(extension, name);

    SelectIndentedItem(panel, IDC_PAPER_COMBO, record.mediaSizeDisplay);
    SelectIndentedItem(panel, IDC_SIDES_COMBO, record.sidesDisplay);
    SetSidesIcon(extension, panel, record.sidesDisplay);
    std::wstring display;
    // The question also sets the session's image conversion for this preset.
    const bool special =
        extension->m_scanner && extension->m_scanner->IsSpecialResolution(WidenBytes(record.resolution), display) == 1;
    const std::wstring resolution = special ? kResolution1200Spaced : record.resolutionDisplay;
    SelectIndentedItem(panel, IDC_RESOLUTION_COMBO, resolution);
    SetResolutionIcon(extension, panel, resolution);
    SelectIndentedItem(panel, IDC_COLOR_COMBO, record.colorModeDisplay);
    SetColorModeIcon(extension, panel, record.colorModeDisplay);

    // Values the advanced dialog cannot show are taken as it shows them
    // (numbers within its range, on or off), so the ticket carries them so.
    wcsncpy_s(extension->m_advancedValue1, NegatedAdvancedText(record.advancedValue1).c_str(), _TRUNCATE);
    wcsncpy_s(extension->m_advancedValue2, std::to_wstring(ParseAdvancedNumber(record.advancedValue2)).c_str(),
              _TRUNCATE);
    wcsncpy_s(extension->m_advancedValue3, ShownOnOff(record.advancedValue3).c_str(), _TRUNCATE);
    extension->m_advancedFlag = 0;

    if (index == kPresetItemUiSettings) {
        SetCurrentName(extension, L"");
        extension->m_noUserPreset = 1;
    } else {
        extension->m_noUserPreset = 0;
    }
    g_lastPresetSelection = index;
}

void SaveShownValuesAsPreset(CQRL_ScanDS* extension, HWND panel) {
    std::vector<uint32_t> ids;
    std::vector<std::wstring> texts;
    CollectShownValues(extension, panel, ids, texts);
    UIManager* manager = extension->m_uiManager.get();
    if (manager && !extension->m_deviceFolder.empty()) {
        ApplyPresetValues(extension, manager, ids, texts, kTempXmlFile);
        if (manager->SavePreset(kTempXmlFile, extension->m_deviceFolder, true) != 0) {
            // The new preset is a copy of TempXml: it would carry older values.
            FailSaveAs(extension, panel);
            return;
        }
    }
    RunNameDialog(extension, panel, IDD_PRESET_SAVE, PresetSaveProc);
    if (extension->m_pendingPresetName.empty()) {
        // Cancelled: what the user chose stays on screen.
        ReturnToLastSelection(extension, panel);
        return;
    }
    const std::wstring file = extension->m_pendingPresetName;
    extension->m_pendingPresetName.clear();
    const std::wstring base = file.substr(0, file.find(kPresetExtension));
    const LRESULT found = FindComboItemByText(PresetComboOf(panel), base);
    int target = kPresetItemDefaults;
    if (found == CB_ERR) {
        if (file.find(kPresetExtension) != std::wstring::npos && file.find(kPresetExtension) > 0 && manager) {
            if (manager->AddPreset(file, extension->m_deviceFolder) != 0) {
                FailSaveAs(extension, panel);
                return;
            }
            RefreshPresetDisplayTexts(extension, manager);
            const LRESULT added = AddComboText(PresetComboOf(panel), base);
            if (added >= 0) target = static_cast<int>(added);
        }
    } else {
        if (manager) {
            ApplyPresetValues(extension, manager, ids, texts, file);
            if (manager->SavePreset(file, extension->m_deviceFolder, true) != 0) {
                FailSaveAs(extension, panel);
                return;
            }
        }
        target = static_cast<int>(found);
    }
    SetCurrentName(extension, base);
    SelectPresetItem(panel, target);
    g_lastPresetSelection = target;
    extension->m_presetMarkIndex = target;
    extension->m_noUserPreset = 0;
    RepaintPresetCombo(panel);
}

void RenameCurrentPreset(CQRL_ScanDS* extension, HWND panel) {
    if (!NeedUserPreset(extension, panel)) return;
    const std::wstring oldName = extension->m_currentPresetName;
    RunNameDialog(extension, panel, IDD_PRESET_RENAME, PresetRenameProc);
    const std::wstring newName = extension->m_pendingPresetName;
    const bool replace = extension->m_replaceConfirmed == 1;
    extension->m_replaceConfirmed = 0;
    extension->m_pendingPresetName.clear();
    if (newName.empty()) {
        ReturnToLastSelection(extension, panel);
        return;
    }
    const PresetRenameResult result = RenamePresetFile(extension->m_deviceFolder, oldName, newName, replace);
    if (result == PresetRenameResult::Unchanged) {
        ReturnToLastSelection(extension, panel);
        return;
    }
    if (result != PresetRenameResult::Renamed) {
        // Every file is as it was, and so are the manager and the list.
        ShowPresetWarning(panel, kStrRenameFailed);
        ReturnToLastSelection(extension, panel);
        return;
    }
    const bool caseOnly = SameFileText(oldName, newName);
    UIManager* manager = extension->m_uiManager.get();
    HWND combo = PresetComboOf(panel);
    if (replace && !caseOnly) {
        if (manager) manager->RenamePreset(newName + kPresetExtension, kRemovedPresetName);
        DeleteComboItemByText(combo, newName);
    }
    DeleteComboItemByText(combo, oldName);
    const LRESULT added = AddComboText(combo, newName);
    const int target = added >= 0 ? static_cast<int>(added) : kPresetItemDefaults;
    SetCurrentName(extension, newName);
    if (manager) manager->RenamePreset(oldName + kPresetExtension, newName + kPresetExtension);
    SelectPresetItem(panel, target);
    extension->m_presetMarkIndex = target;
    g_lastPresetSelection = target;
    extension->m_noUserPreset = 0;
    RepaintPresetCombo(panel);
}

bool DeleteCurrentPreset(CQRL_ScanDS* extension, HWND panel) {
    if (!NeedUserPreset(extension, panel)) return true;
    const std::wstring name = extension->m_currentPresetName;
    if (!AskAboutPreset(panel, kStrDeleteQuestion, kStrDeleteCaption, name)) {
        ReturnToLastSelection(extension, panel);
        return false;
    }
    if (const DWORD error = DeletePresetFile(extension->m_deviceFolder, name)) {
        // The file stays, and so does its item: the list shows what the folder holds.
        ShowDeleteFailure(panel, name, error);
        ReturnToLastSelection(extension, panel);
        return true;
    }
    DeleteComboItemByText(PresetComboOf(panel), name);
    if (extension->m_uiManager) extension->m_uiManager->DeletePreset(name + kPresetExtension);
    Reset(extension, panel);
    return true;
}
