// The continuations of a started job: direct mode hands each page to WIA as
// the session announces it; review mode runs the progress dialog and the
// preview, and hands over what the user accepted. Also Show pages.
#include "ScanContinuations.h"

#include <vector>

#include "DialogLaunchers.h"
#include "DialogThreadWait.h"
#include "MainDialogSteps.h"
#include "PageSet.h"
#include "PreviewDialog.h"
#include "ProgressDialog.h"
#include "ScanDialogIds.h"
#include "ScanExtension.h"
#include "ScanSession.h"

namespace {

// The waits look at the session's state this often: a session whose thread
// has ended sets no event any more.
constexpr DWORD kJobWaitSliceMs = 500;

// One page to WIA; S_FALSE (no feeder item) is a page not handed over.
HRESULT HandOver(CQRL_ScanDS* extension, const std::string& path) {
    const HRESULT hr = extension->TransferFeederImage(g_scanDialogParams->dialogData, AnsiToWide(path).c_str());
    return hr == S_OK ? S_OK : (FAILED(hr) ? hr : E_FAIL);
}

// The first failure of a series is the one reported.
void KeepFirstFailure(HRESULT& first, HRESULT hr) {
    if (SUCCEEDED(first) && FAILED(hr)) first = hr;
}

}  // namespace

ScanEvents::ScanEvents()
    : imageScanned(CreateEventW(nullptr, TRUE, FALSE, kImageScannedEventName)),
      scanComplete(CreateEventW(nullptr, FALSE, FALSE, kScanCompleteEventName)) {}

ScanEvents::~ScanEvents() {
    if (imageScanned) CloseHandle(imageScanned);
    if (scanComplete) CloseHandle(scanComplete);
}

void WaitForJobEnd(CQRL_ScanDS* extension, const ScanEvents& events) {
    for (;;) {
        const DWORD woken = WaitOnDialogThread(1, &events.scanComplete, kJobWaitSliceMs);
        if (woken == WAIT_OBJECT_0 && extension->m_scanner->HasJobEnded(events.job)) return;
        if (woken != WAIT_OBJECT_0 && woken != WAIT_TIMEOUT) return;  // a wait that failed
        if (!extension->m_scanner->IsThreadRunning()) return;
    }
}

namespace {

// Hands the page the session announced to WIA and lets the session go on.
void TakeAnnouncedPage(CQRL_ScanDS* extension, const ScanEvents& events, HRESULT& failure) {
    std::vector<char> path(kImagePathBufferBytes, '\0');
    // Nothing handed out (a path too long, or none): nothing to transfer.
    if (extension->m_scanner->GetCurrentImageFilename(path.data(), kImagePathBufferBytes) == 0)
        KeepFirstFailure(failure, HandOver(extension, path.data()));
    ResetEvent(events.imageScanned);
}

}  // namespace

void RunDirectContinuation(CQRL_ScanDS* extension, HWND dialog, const ScanEvents& events) {
    HANDLE handles[2] = {events.imageScanned, events.scanComplete};
    HRESULT failure = S_OK;
    bool closed = false;
    {
        // The dialog stays alive for the system while the job runs and takes
        // no clicks, which would only be played after it; but its close box
        // and Escape end a job that does not.
        DialogInputHold holdInput(dialog);
        for (;;) {
            const DWORD woken = WaitOnDialogThreadForClose(dialog, 2, handles, kJobWaitSliceMs);
            if (woken == WAIT_TIMEOUT) {
                if (!extension->m_scanner->IsThreadRunning()) break;
                continue;
            }
            if (woken == kWaitCloseRequested) {
                // A page announced already is delivered; it is the caller's.
                if (WaitForSingleObject(events.imageScanned, 0) == WAIT_OBJECT_0)
                    TakeAnnouncedPage(extension, events, failure);
                closed = true;
                break;
            }
            if (woken == WAIT_OBJECT_0 + 1) {
                // An end signalled for another job than this one is not ours.
                if (extension->m_scanner->HasJobEnded(events.job)) break;
                continue;
            }
            if (woken != WAIT_OBJECT_0) break;  // a wait that failed
            TakeAnnouncedPage(extension, events, failure);
        }
    }
    extension->m_scanRunning = 0;
    const LONG delivered = g_scanDialogParams->dialogData->lNumFiles;
    if (closed || FAILED(failure) || delivered > 0) {
        StopSessionNow(extension);
        EndAfterHandOver(extension, dialog, failure);
        return;
    }
    // A job that brought no page: the session told the user; the dialog
    // stays ready for another scan.
    ShowReadyState(extension, dialog);
    EnableScanButton(extension, dialog);
}

