// A window as it shows on the screen, saved as a PNG file for looking at
// (an in-process capture: no screenshot tool is needed).
#pragma once

#include <windows.h>

#include <string>

// True when the window's screen area was written to path.
bool SaveWindowScreenshot(HWND window, const std::wstring& path);
