// Preset combo: its items, their drawing, and the load, save-as, rename,
// delete and reset actions. The preset manager hears of a file change only
// after the change succeeded.
#include "PresetCombo.h"

#include <commctrl.h>

#include <optional>

#include "ComboItems.h"
#include "DeviceBase.h"
#include "DeviceDefaults.h"
#include "DeviceText.h"
#include "DialogUtilities.h"
#include "LanguageText.h"
#include "ModuleLog.h"
#include "Pictures.h"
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

int g_lastPresetSelection = 0;

namespace {

constexpr UINT kStrDefaults = 85;
constexpr UINT kStrUiSettings = 86;
constexpr UINT kStrDeleteQuestion = 91;
// The mark of the current item is a 15 x 15 picture.
constexpr int kMarkSize = 15;
// Room left of an item's text for the mark.
constexpr int kTextIndent = 17;
// Item texts are drawn up to this many characters.
constexpr int kMaxItemChars = 255;

HBITMAP g_markBitmap = nullptr;
// Set only while the closed combo moves its selection for a key or the
// wheel: the selection before that move. The item the move lands on is
// shown, never carried out when it is an action; and a key that moves
// nothing (Up on the first item) still gets a selection notice from some
// combo implementations, and must not load the item again over what the
// user chose meanwhile.
std::optional<LRESULT> g_selectionBeforeMove;
// An action item the selection landed on that way and that was not carried out.
bool g_restingOnAction = false;
// Subclass id of the keyboard handling of the preset combo (the themed look uses 0).
constexpr UINT_PTR kKeysSubclassId = 1;

bool IsActionItem(int index) {
    return index == kPresetItemSaveAs || index == kPresetItemRename || index == kPresetItemDelete;
}

HWND Combo(HWND panel) { return GetDlgItem(panel, IDC_PRESET_COMBO); }

void Select(HWND panel, int index) { SendMessageW(Combo(panel), CB_SETCURSEL, index, 0); }

void Repaint(HWND panel) { InvalidateRect(Combo(panel), nullptr, TRUE); }

void SetCurrentName(CQRL_ScanDS* extension, const std::wstring& name) {
    wcsncpy_s(extension->m_currentPresetName, name.c_str(), _TRUNCATE);
}

std::wstring ActionText(CQRL_ScanDS* extension, const char* key) {
    std::wstring text;
    if (extension->m_deviceBase) extension->m_deviceBase->MapXMLtoDisplayString(key, text, kFieldPresetAction);
    return text;
}

// Item 0: the device defaults, nothing saved.
void ChooseDefaults(CQRL_ScanDS* extension, HWND panel) {
    ApplyDeviceDefaults(extension, panel);
    extension->m_noUserPreset = 1;
    SetCurrentName(extension, L"");
    g_lastPresetSelection = kPresetItemDefaults;
}

// The end of a delete: the device defaults, remembered as the selection,
// since the index of the deleted item now names the preset that followed it.
void Reset(CQRL_ScanDS* extension, HWND panel) {
    Select(panel, kPresetItemDefaults);
    ApplyDeviceDefaults(extension, panel);
    SetCurrentName(extension, L"");
    extension->m_noUserPreset = 1;
    extension->m_presetMarkIndex = kPresetItemDefaults;
    g_lastPresetSelection = kPresetItemDefaults;
}

// Back to the selection before the action.
void ReturnToLastSelection(CQRL_ScanDS* extension, HWND panel) {
    Select(panel, g_lastPresetSelection);
    extension->m_presetMarkIndex = g_lastPresetSelection;
    Repaint(panel);
}

void SelectIndentedItem(HWND panel, int controlId, const std::wstring& text) {
    SendDlgItemMessageW(panel, controlId, CB_SETCURSEL, FindIndentedComboItem(nullptr, panel, controlId, 0, text), 0);
}

// The on/off value as the advanced dialog shows it: anything but on is the
// default, off.
std::wstring ShownOnOff(const std::wstring& text) {
    return CompareStringOrdinal(text.c_str(), -1, L"On", -1, TRUE) == CSTR_EQUAL ? L"On" : L"Off";
}

// Item 1 and the user presets.
void LoadPreset(CQRL_ScanDS* extension, HWND panel, int index) {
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

void SaveAs(CQRL_ScanDS* extension, HWND panel) {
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
    const LRESULT found = FindComboItemByText(Combo(panel), base);
    int target = kPresetItemDefaults;
    if (found == CB_ERR) {
        if (file.find(kPresetExtension) != std::wstring::npos && file.find(kPresetExtension) > 0 && manager) {
            if (manager->AddPreset(file, extension->m_deviceFolder) != 0) {
                FailSaveAs(extension, panel);
                return;
            }
            RefreshPresetDisplayTexts(extension, manager);
            const LRESULT added = AddComboText(Combo(panel), base);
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
    Select(panel, target);
    g_lastPresetSelection = target;
    extension->m_presetMarkIndex = target;
    extension->m_noUserPreset = 0;
    Repaint(panel);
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
        Select(panel, index);
        extension->m_presetMarkIndex = index;
        return false;
    }
    return true;
}

void Rename(CQRL_ScanDS* extension, HWND panel) {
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
    HWND combo = Combo(panel);
    if (replace && !caseOnly) {
        if (manager) manager->RenamePreset(newName + kPresetExtension, kRemovedPresetName);
        DeleteComboItemByText(combo, newName);
    }
    DeleteComboItemByText(combo, oldName);
    const LRESULT added = AddComboText(combo, newName);
    const int target = added >= 0 ? static_cast<int>(added) : kPresetItemDefaults;
    SetCurrentName(extension, newName);
    if (manager) manager->RenamePreset(oldName + kPresetExtension, newName + kPresetExtension);
    Select(panel, target);
    extension->m_presetMarkIndex = target;
    g_lastPresetSelection = target;
    extension->m_noUserPreset = 0;
    Repaint(panel);
}

// Deletes the preset's file: 0 when it is gone (or was never there), else
// the reason it stays.
DWORD DeletePresetFileOf(CQRL_ScanDS* extension, const std::wstring& name) {
    if (extension->m_deviceFolder.empty()) return ERROR_SUCCESS;
    std::wstring path;
    // A path that does not fit would name another file: nothing is deleted.
    if (!BuildPresetPath(extension->m_deviceFolder, name, path)) return ERROR_FILENAME_EXCED_RANGE;
    if (DeleteFileW(path.c_str())) return ERROR_SUCCESS;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return ERROR_SUCCESS;
    WriteLog(L"Preset %s not deleted (error %lu)", name.c_str(), error);
    return error;
}

// False when the user kept the preset: that way leaves the focus look alone.
bool Delete(CQRL_ScanDS* extension, HWND panel) {
    if (!NeedUserPreset(extension, panel)) return true;
    const std::wstring name = extension->m_currentPresetName;
    if (!AskAboutPreset(panel, kStrDeleteQuestion, kStrDeleteCaption, name)) {
        ReturnToLastSelection(extension, panel);
        return false;
    }
    if (const DWORD error = DeletePresetFileOf(extension, name)) {
        // The file stays, and so does its item: the list shows what the folder holds.
        ShowDeleteFailure(panel, name, error);
        ReturnToLastSelection(extension, panel);
        return true;
    }
    DeleteComboItemByText(Combo(panel), name);
    if (extension->m_uiManager) extension->m_uiManager->DeletePreset(name + kPresetExtension);
    Reset(extension, panel);
    return true;
}

// The files the preset manager could read. A file it refused (broken, cut,
// too large, unreadable) is no preset and is not offered; the loader logged it.
std::vector<std::wstring> ReadablePresetFiles(const UIManager* manager, const std::vector<std::wstring>& fileNames) {
    std::vector<std::wstring> readable;
    if (!manager) return readable;
    for (const std::wstring& file : fileNames) {
        for (const KelvoScanUIData& record : manager->m_presets) {
            if (record.presetName == file) {
                readable.push_back(file);
                break;
            }
        }
    }
    return readable;
}

// Moves the closed combo's selection as the default procedure does, without
// carrying out an action the selection lands on.
LRESULT MoveWithoutChoosing(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
    g_selectionBeforeMove = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    const LRESULT result = DefSubclassProc(combo, message, wParam, lParam);
    g_selectionBeforeMove.reset();
    return result;
}

bool IsMoveKey(WPARAM key) {
    switch (key) {
    case VK_UP: case VK_DOWN: case VK_LEFT: case VK_RIGHT:
    case VK_PRIOR: case VK_NEXT: case VK_HOME: case VK_END:
        return true;
    default:
        return false;
    }
}

bool IsClosed(HWND combo) { return !SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0); }

// On the closed combo, arrow keys, typed letters and the wheel only move the
// selection; Enter carries out the selected item, as a pick from the open list does.
LRESULT CALLBACK PresetComboKeysProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    // Asked only for the messages below: the question is itself a message
    // to this procedure.
    const bool input = message == WM_GETDLGCODE || message == WM_KEYDOWN || message == WM_CHAR ||
                       message == WM_MOUSEWHEEL;
    const bool closed = input && IsClosed(combo);
    switch (message) {
    case WM_GETDLGCODE: {
        // Otherwise the dialog takes Enter for its default button.
        const MSG* key = reinterpret_cast<const MSG*>(lParam);
        if (closed && key && key->message == WM_KEYDOWN && key->wParam == VK_RETURN)
            return DefSubclassProc(combo, message, wParam, lParam) | DLGC_WANTMESSAGE;
        break;
    }
    case WM_KEYDOWN:
        if (closed && wParam == VK_RETURN) {
            SendMessageW(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELENDOK),
                         reinterpret_cast<LPARAM>(combo));
            return 0;
        }
        if (closed && IsMoveKey(wParam)) return MoveWithoutChoosing(combo, message, wParam, lParam);
        break;
    case WM_CHAR:
        if (closed && wParam == L'\r') return 0;
        if (closed) return MoveWithoutChoosing(combo, message, wParam, lParam);
        break;
    case WM_MOUSEWHEEL:
        if (closed) return MoveWithoutChoosing(combo, message, wParam, lParam);
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(combo, PresetComboKeysProc, kKeysSubclassId);
        break;
    default:
        break;
    }
    return DefSubclassProc(combo, message, wParam, lParam);
}

}  // namespace

