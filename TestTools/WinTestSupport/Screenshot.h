// Pictures of the virtual screen, or of one window on it, for a test to keep:
// dialogs are looked at by eye after the run.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// Saves the whole screen as a PNG file at path. True when written.
bool SaveScreenshot(const std::wstring& path);
// Saves the window's area of the screen, as it shows there, as a PNG file at
// path. True when written.
bool SaveWindowScreenshot(HWND window, const std::wstring& path);
// The window's client area as it has painted it, one 0x00RRGGBB value a
// pixel, row by row; empty when it cannot be read. For comparing what a user
// sees before and after a step; read from the window, so another window
// over it does not count.
std::vector<uint32_t> WindowPixels(HWND window);
