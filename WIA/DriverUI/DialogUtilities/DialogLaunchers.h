// Launchers of the modal sub-dialogs of the scan dialog, each over a template
// of the resource module with the extension object as its parameter.
#pragma once

#include <windows.h>

class CQRL_ScanDS;

// Runs the page preview (template 200) over owner and returns its result
// (kPreviewAccepted, kPreviewNotAccepted, kPreviewEndedByJob; -1 when the
// dialog could not be created).
INT_PTR ShowPreviewDialog(CQRL_ScanDS* extension, HWND owner);
