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

// The preset name dialogs, each over owner: rename (template 199) and save as
// (template 196). They hand the chosen name back through the extension's
// m_pendingPresetName; the result is the dialog's (-1 when it could not be
// created). The settings panel opens them itself; these run them alone.
INT_PTR ShowPresetRenameDialog(CQRL_ScanDS* extension, HWND owner);
INT_PTR ShowPresetSaveDialog(CQRL_ScanDS* extension, HWND owner);
