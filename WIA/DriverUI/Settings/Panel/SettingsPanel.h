// The settings panel (template 252): a child dialog of the main scan dialog
// with the preset combo, the four capability combos, the transfer mode, the
// advanced settings button and the pictures of the current choices.
#pragma once

#include <windows.h>

#include <string>

class CQRL_ScanDS;
struct Device;

// The dialog procedure; the WM_INITDIALOG parameter is the main dialog's
// ScanDialogParams block.
INT_PTR CALLBACK SettingsPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);

// After a resolution choice on the special model: the resolutions that the
// model scans only in black and white drop the colour and grey items; any
// other resolution brings them back. The colour combo always keeps a selection.
void ApplySpecialModelRule(CQRL_ScanDS* extension, HWND panel, const Device& device,
                           const std::wstring& resolutionText);

// Background of the panel and its labels.
constexpr COLORREF kPanelBackground = RGB(255, 255, 255);
