// A picture of the whole virtual screen for a test to keep: dialogs are
// looked at by eye after the run.
#pragma once

#include <string>

// Saves the screen as a PNG file at path. True when written.
bool SaveScreenshot(const std::wstring& path);
