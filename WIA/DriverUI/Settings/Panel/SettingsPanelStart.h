// The settings panel's start (WM_INITDIALOG).
#pragma once

#include <windows.h>

#include "WiaInterfaces.h"

class CQRL_ScanDS;

// Runs every step of the panel's start for dialogData's device.
void StartSettingsPanel(CQRL_ScanDS* extension, HWND panel, DEVICEDIALOGDATA2* dialogData);
