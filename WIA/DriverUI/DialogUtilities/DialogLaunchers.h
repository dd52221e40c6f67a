// Launchers of the modal sub-dialogs of the scan dialogs, each over a
// template of the resource module with the extension object as parameter.
#pragma once

#include <windows.h>

class CQRL_ScanDS;

// The advanced settings dialog (template 203) over owner; keeps its result
// in m_lastDialogResult, shows the main dialog again and returns TRUE.
BOOL ShowAdvancedSettingsDialog(CQRL_ScanDS* extension, HWND owner);

// Runs the page preview (template 200) over owner and returns its result
// (kPreviewAccepted, kPreviewNotAccepted, kPreviewEndedByJob; -1 when the
// dialog could not be created).
INT_PTR ShowPreviewDialog(CQRL_ScanDS* extension, HWND owner);
