// The page preview dialog of a review-mode scan (template 200): the pages as
// a row of thumbnails to reorder, delete, add to or accept.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

// The open preview, null when none. Other threads only post to it.
extern std::atomic<HWND> g_hPreviewDialog;
// 0 keeps the preview hidden, 1 shows it; set on the dialog thread.
extern uint8_t g_previewShowState;
// Set when the preview ended through Scan more; the main dialog clears it.
extern uint8_t g_scanMoreRequested;

// Results of the preview. Only kPreviewAccepted hands the pages to WIA; a job
// that ended by a cancel or a failure gives a result of its own.
constexpr INT_PTR kPreviewAccepted = 0;
constexpr INT_PTR kPreviewNotAccepted = 1;  // scan more, close, discard
constexpr INT_PTR kPreviewEndedByJob = 2;

// The preview's timer takes the waiting pages this often.
constexpr UINT_PTR kPreviewTimerId = 1;
constexpr UINT kPreviewTimerMs = 500;
// Language strings of the preview.
constexpr UINT kStrDeletePages = 76;
constexpr UINT kStrAbout = 103;
constexpr UINT kStrAcceptPages = 137;
constexpr UINT kStrScanMore = 138;
constexpr UINT kStrCloseCaption = 139;
constexpr UINT kStrCloseQuestion = 140;

constexpr wchar_t kPreviewTitle[] = L" Kelvo WIA";

// The dialog procedure; lParam of WM_INITDIALOG is the CQRL_ScanDS.
INT_PTR CALLBACK PreviewDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Asks the open preview, if any, to end with result. Safe from any thread.
void EndPreviewDialog(INT_PTR result);
// Tells the open preview, if any, that the scan job ended: Scan more becomes
// available, and Accept too while pages are held. Safe from any thread.
void NotifyPreviewJobEnded();
