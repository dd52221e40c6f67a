// What the files of the main scan dialog share: its texts, the ready and
// ended states, and the steps of the start, the Scan command and the end.
#pragma once

#include "DeviceText.h"

#include <windows.h>

#include <string>

#include "DeviceRecord.h"
#include "PreviewDialog.h"  // the close question's texts, shared with the preview
#include "ScanDialog.h"

// Language strings of the main dialog.
constexpr UINT kStrScanLabel = 101;
constexpr UINT kStrScanMoreLabel = 138;
constexpr UINT kStrShowPagesLabel = 87;
constexpr UINT kStrNoDeviceCaption = 111;
constexpr UINT kStrNoDeviceText = 136;
constexpr UINT kStrModelNotSupportedFormat = 158;  // one %s: the model text
constexpr UINT kStrScanFailedCaption = 112;
constexpr UINT kStrScanFailedFormat = 129;
constexpr UINT kStrHandOverFailedFormat = 155;  // folder, then the reason
constexpr UINT kStrDefaultsPreset = 85;

constexpr wchar_t kScanDialogTitle[] = L" Kelvo WIA";
// Ends the dialog once; later session notifications and commands then
// change nothing.
void EndScanDialog(HWND dialog, INT_PTR result);
bool IsScanDialogEnding();
void ResetScanDialogEnding();

// Scan is usable only once the start has completed and while the dialog is
// not ending.
bool CanScan(const CQRL_ScanDS* extension);
void EnableScanButton(CQRL_ScanDS* extension, HWND dialog);
// Back to ready: Show pages and the Scan label follow the pages held.
void ShowReadyState(CQRL_ScanDS* extension, HWND dialog);

// The close question when pages are held (Yes/No); true when the dialog
// may close: no pages, or the user said Yes.
bool MayCloseWithHeldPages(CQRL_ScanDS* extension, HWND dialog);

// Stops the session on a way out of the dialog or of a job: a job still
// running is not waited for (a device that stopped sending would hold the
// window for as long as the session's longest wait).
void StopSessionNow(CQRL_ScanDS* extension);

// Takes the pages waiting in the session into the page set while no preview
// is open to take them (review mode), so that the job's end is not held up.
// True when it took any.
bool TakePagesWithoutPreview(CQRL_ScanDS* extension);

// The boxes of a failed scan: the job that could not start names the preset
// the user sees; a page not handed over names the caller's folder and why.
void ShowScanFailureMessage(CQRL_ScanDS* extension, HWND dialog);
void ShowHandOverFailure(HWND dialog, const wchar_t* folder, HRESULT failure);

// Hands the held pages to WIA in page order, then stops the session and
// ends the dialog: delivered when the caller got pages, failed when a page
// could not be handed over.
void DeliverHeldPagesAndEnd(CQRL_ScanDS* extension, HWND dialog);
// Ends after pages went to WIA (handOver: the first failure, or S_OK). A
// failure is told to the user; the caller then hears S_OK with the pages
// that did arrive, or the failure when none did.
void EndAfterHandOver(CQRL_ScanDS* extension, HWND dialog, HRESULT handOver);

BOOL RunDialogStart(HWND dialog, ScanDialogParams* params);
// The device's scan protocol from the device communication module (with the
// model's flags); false, after the no-protocol box, for none.
bool DetectScanProtocol(CQRL_ScanDS* extension, Device& device);
void OnScanCommand(CQRL_ScanDS* extension, HWND dialog);
void OnShowPagesCommand(CQRL_ScanDS* extension, HWND dialog);
void OnSessionMessage(CQRL_ScanDS* extension, HWND dialog, unsigned message);
