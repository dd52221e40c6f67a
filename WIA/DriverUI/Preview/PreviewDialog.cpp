// The preview dialog's procedure: start-up, the page commands, the ways it
// ends, and the requests other threads post to it.
#include "PreviewDialog.h"

#include <commctrl.h>
#include <windowsx.h>

#include "AboutDialog.h"
#include "DialogMessages.h"
#include "DialogUtilities.h"
#include "LanguageText.h"
#include "PageListView.h"
#include "PageSet.h"
#include "PageThumbnails.h"
#include "PreviewAccelerators.h"
#include "PreviewDialogIds.h"
#include "PreviewDrag.h"
#include "ResourceIds.h"
#include "ResourceModules.h"
#include "ScanExtension.h"
#include "ScanSession.h"

// Atomic because EndPreviewDialog and NotifyPreviewJobEnded may read it on another thread than the
// dialog's.
std::atomic<HWND> g_hPreviewDialog{nullptr};
// The wanted visibility, applied by ApplyShowState when the dialog is painted; 0 means hidden.
// Loading the first pages or seeing the job's end sets it to 1.
uint8_t g_previewShowState = 0;
// Scanning more and closing without pages both end the dialog with kPreviewNotAccepted; this flag
// tells them apart.
uint8_t g_scanMoreRequested = 0;

