// The modeless progress dialog of a review-mode scan: a marquee bar and two
// lines of text, ended by the scan session when the job ends or fails.
#pragma once

#include <windows.h>

#include <atomic>

class CQRL_ScanDS;

// The open progress dialog, null when none. Read by other threads (the scan
// client's, the session's), so it is atomic and cleared when the window goes.
extern std::atomic<HWND> g_hProgressDialog;

// Bar colour and marquee period of the progress bar.
constexpr COLORREF kProgressBarColor = 0x000100;
constexpr UINT kProgressMarqueeMs = 50;

// Language strings: the first line is 143 and 144 joined by a blank, the second 149.
constexpr UINT kStrProgressLine1a = 143;
constexpr UINT kStrProgressLine1b = 144;
constexpr UINT kStrProgressLine2 = 149;

// Offset of the dialog from its owner's top-left corner.
constexpr int kProgressOffsetX = 30;
constexpr int kProgressOffsetY = 200;

INT_PTR CALLBACK ProgressDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Asks the open progress dialog, if any, to end itself with result 0. Safe
// from any thread; returns at once.
void EndProgressDialog();

// Creates the dialog from the resource module for owner, shows it topmost
// beside the owner and stores it in g_hProgressDialog.
HWND LaunchProgressDialog(HWND owner, CQRL_ScanDS* extension);
