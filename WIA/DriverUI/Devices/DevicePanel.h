// The device panel: the child dialog of the main scan dialog that shows the
// current device's picture, model name and device line (template 250).
#pragma once

#include <windows.h>

// Panel background, RGB(239, 239, 239).
constexpr COLORREF kDevicePanelBackground = RGB(239, 239, 239);

// Creation parameter: the main dialog's ScanDialogParams.
INT_PTR CALLBACK DevicePanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
