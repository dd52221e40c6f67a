// The scan session's messages to the main dialog: taken on the session's
// thread and posted, then acted on by the dialog thread, which owns the
// windows they change and the state they read.
#include "ScanDialog.h"

#include "MainDialogSteps.h"
#include "PageThumbnails.h"
#include "PreviewDialog.h"
#include "ScanExtension.h"
#include "ScanSession.h"
#include "DialogMessages.h"

namespace {

// The job ended in a way that leaves the pages where they are: the preview
// may take more or accept what it holds, and Scan is there again.
void OnJobEnded(CQRL_ScanDS* extension, HWND dialog) {
    if (TakePagesWithoutPreview(extension)) ShowReadyState(extension, dialog);
    NotifyPreviewJobEnded();
    EnableScanButton(extension, dialog);
}

}  // namespace

int OnSessionNotification(ScanDialogParams* context, unsigned message) {
    if (!context || !context->extension) return 0;
    // Enabling or ending windows from here would wait for the dialog thread,
    // which may itself be waiting for this one.
    if (HWND dialog = context->extension->m_hMainDialog.load())
        PostMessageW(dialog, SM_QRL_SESSIONNOTIFYMSG, static_cast<WPARAM>(message), 0);
    return 1;
}

void OnSessionMessage(CQRL_ScanDS* extension, HWND dialog, unsigned message) {
    if (IsScanDialogEnding()) return;
    switch (message) {
    case SM_QRL_CLOSEDSMSG:
        // The job was cleared or could not start: the preview's pages are not
        // accepted by this. Pages held from earlier jobs stay, and so does
        // the dialog; without any it closes.
        EndPreviewDialog(kPreviewEndedByJob);
        if (extension->m_scannedImages.empty()) {
            EndScanDialog(dialog, kScanDialogClosed);
        } else {
            ShowReadyState(extension, dialog);
            OnJobEnded(extension, dialog);
        }
        break;
    case SM_QRL_XFERDONEMSG:
    case SM_QRL_CLOSEDSREQMSG:
    case SM_QRL_CLOSEUIMSG:  // also the last word of a job that brought no image
        OnJobEnded(extension, dialog);
        break;
    case SM_QRL_SCANNERJAMMSG:
    case SM_QRL_JOBENDEDOTHERMSG:
        // The job goes on (the scanner retries, or the user cancels there):
        // the preview may take more or accept, but no second job may start.
        NotifyPreviewJobEnded();
        break;
    case SM_QRL_IMAGEADDEDMSG:
        if (TakePagesWithoutPreview(extension)) ShowReadyState(extension, dialog);
        break;
    default:
        break;
    }
}

bool TakePagesWithoutPreview(CQRL_ScanDS* extension) {
    // Direct mode hands pages over itself; an open preview takes them.
    if (!extension->m_reviewMode || g_hPreviewDialog.load() || extension->m_scanner->GetImageCount() == 0) return false;
    TakeWaitingPages(*extension);
    return true;
}
