// The owner-drawn preset combo of the settings panel: five fixed items (the
// device defaults, the settings without this window, save as, rename,
// delete) and the user presets, and what choosing each one does.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class CQRL_ScanDS;

// Fixed items of the preset combo.
constexpr int kPresetItemDefaults = 0;
constexpr int kPresetItemUiSettings = 1;
constexpr int kPresetItemSaveAs = 2;
constexpr int kPresetItemRename = 3;
constexpr int kPresetItemDelete = 4;
constexpr int kFirstUserPresetItem = 5;
// Keys of the action items in the device data object's lists, in item order.
inline const char* const kPresetActionKeys[] = {"SaveAs", "Rename", "Delete"};

// The selection to go back to when a preset action is cancelled or refused.
extern int g_lastPresetSelection;

// Fills the combo with the fixed items and the user presets of fileNames,
// selects item 0 and resets the last selection (each panel start); from
// here on the panel keeps the combo's state.
void FillPresetCombo(CQRL_ScanDS* extension, HWND panel, const std::vector<std::wstring>& fileNames);

// Lets arrow keys, typed letters and the wheel on the closed combo move its
// selection without carrying out an action; Enter carries out the selected
// item (the panel's start).
void WatchPresetComboKeys(HWND panel);

// WM_DRAWITEM for the preset combo.
void DrawPresetComboItem(CQRL_ScanDS* extension, const DRAWITEMSTRUCT& item);

// WM_COMMAND of the preset combo; notification is the HIWORD of wParam.
void OnPresetComboCommand(CQRL_ScanDS* extension, HWND panel, UINT notification);

// Frees the combo's state kept by the panel, its mark picture with it (the
// panel's end).
void ReleasePresetComboResources(HWND panel);
