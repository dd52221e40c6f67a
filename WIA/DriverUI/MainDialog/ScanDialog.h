// The main scan dialog (template 510) that DeviceDialog runs: its procedure,
// the state of the one open dialog, and the scan session's callback into it.
#pragma once

#include <windows.h>

#include "DialogMessages.h"
#include "ScanDialogParams.h"

class CQRL_ScanDS;

// The open dialog's parameter block and extension object (one dialog per process).
extern ScanDialogParams* g_scanDialogParams;
extern CQRL_ScanDS* g_scanExtension;

// Results the dialog ends with; DeviceDialog turns them into its HRESULT.
constexpr INT_PTR kScanDialogDelivered = 0;  // the caller got its pages: S_OK
constexpr INT_PTR kScanDialogClosed = 1;     // closed without pages, or the scan could not start: S_FALSE
constexpr INT_PTR kScanDialogFailed = 2;     // no device, a page not handed over: the extension's m_dialogFailure

// WIA's "no device available" (WIA_S_NO_DEVICE_AVAILABLE, an error despite
// its name), which mingw's headers lack.
constexpr HRESULT kWiaNoDeviceAvailable = static_cast<HRESULT>(0x80210015);

INT_PTR CALLBACK ScanDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The session's UI callback (SessionUiCallback). Runs on the session's
// thread: it only posts the message to the main dialog. 0 when the context
// names no extension object, else 1.
int OnSessionNotification(ScanDialogParams* context, unsigned message);
