// How a started job's pages reach WIA: in direct mode each page as it comes,
// in review mode the pages the user accepts in the preview.
#pragma once

#include <windows.h>

#include <cstdint>

class CQRL_ScanDS;

// The dialog's own handles on the session's two named events, for one command.
struct ScanEvents {
    ScanEvents();
    ~ScanEvents();
    ScanEvents(const ScanEvents&) = delete;
    ScanEvents& operator=(const ScanEvents&) = delete;
    HANDLE imageScanned;
    HANDLE scanComplete;
    // The job the command started (CQRL_Scanner::JobNumberOf): only its end
    // ends the command's waits.
    uint32_t job = 0;
};

// Waits, keeping the dialog alive, until the session has signalled the end
// of the events' job or its thread has ended (then nothing would signal it).
void WaitForJobEnd(CQRL_ScanDS* extension, const ScanEvents& events);

void RunDirectContinuation(CQRL_ScanDS* extension, HWND dialog, const ScanEvents& events);
void RunReviewContinuation(CQRL_ScanDS* extension, HWND dialog);
