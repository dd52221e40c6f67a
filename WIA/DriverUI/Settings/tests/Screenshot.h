// Screenshots of the virtual display for the dialogs' visual checks: written
// as BMP files when KELVO_SCREENSHOT_DIR names a folder, else nothing.
#pragma once

#include <string>

// Saves the whole screen as "<KELVO_SCREENSHOT_DIR>\<name>.bmp".
void SaveScreenshot(const std::wstring& name);
