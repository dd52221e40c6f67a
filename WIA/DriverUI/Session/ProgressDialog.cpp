// The progress dialog of a review-mode scan: its procedure, the launcher, and
// the thread-safe way for the session to end it.
#include "ProgressDialog.h"

#include <commctrl.h>
#include <strsafe.h>

#include "DialogMessages.h"
#include "DialogUtilities.h"
#include "LanguageText.h"
#include "ProgressDialogIds.h"
#include "ResourceModules.h"

// LaunchProgressDialog creates the window on the calling thread and publishes its handle here.
// EndProgressDialog, on whatever thread, only posts a message to that handle, and
// ProgressDialogProc acts on it on the window's own thread. WM_DESTROY takes the handle back, so
// later requests find null and do nothing.
std::atomic<HWND> g_hProgressDialog{nullptr};

namespace {

// The extension object the dialog was created for.
CQRL_ScanDS* g_progressExtension = nullptr;

void SetUpProgressDialog(HWND dialog) {
    if (HWND bar = GetDlgItem(dialog, IDC_PROGRESS_BAR)) {
        SendMessageW(bar, PBM_SETBARCOLOR, 0, kProgressBarColor);
        SendMessageW(bar, PBM_SETMARQUEE, TRUE, kProgressMarqueeMs);
    }
    // Longer text is cut to 259 characters plus the terminator.
    wchar_t line1[MAX_PATH] = {};
    StringCchPrintfW(line1, MAX_PATH, L"%s %s", LoadLanguageString(kStrProgressLine1a).c_str(),
                     LoadLanguageString(kStrProgressLine1b).c_str());
    SetDlgItemTextW(dialog, IDC_PROGRESS_LINE1, line1);
    SetDlgItemTextW(dialog, IDC_PROGRESS_LINE2, LoadLanguageString(kStrProgressLine2).c_str());
    CenterOnScreen(g_progressExtension, dialog);
}

}  // namespace

INT_PTR CALLBACK ProgressDialogProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        g_progressExtension = reinterpret_cast<CQRL_ScanDS*>(lParam);
        // FALSE only declines the default focus: the dialog still comes up, without texts or
        // marquee.
        if (!g_progressExtension) return FALSE;
        SetUpProgressDialog(dialog);
        return TRUE;
    case SM_QRL_ENDPROGRESSMSG:
        EndDialog(dialog, 0);
        return TRUE;
    case WM_DESTROY: {
        // Only this window's handle is cleared: a newer dialog may already be
        // stored there.
        HWND self = dialog;
        // A failed exchange writes the stored handle into self, hence the copy of dialog.
        g_hProgressDialog.compare_exchange_strong(self, nullptr);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

void EndProgressDialog() {
    if (HWND dialog = g_hProgressDialog.load()) PostMessageW(dialog, SM_QRL_ENDPROGRESSMSG, 0, 0);
}

HWND LaunchProgressDialog(HWND owner, CQRL_ScanDS* extension) {
    // WM_INITDIALOG runs inside this call, so the dialog is filled in before its handle is
    // published.
    HWND dialog = CreateDialogParamW(g_hResourceModule, MAKEINTRESOURCEW(IDD_PROGRESS_DIALOG), owner,
                                     ProgressDialogProc, reinterpret_cast<LPARAM>(extension));
    g_hProgressDialog = dialog;
    if (!dialog) return nullptr;
    ShowWindow(dialog, SW_SHOWNORMAL);
    RECT ownerRect = {};
    if (owner) GetWindowRect(owner, &ownerRect);
    // Overrides the centring done during setup: an owner at (100, 50) puts the dialog at (130,
    // 250), no owner at (30, 200).
    SetWindowPos(dialog, HWND_TOPMOST, ownerRect.left + kProgressOffsetX, ownerRect.top + kProgressOffsetY, 0, 0,
                 SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER);
    return dialog;
}
