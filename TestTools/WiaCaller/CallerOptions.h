// The WIA caller's command line: which device, which folders, which mode,
// and what the caller does by itself with --auto.
#pragma once

#include <string>

enum class TransferMode { Review, Direct };

// What the --auto user does beyond one scan in the chosen mode.
enum class CallerStory {
    OneScan,            // Scan, then (review) Accept
    ScanMore,           // review: Scan, Scan More, another resolution, Scan, Accept
    DiscardThenDirect,  // review: Scan, close the preview (Yes), direct mode, Scan
};

struct CallerOptions {
    std::wstring host = L"127.0.0.40";                // the device entry's HostName
    std::wstring model = L"Kelvo,Kelvo Aurivo 7120";  // its ModelName: maker, then a catalogued model
    std::wstring outFolder;                           // where the application wants the TIFF files
    std::wstring workFolder;                          // the driver's device working folder
    bool automatic = false;                           // --auto: press Scan (and Accept) itself
    TransferMode mode = TransferMode::Review;
    int deletePage = 0;                        // review: delete this page (1-based) before accepting
    CallerStory story = CallerStory::OneScan;  // --story scan-more | discard-then-direct
    std::wstring moreResolution = L"300";      // ScanMore: the second job's resolution (an item holding it)
    std::wstring screenshot;                   // PNG of the dialog as Scan is pressed
    unsigned timeoutSeconds = 180;             // --auto: the whole run, then the caller gives up
    bool pageTimes = false;                    // --bench: a timing line for each page's hand-over
};

// False (with a word on standard error) for a command line it cannot use.
bool ParseCallerOptions(int argc, wchar_t** argv, CallerOptions& options);

// The usage text.
const char* CallerUsage();
