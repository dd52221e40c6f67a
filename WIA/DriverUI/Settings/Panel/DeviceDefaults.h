// The device's default scan settings on the settings panel, and, when the
// extension object asks, in UISettings.xml.
#pragma once

#include <windows.h>

#include <string>

class CQRL_ScanDS;

// True for the 38 countries that use Letter paper (code compared without case).
bool IsLetterPaperCountry(const std::wstring& countryCode);

// Selects the defaults in the four capability combos of panel, sets their
// pictures and the three advanced values; saves them as UISettings.xml when
// m_saveUiLessDefaults is 1 (and clears it).
void ApplyDeviceDefaults(CQRL_ScanDS* extension, HWND panel);