void RunReviewContinuation(CQRL_ScanDS* extension, HWND dialog) {
    EnableWindow(GetDlgItem(dialog, IDC_SCAN_BUTTON), FALSE);
    extension->m_scanRunning = 0;
    // Shown already while the job started; a job that ended at once took it down.
    if (!g_hProgressDialog) LaunchProgressDialog(dialog, extension);
    const INT_PTR result = ShowPreviewDialog(extension, dialog);
    if (IsScanDialogEnding()) return;
    if (result == kPreviewAccepted) {
        DeliverHeldPagesAndEnd(extension, dialog);
        return;
    }
    // Pages the job still sends while no preview is open go into the page
    // set; Scan stays disabled until the session reports the job's end.
    TakePagesWithoutPreview(extension);
    ShowReadyState(extension, dialog);
    EnableScanButton(extension, dialog);
    g_previewShowState = 0;
    extension->m_hMainDialog = dialog;
    ShowWindow(dialog, SW_SHOW);
}

void OnShowPagesCommand(CQRL_ScanDS* extension, HWND dialog) {
    if (!CanScan(extension) || extension->m_scannedImages.empty()) return;
    extension->m_previewReopened = 1;
    ShowWindow(dialog, SW_HIDE);
    g_previewShowState = 1;
    const INT_PTR result = ShowPreviewDialog(extension, dialog);
    ShowWindow(dialog, SW_SHOW);
    g_previewShowState = 0;
    if (IsScanDialogEnding()) return;
    if (result == kPreviewAccepted)
        DeliverHeldPagesAndEnd(extension, dialog);
    else
        ShowReadyState(extension, dialog);
}

void DeliverHeldPagesAndEnd(CQRL_ScanDS* extension, HWND dialog) {
    HRESULT failure = S_OK;
    PageSet& pages = extension->m_scannedImages;
    if (extension->m_isLegacyWindows) {
        // The legacy driver transfers the whole page set in one call.
        KeepFirstFailure(failure, HandOver(extension, std::string()));
        if (SUCCEEDED(failure)) DiscardPages(pages);
    } else {
        std::vector<int> delivered;
        for (const auto& page : pages) {
            KeepFirstFailure(failure, HandOver(extension, page.second.imagePath));
            if (FAILED(failure)) break;
            delivered.push_back(page.first);
        }
        // A page handed over is the caller's now. The page set lives on in
        // the extension object, and a later dialog of the same object would
        // otherwise show it again and hand it over a second time.
        for (int key : delivered) RemovePage(pages, key);
        RenumberPages(pages);
    }
    extension->m_imageCount = static_cast<int>(pages.size());
    StopSessionNow(extension);
    EndAfterHandOver(extension, dialog, failure);
}

void EndAfterHandOver(CQRL_ScanDS* extension, HWND dialog, HRESULT handOver) {
    const DEVICEDIALOGDATA2* data = g_scanDialogParams->dialogData;
    if (FAILED(handOver)) {
        // The pages the user scanned and reviewed go with the dialog: say
        // where they could not go, and why, before they do.
        ShowHandOverFailure(dialog, data->bstrFolderName, handOver);
        extension->m_dialogFailure = handOver;
    }
    // S_OK only when the caller has pages, and then with exactly those.
    if (data->lNumFiles > 0)
        EndScanDialog(dialog, kScanDialogDelivered);
    else
        EndScanDialog(dialog, FAILED(handOver) ? kScanDialogFailed : kScanDialogClosed);
}
