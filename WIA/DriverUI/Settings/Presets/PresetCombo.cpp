// Preset combo: its items, how each looks, and which action a choice
// carries out (PresetActions.cpp); the box itself is an OwnerDrawnCombo.
#include "PresetCombo.h"

#include <memory>

#include "ComboItems.h"
#include "DeviceBase.h"
#include "DialogUtilities.h"
#include "LanguageText.h"
#include "OwnerDrawnCombo.h"
#include "PresetActions.h"
#include "PresetFiles.h"
#include "ResourceIds.h"
#include "ScanExtension.h"
#include "SettingsDialogIds.h"
#include "SharedKeyConstants.h"
#include "UIManager.h"

int g_lastPresetSelection = 0;

namespace {

constexpr UINT kStrDefaults = 85;
constexpr UINT kStrUiSettings = 86;

// What the preset combo of one panel keeps between messages: a property of
// the panel from its start (FillPresetCombo) to its end
// (ReleasePresetComboResources).
struct PresetComboState {
    // The mark of the current item, loaded at its first drawing and kept.
    HBITMAP markBitmap = nullptr;
    // An action item the selection landed on by a key or the wheel and that
    // was not carried out.
    bool restingOnAction = false;
};
const wchar_t kStateProp[] = L"KelvoPresetComboState";

PresetComboState* StateOf(HWND panel) { return static_cast<PresetComboState*>(GetPropW(panel, kStateProp)); }

PresetComboState* StartState(HWND panel) {
    if (PresetComboState* state = StateOf(panel)) return state;
    auto state = std::make_unique<PresetComboState>();
    if (!SetPropW(panel, kStateProp, state.get())) return nullptr;
    return state.release();
}

bool IsActionItem(int index) {
    return index == kPresetItemSaveAs || index == kPresetItemRename || index == kPresetItemDelete;
}

std::wstring ActionText(CQRL_ScanDS* extension, const char* key) {
    std::wstring text;
    if (extension->m_deviceBase) extension->m_deviceBase->MapXMLtoDisplayString(key, text, kFieldPresetAction);
    return text;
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

HBITMAP MarkBitmap(CQRL_ScanDS* extension, PresetComboState& state) {
    if (!state.markBitmap) LoadPngResource(extension, state.markBitmap, IDB_PRESET_MARK);
    return state.markBitmap;
}

// Carries out the chosen item. False when the choice leaves the focus look alone.
bool Choose(CQRL_ScanDS* extension, HWND panel, int index) {
    extension->m_presetMarkIndex = static_cast<uint32_t>(index);
    switch (index) {
    case kPresetItemDefaults:
        ChooseDeviceDefaults(extension, panel);
        return true;
    case kPresetItemSaveAs:
        SaveShownValuesAsPreset(extension, panel);
        return true;
    case kPresetItemRename:
        RenameCurrentPreset(extension, panel);
        return true;
    case kPresetItemDelete:
        return DeleteCurrentPreset(extension, panel);
    default:
        LoadPresetItem(extension, panel, index);
        return true;
    }
}

}  // namespace

void WatchPresetComboKeys(HWND panel) { WatchClosedComboKeys(PresetComboOf(panel)); }

void FillPresetCombo(CQRL_ScanDS* extension, HWND panel, const std::vector<std::wstring>& fileNames) {
    HWND combo = PresetComboOf(panel);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    AddComboText(combo, LoadLanguageString(kStrDefaults));
    AddComboText(combo, LoadLanguageString(kStrUiSettings));
    for (const char* key : kPresetActionKeys) AddComboText(combo, ActionText(extension, key));
    for (const std::wstring& preset : ListUserPresets(ReadablePresetFiles(extension->m_uiManager.get(), fileNames)))
        AddComboText(combo, preset);
    SelectPresetItem(panel, kPresetItemDefaults);
    g_lastPresetSelection = kPresetItemDefaults;
    if (PresetComboState* state = StartState(panel)) state->restingOnAction = false;
}

void OnPresetComboCommand(CQRL_ScanDS* extension, HWND panel, UINT notification) {
    PresetComboState* state = StateOf(panel);
    if (notification == CBN_KILLFOCUS && state && state->restingOnAction) {
        // Moved onto an action and left without carrying it out.
        state->restingOnAction = false;
        SelectPresetItem(panel, g_lastPresetSelection);
    }
    if (notification == CBN_SELENDOK) {
        HWND combo = PresetComboOf(panel);
        const LRESULT selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
        if (selected == CB_ERR) return;
        // A key that moved nothing: the user's values stay.
        const std::optional<LRESULT> beforeMove = SelectionBeforeKeyMove(combo);
        if (beforeMove == selected) return;
        const int index = static_cast<int>(selected);
        // The item a key lands on is shown, never carried out when it is an action.
        const bool restingOnAction = beforeMove && IsActionItem(index);
        if (state) state->restingOnAction = restingOnAction;
        if (restingOnAction) {
            RepaintPresetCombo(panel);
            return;
        }
        if (!Choose(extension, panel, index)) return;
    }
    extension->m_presetComboFocusDrawn = 0;
    RepaintPresetCombo(panel);
}

void DrawPresetComboItem(CQRL_ScanDS* extension, const DRAWITEMSTRUCT& item) {
    if (static_cast<int>(item.itemID) < 0) return;
    const int index = static_cast<int>(item.itemID);
    ComboItemLook look;
    look.greyed = extension->m_noUserPreset == 1 && (index == kPresetItemRename || index == kPresetItemDelete);
    look.separatorBelow = index == kPresetItemUiSettings || index == kPresetItemDelete;
    PresetComboState* state = StateOf(GetParent(item.hwndItem));
    if (state && index == static_cast<int>(extension->m_presetMarkIndex)) look.mark = MarkBitmap(extension, *state);
    // Where a themed look paints the box, the themed subclass draws the focus cue.
    look.drawFocusCue = !extension->m_hTheme;
    DrawComboItem(item, look);
    if (item.itemAction == ODA_FOCUS && extension->m_presetComboFocusDrawn == 0) {
        extension->m_presetComboFocusDrawn = 1;
        InvalidateRect(item.hwndItem, nullptr, TRUE);
    }
}

void ReleasePresetComboResources(HWND panel) {
    std::unique_ptr<PresetComboState> state(static_cast<PresetComboState*>(RemovePropW(panel, kStateProp)));
    if (state && state->markBitmap) DeleteObject(state->markBitmap);
}
