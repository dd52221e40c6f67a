// Reading the settings panel's controls into the presets at scan start: the
// first pass before the scan is handed to the device client saves them as
// the last used settings, the second after the job started as the settings
// for scans without this interface.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class CQRL_ScanDS;

enum class SettingsCollectPass : uint32_t {
    First,   // collect the pairs, save LastUsedSettings.xml
    Second,  // save the same pairs as UISettings.xml, then forget them
};

// Runs one pass over the descendants of mainDialog. A first pass starts from
// no pairs, so values of an earlier scan or dialog never come back. False
// when the pass saved its preset and the save failed: the scan client reads
// the last used settings from their file, so a scan would go out with older
// values than the screen shows.
bool RunSettingsCollection(CQRL_ScanDS* extension, HWND mainDialog, SettingsCollectPass pass);

// Tells the user that the last used settings could not be saved and that
// the scan was not started; the box names the file.
void ShowSettingsNotSaved(CQRL_ScanDS* extension, HWND owner);

// The EnumChildWindows callback of the pass named by the extension object's
// m_collectPass; lParam is the CQRL_ScanDS. FALSE ends the walk.
BOOL CALLBACK CollectControlSettings(HWND window, LPARAM lParam);

// The pairs collected so far, in order (for the tests).
const std::vector<uint32_t>& CollectedFieldIds();
const std::vector<std::wstring>& CollectedTexts();
