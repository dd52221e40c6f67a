// The advanced settings dialog (template 203): two numbers from -100 to 100
// on sliders and one on/off setting, read from and written back to the
// extension object's three advanced values.
#pragma once

#include <windows.h>

class CQRL_ScanDS;

INT_PTR CALLBACK AdvancedSettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Moves one number by one step (up or down) within its range, on its
// trackbar and in its edit control between parentheses. Returns 1.
int StepAdvancedValue(CQRL_ScanDS& extension, HWND trackbar, HWND edit, int up);
