// How a started job's pages reach WIA: in direct mode each page as it comes,
// in review mode the pages the user accepts in the preview.
#pragma once

#include <windows.h>

class CQRL_ScanDS;

// The dialog's own handles on the session's two named events, for one command.
struct ScanEvents {
    ScanEvents();
    ~ScanEvents();
    ScanEvents(const ScanEvents&) = delete;
    ScanEvents& operator=(const ScanEvents&) = delete;
    HANDLE imageScanned;
    HANDLE scanComplete;
};

// Waits, keeping the dialog alive, until the scan-complete event is set or
// the session's thread has ended (then nothing would set it).
void WaitForJobEnd(CQRL_ScanDS* extension, HANDLE scanComplete);

void RunDirectContinuation(CQRL_ScanDS* extension, HWND dialog, const ScanEvents& events);
void RunReviewContinuation(CQRL_ScanDS* extension, HWND dialog);
