// The pictures beside the settings combos, chosen by the shown texts.
#pragma once

#include <windows.h>

#include <string>

class CQRL_ScanDS;

// Puts PNG bitmap bitmapId of the resource module on picture control
// controlId of window; the picture it replaces is deleted.
void SetPicture(CQRL_ScanDS* extension, HWND window, int controlId, int bitmapId);

// Set the colour (1025), resolution (1022) and sides (1014) pictures from a
// display text; a text without a picture leaves the picture as it is.
void SetColorModeIcon(CQRL_ScanDS* extension, HWND window, const std::wstring& displayText);
void SetResolutionIcon(CQRL_ScanDS* extension, HWND window, const std::wstring& displayText);
void SetSidesIcon(CQRL_ScanDS* extension, HWND window, const std::wstring& displayText);
// The paper picture (1038): the automatic one for the "Auto" paper text
// (language string 22), the fixed one for any other.
void SetPaperIcon(CQRL_ScanDS* extension, HWND window, const std::wstring& displayText);

// The bitmap a picture control shows now (for tests and checks).
HBITMAP CurrentPicture(HWND window, int controlId);
