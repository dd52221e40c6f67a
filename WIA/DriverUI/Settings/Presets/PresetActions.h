// What choosing an item of the preset combo does: the device defaults, a
// preset loaded, and the save as, rename and delete actions with their files
// and the preset manager. The preset manager hears of a file change only
// after the change succeeded.
#pragma once

#include <windows.h>

class CQRL_ScanDS;

// The panel's preset combo, its selection and its repaint.
HWND PresetComboOf(HWND panel);
void SelectPresetItem(HWND panel, int index);
void RepaintPresetCombo(HWND panel);

// Item 0: the device defaults, nothing saved.
void ChooseDeviceDefaults(CQRL_ScanDS* extension, HWND panel);
// Item 1 and the user presets: their values on screen.
void LoadPresetItem(CQRL_ScanDS* extension, HWND panel, int index);
// The values on screen saved under a name the user gives.
void SaveShownValuesAsPreset(CQRL_ScanDS* extension, HWND panel);
// The current user preset under a name the user gives.
void RenameCurrentPreset(CQRL_ScanDS* extension, HWND panel);
// The current user preset deleted once the user agreed. False when the user
// kept the preset: that way leaves the focus look alone.
bool DeleteCurrentPreset(CQRL_ScanDS* extension, HWND panel);