void WatchPresetComboKeys(HWND panel) {
    SetWindowSubclass(Combo(panel), PresetComboKeysProc, kKeysSubclassId, 0);
}

void FillPresetCombo(CQRL_ScanDS* extension, HWND panel, const std::vector<std::wstring>& fileNames) {
    HWND combo = Combo(panel);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    AddComboText(combo, LoadLanguageString(kStrDefaults));
    AddComboText(combo, LoadLanguageString(kStrUiSettings));
    for (const char* key : kPresetActionKeys) AddComboText(combo, ActionText(extension, key));
    for (const std::wstring& preset : ListUserPresets(ReadablePresetFiles(extension->m_uiManager.get(), fileNames)))
        AddComboText(combo, preset);
    Select(panel, kPresetItemDefaults);
    g_lastPresetSelection = kPresetItemDefaults;
}

void OnPresetComboCommand(CQRL_ScanDS* extension, HWND panel, UINT notification) {
    if (notification == CBN_KILLFOCUS && g_restingOnAction) {
        // Moved onto an action and left without carrying it out.
        g_restingOnAction = false;
        Select(panel, g_lastPresetSelection);
    }
    if (notification == CBN_SELENDOK) {
        const LRESULT selected = SendMessageW(Combo(panel), CB_GETCURSEL, 0, 0);
        if (selected == CB_ERR) return;
        if (g_selectionBeforeMove == selected) return;
        const int index = static_cast<int>(selected);
        g_restingOnAction = g_selectionBeforeMove && IsActionItem(index);
        if (g_restingOnAction) {
            Repaint(panel);
            return;
        }
        extension->m_presetMarkIndex = static_cast<uint32_t>(index);
        switch (index) {
        case kPresetItemDefaults: ChooseDefaults(extension, panel); break;
        case kPresetItemSaveAs: SaveAs(extension, panel); break;
        case kPresetItemRename: Rename(extension, panel); break;
        case kPresetItemDelete:
            if (!Delete(extension, panel)) return;
            break;
        default: LoadPreset(extension, panel, index); break;
        }
    }
    extension->m_presetComboFocusDrawn = 0;
    Repaint(panel);
}

