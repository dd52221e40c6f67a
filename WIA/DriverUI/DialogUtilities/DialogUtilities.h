// Small helpers that the scan dialogs share.
#pragma once

#include <windows.h>

class CQRL_ScanDS;

// Moves window to the middle of the desktop, without resizing, to the top of
// the z-order. The extension object is not used.
void CenterOnScreen(CQRL_ScanDS* extension, HWND window);