namespace {

// What one opening of the dialog holds; released when it is destroyed.
struct PreviewState {
    // Null outside the span from WM_INITDIALOG to WM_DESTROY, which is why the dialog procedure
    // tests it before use.
    CQRL_ScanDS* extension = nullptr;
    HBRUSH background = nullptr;
    HBITMAP deleteBitmap = nullptr;
    // In the order earlier, later, help, about.
    HICON icons[4] = {};
};
PreviewState g_preview;

void Enable(HWND dialog, int id, bool enable) { EnableWindow(GetDlgItem(dialog, id), enable ? TRUE : FALSE); }

// The button does not take ownership of the icon. The handle is stored through the reference into
// g_preview, so that it outlives the button's use and OnDestroy can free it.
void SetButtonIcon(HWND dialog, int id, UINT picture, HICON& icon) {
    if (LoadPngResource(g_preview.extension, icon, picture))
        SendDlgItemMessageW(dialog, id, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
}

void SetUpButtons(HWND dialog) {
    const std::wstring deleteText = LoadLanguageString(kStrDeletePages);
    if (LoadPngResource(g_preview.extension, g_preview.deleteBitmap, IDP_DELETE_PAGES))
        SendDlgItemMessageW(dialog, IDC_DELETE_PAGES, BM_SETIMAGE, IMAGE_BITMAP,
                            reinterpret_cast<LPARAM>(g_preview.deleteBitmap));
    AddToolTip(g_preview.extension, IDC_DELETE_PAGES, dialog, deleteText.c_str());
    SetDlgItemTextW(dialog, IDC_DELETE_PAGES, deleteText.c_str());
    SetButtonIcon(dialog, IDC_MOVE_EARLIER, IDP_MOVE_EARLIER, g_preview.icons[0]);
    SetButtonIcon(dialog, IDC_MOVE_LATER, IDP_MOVE_LATER, g_preview.icons[1]);
    SetButtonIcon(dialog, IDC_PREVIEW_HELP, IDP_PREVIEW_HELP, g_preview.icons[2]);
    SetButtonIcon(dialog, IDC_PREVIEW_ABOUT, IDP_PREVIEW_ABOUT, g_preview.icons[3]);
    AddToolTip(g_preview.extension, IDC_PREVIEW_ABOUT, dialog, LoadLanguageString(kStrAbout).c_str());
}

BOOL OnInitDialog(HWND dialog, CQRL_ScanDS* extension) {
    g_preview = PreviewState{};
    g_preview.extension = extension;
    g_hPreviewDialog = dialog;
    if (!extension) return FALSE;
    // Gives this opening its one attempt at the still-image device, made in LoadScannedThumbnails.
    extension->m_previewStillImageTried = 0;

    SetWindowTextW(dialog, kPreviewTitle);
    SendMessageW(dialog, WM_SETICON, ICON_BIG,
                 reinterpret_cast<LPARAM>(LoadIconW(g_hResourceModule, MAKEINTRESOURCEW(IDI_SCANNER))));
    SetDlgItemTextW(dialog, IDC_SCAN_MORE, LoadLanguageString(kStrScanMore).c_str());
    SetDlgItemTextW(dialog, IDC_ACCEPT_PAGES, LoadLanguageString(kStrAcceptPages).c_str());
    // Scan more and accept wait for the job's end or a reopening, the two moves for a selection.
    for (int id : {IDC_MOVE_LATER, IDC_MOVE_EARLIER, IDC_SCAN_MORE, IDC_ACCEPT_PAGES}) Enable(dialog, id, false);
    ShowWindow(GetDlgItem(dialog, IDC_DELETE_PAGES), SW_HIDE);

    InstallPreviewAccelerators(dialog);
    // The timer is what fetches pages while the job runs: each tick calls LoadScannedThumbnails.
    const bool timerStarted = SetTimer(dialog, kPreviewTimerId, kPreviewTimerMs, nullptr) != 0;
    // Creates the image list that RebuildPageList fills, so it has to come first.
    SetUpThumbnailList(*extension, dialog);

    // A reopened preview may have no running job to report an end, so its buttons are enabled
    // here; accept additionally needs a page.
    if (extension->m_previewReopened) Enable(dialog, IDC_SCAN_MORE, true);
    if (!extension->m_scannedImages.empty()) {
        RebuildPageList(*extension, dialog);
        if (extension->m_previewReopened) {
            Enable(dialog, IDC_ACCEPT_PAGES, true);
            extension->m_previewReopened = 0;
        }
    }
    SetUpButtons(dialog);
    SetWindowSubclass(GetDlgItem(dialog, IDC_PAGE_LIST), PageListSubclassProc, 0,
                      reinterpret_cast<DWORD_PTR>(extension));
    // The result only tells the dialog manager whether to set the keyboard focus; FALSE does not
    // keep the dialog from opening.
    return timerStarted ? TRUE : FALSE;
}

void EndWithoutPages(HWND dialog, CQRL_ScanDS& extension) {
    // Pages the job still sends would have no page set to go to, and the
    // job's end would wait for them for ever.
    if (extension.m_scanner) extension.m_scanner->DiscardJobImages();
    // Cleared so that the caller does not take this ending for a request to scan more.
    g_scanMoreRequested = 0;
    extension.m_freshScan = 1;
    EndDialog(dialog, kPreviewNotAccepted);
}

void OnClose(HWND dialog, CQRL_ScanDS& extension) {
    if (extension.m_scannedImages.empty()) {
        EndWithoutPages(dialog, extension);
        return;
    }
    const std::wstring text = LoadLanguageString(kStrCloseQuestion);
    const std::wstring caption = LoadLanguageString(kStrCloseCaption);
    // Any answer but Yes, including a message box that could not be shown, leaves dialog and pages
    // as they are.
    if (MessageBoxW(dialog, text.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // The files stay in the working folder until the session cleans it.
    DiscardPages(extension.m_scannedImages);
    // TakeWaitingPages uses this count as the next key. Left at 3 after the discard, it would give
    // the next scan's first page key 3 instead of 0.
    extension.m_imageCount = 0;
    EndWithoutPages(dialog, extension);
}

void OnJobEnded(HWND dialog, const CQRL_ScanDS& extension);

// Escape while the job runs: the way out of a job that does not end. The
// pages that came stay, and can be accepted or added to.
void StopJobKeepingPages(HWND dialog, CQRL_ScanDS& extension) {
    if (!extension.m_scanner || !extension.m_scanner->IsJobRunning()) return;
    // Waiting pages are taken in before the stop, so that they count when OnJobEnded decides
    // whether accept is enabled.
    LoadScannedThumbnails(extension, dialog);
    extension.m_scanner->StopJobAndRestart();
    OnJobEnded(dialog, extension);
}

// Buttons, menu-style ids and accelerators all arrive here, which is why some actions have two
// ids.
void OnCommand(HWND dialog, CQRL_ScanDS& extension, int id) {
    switch (id) {
    case IDCANCEL:
        // Escape: while the job runs it ends the job; once the job has
        // ended it is the close box, which asks before pages are discarded.
        if (extension.m_scanner && extension.m_scanner->IsJobRunning())
            StopJobKeepingPages(dialog, extension);
        else
            OnClose(dialog, extension);
        break;
    case IDC_DELETE_PAGES:
    case IDM_DELETE_PAGES:
        DeleteSelectedPages(extension, dialog);
        break;
    case IDM_SELECT_ALL_PAGES:
        SelectAllPages(dialog);
        break;
    case IDC_MOVE_EARLIER:
        MoveSelectedPages(extension, dialog, true);
        break;
    case IDC_MOVE_LATER:
        MoveSelectedPages(extension, dialog, false);
        break;
    case IDC_ACCEPT_PAGES:
        // The pages stay in the page set, where the caller finds them.
        EndDialog(dialog, kPreviewAccepted);
        break;
    case IDC_SCAN_MORE:
        EndDialog(dialog, kPreviewNotAccepted);
        // Setting this after EndDialog is in time: EndDialog only marks the dialog as ending, and
        // the modal loop returns to its caller after this handler is done.
        g_scanMoreRequested = 1;
        if (HWND main = extension.m_hMainDialog.load()) EnableWindow(GetDlgItem(main, IDC_MAIN_SHOW_PAGES), TRUE);
        break;
    case IDC_PREVIEW_ABOUT:
    case IDM_PREVIEW_ABOUT:
        ShowAboutDialog(&extension, dialog);
        break;
    default:
        break;
    }
}

// Reached directly after Escape and through the message NotifyPreviewJobEnded posts. It only
// enables buttons, so running twice for one job changes nothing.
void OnJobEnded(HWND dialog, const CQRL_ScanDS& extension) {
    Enable(dialog, IDC_SCAN_MORE, true);
    // Accept with no page would hand the caller nothing as a success.
    if (extension.m_imageCount != 0) Enable(dialog, IDC_ACCEPT_PAGES, true);
}

void OnDestroy(HWND dialog, CQRL_ScanDS* extension) {
    CancelPageDrag();
    KillTimer(dialog, kPreviewTimerId);
    RemovePreviewAccelerators();
    // Controls and dialog only borrowed the brush, bitmap and icons, so they are freed here.
    if (g_preview.background) DeleteObject(g_preview.background);
    if (g_preview.deleteBitmap) DeleteObject(g_preview.deleteBitmap);
    for (HICON icon : g_preview.icons) {
        if (icon) DestroyIcon(icon);
    }
    if (extension) {
        // Taken from the list first: a list view destroys its image list
        // itself, and the image list must go exactly once.
        ListView_SetImageList(GetDlgItem(dialog, IDC_PAGE_LIST), nullptr, LVSIL_NORMAL);
        if (extension->m_thumbnailList) ImageList_Destroy(extension->m_thumbnailList);
        extension->m_thumbnailList = nullptr;
    }
    // Messages that still follow WM_DESTROY now find a null extension and are ignored.
    g_preview = PreviewState{};
    HWND self = dialog;
    // Clears the handle only if it is still this dialog's, so a handle stored since by another
    // opening survives.
    g_hPreviewDialog.compare_exchange_strong(self, nullptr);
}

INT_PTR OnNotify(HWND dialog, const NMHDR& header) {
    if (header.idFrom != IDC_PAGE_LIST) return FALSE;
    switch (header.code) {
    case LVN_ITEMCHANGED:
    case NM_CLICK:
        // The selection is read afresh every time, so several change notifications in a row still
        // end in the right button states.
        UpdatePageButtons(dialog);
        break;
    case LVN_BEGINDRAG:
        // The cast is valid because NMHDR is the first member of the NMLISTVIEW sent with this
        // notification.
        BeginPageDrag(dialog, reinterpret_cast<const NMLISTVIEW&>(header));
        break;
    default:
        break;
    }
    return FALSE;
}

// Created at the first request and reused, since the colour message comes with each repaint and
// the system does not free the brush it is given.
HBRUSH BackgroundBrush() {
    if (!g_preview.background) g_preview.background = CreateSolidBrush(kScanDialogsBackground);
    return g_preview.background;
}

void ApplyShowState(HWND dialog) {
    const bool show = g_previewShowState != 0;
    // Only a change is applied: showing from inside a paint repaints again.
    if ((IsWindowVisible(dialog) != FALSE) != show) ShowWindow(dialog, show ? SW_SHOWNORMAL : SW_HIDE);
}

}  // namespace

INT_PTR CALLBACK PreviewDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Copied at entry, so OnDestroy can still use the pointer after it has reset g_preview.
    CQRL_ScanDS* extension = g_preview.extension;
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog(dialog, reinterpret_cast<CQRL_ScanDS*>(lParam));
    case WM_CTLCOLORDLG:
        ApplyShowState(dialog);
        // For this message the dialog procedure returns the brush itself instead of TRUE.
        return reinterpret_cast<INT_PTR>(BackgroundBrush());
    case WM_TIMER:
        if (wParam == kPreviewTimerId && extension) LoadScannedThumbnails(*extension, dialog);
        return TRUE;
    case WM_NOTIFY:
        return extension ? OnNotify(dialog, *reinterpret_cast<NMHDR*>(lParam)) : FALSE;
    case WM_MOUSEMOVE:
        if (!IsDraggingPages()) return FALSE;
        // The signed macros matter: a pointer 5 pixels left of the client area is -5, where LOWORD
        // would give 65531.
        DragPagesTo(dialog, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return TRUE;
    case WM_LBUTTONUP:
        if (!IsDraggingPages() || !extension) return FALSE;
        DropPages(*extension, dialog, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return TRUE;
    case WM_COMMAND:
        if (extension) OnCommand(dialog, *extension, LOWORD(wParam));
        return TRUE;
    case WM_CLOSE:
        if (extension) OnClose(dialog, *extension);
        // TRUE keeps the dialog manager from turning the close into an IDCANCEL command, which
        // would run OnClose a second time.
        return TRUE;
    case SM_QRL_ENDPREVIEWMSG:
        EndDialog(dialog, static_cast<INT_PTR>(wParam));
        return TRUE;
    case SM_QRL_PREVIEWJOBENDEDMSG:
        if (extension) OnJobEnded(dialog, *extension);
        return TRUE;
    case WM_DESTROY:
        OnDestroy(dialog, extension);
        return TRUE;
    default:
        return FALSE;
    }
}

// Posts instead of ending the dialog directly, so that EndDialog runs on the dialog's own thread.
// Without an open preview the request is dropped.
void EndPreviewDialog(INT_PTR result) {
    if (HWND dialog = g_hPreviewDialog.load())
        PostMessageW(dialog, SM_QRL_ENDPREVIEWMSG, static_cast<WPARAM>(result), 0);
}

// Posted as well, so the page count is read and the buttons are changed on the dialog's thread.
void NotifyPreviewJobEnded() {
    if (HWND dialog = g_hPreviewDialog.load()) PostMessageW(dialog, SM_QRL_PREVIEWJOBENDEDMSG, 0, 0);
}