void DrawPresetComboItem(CQRL_ScanDS* extension, const DRAWITEMSTRUCT& item) {
    if (static_cast<int>(item.itemID) < 0) return;
    HDC dc = item.hDC;
    RECT rect = item.rcItem;
    const int index = static_cast<int>(item.itemID);
    const bool greyed = extension->m_noUserPreset == 1 && (index == kPresetItemRename || index == kPresetItemDelete);
    const bool selected = !greyed && (item.itemState & ODS_SELECTED);
    const COLORREF oldText =
        SetTextColor(dc, GetSysColor(greyed ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    if (index == kPresetItemUiSettings || index == kPresetItemDelete) {
        rect.bottom -= 1;
        rect.right -= 1;
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_ACTIVEBORDER));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        MoveToEx(dc, rect.left, rect.bottom, nullptr);
        LineTo(dc, rect.right, rect.bottom);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    const COLORREF oldBack = SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const LRESULT length = SendMessageW(item.hwndItem, CB_GETLBTEXTLEN, index, 0);
    std::vector<wchar_t> buffer(length > 0 ? static_cast<size_t>(length) + 1 : 1, L'\0');
    if (length > 0) SendMessageW(item.hwndItem, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(buffer.data()));
    const std::wstring text(buffer.data(), wcsnlen(buffer.data(), kMaxItemChars));
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    const int baseUnit = LOWORD(GetDialogBaseUnits()) / 4;
    const int y = (rect.top + rect.bottom - metrics.tmHeight) / 2;
    ExtTextOutW(dc, baseUnit + kTextIndent, y, ETO_OPAQUE | ETO_CLIPPED, &rect, text.c_str(),
                static_cast<UINT>(text.size()), nullptr);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    // The closed box's focus cue where no themed look paints the box (the
    // themed subclass draws its own).
    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT) && (item.itemState & ODS_COMBOBOXEDIT) &&
        !extension->m_hTheme)
        DrawFocusRect(dc, &item.rcItem);

    if (index == static_cast<int>(extension->m_presetMarkIndex) && rect.left == 0) {
        if (!g_markBitmap) LoadPngResource(extension, g_markBitmap, IDB_PRESET_MARK);
        HDC memory = g_markBitmap ? CreateCompatibleDC(dc) : nullptr;
        if (memory) {
            BITMAP info = {};
            GetObjectW(g_markBitmap, sizeof(info), &info);
            HGDIOBJ old = SelectObject(memory, g_markBitmap);
            SetStretchBltMode(dc, COLORONCOLOR);
            StretchBlt(dc, baseUnit, rect.top + 1, kMarkSize, kMarkSize, memory, 0, 0, info.bmWidth, info.bmHeight,
                       SRCAND);
            SelectObject(memory, old);
            DeleteDC(memory);
        }
    }
    if (item.itemAction == ODA_FOCUS && extension->m_presetComboFocusDrawn == 0) {
        extension->m_presetComboFocusDrawn = 1;
        InvalidateRect(item.hwndItem, nullptr, TRUE);
    }
}

void ReleasePresetComboResources() {
    if (g_markBitmap) DeleteObject(g_markBitmap);
    g_markBitmap = nullptr;
}
