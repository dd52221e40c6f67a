// Launchers of the modal sub-dialogs of the scan dialogs, each over a
// template of the resource module with the extension object as parameter.
#pragma once

#include <windows.h>

class CQRL_ScanDS;

// The advanced settings dialog (template 203) over owner; keeps its result
// in m_lastDialogResult, shows the main dialog again and returns TRUE.
BOOL ShowAdvancedSettingsDialog(CQRL_ScanDS* extension, HWND owner);
