// Pictures of the virtual screen, or of one window on it, for a test to keep:
// dialogs are looked at by eye after the run.
#pragma once

#include <windows.h>

#include <string>

// Saves the whole screen as a PNG file at path. True when written.
bool SaveScreenshot(const std::wstring& path);
// Saves the window's area of the screen, as it shows there, as a PNG file at
// path. True when written.
bool SaveWindowScreenshot(HWND window, const std::wstring& path);
