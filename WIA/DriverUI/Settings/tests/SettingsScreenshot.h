// Screenshots of the virtual display for the settings dialogs' visual checks:
// written as PNG files when KELVO_SCREENSHOT_DIR names a folder, else nothing.
#pragma once

#include <string>

// Saves the whole screen as "<KELVO_SCREENSHOT_DIR>\<name>.png".
void SaveSettingsScreenshot(const std::wstring& name);
