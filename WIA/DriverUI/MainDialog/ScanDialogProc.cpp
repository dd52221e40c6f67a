// The main scan dialog's procedure: messages to their handlers, the close
// question, the busy cursor, the background, and the states it goes back to.
#include "ScanDialog.h"
#include "DialogUtilities.h"

#include "AboutDialog.h"
#include "ComboItems.h"
#include "LanguageText.h"
#include "MainDialogSteps.h"
#include "Pictures.h"
#include "PresetCombo.h"
#include "PreviewDialog.h"
#include "ScanDialogIds.h"
#include "ScanExtension.h"
#include "ScanSession.h"
#include "SettingsDialogIds.h"

ScanDialogParams* g_scanDialogParams = nullptr;
CQRL_ScanDS* g_scanExtension = nullptr;

namespace {

HBRUSH g_dialogBrush = nullptr;
bool g_dialogEnding = false;

// A close with pages held asks first; the pages go with the dialog. A job
// still running ends with it, at once.
INT_PTR OnClose(CQRL_ScanDS* extension, HWND dialog) {
    g_scanMoreRequested = 0;
    if (!MayCloseWithHeldPages(extension, dialog)) return FALSE;
    StopSessionNow(extension);
    // Pages a direct-mode job handed over are the caller's all the same.
    EndAfterHandOver(extension, dialog, S_OK);
    return TRUE;
}

// The settings combos report to the panel; should one report here, the
// pictures follow as the panel's own handler sets them.
void OnSettingsCombo(CQRL_ScanDS* extension, HWND dialog, int id, HWND combo) {
    HWND panel = combo ? GetParent(combo) : nullptr;
    std::wstring text;
    const int selection = panel ? static_cast<int>(SendDlgItemMessageW(panel, id, CB_GETCURSEL, 0, 0)) : CB_ERR;
    if (selection != CB_ERR && GetComboItemText(extension, panel, id, selection, text) != CB_ERR) {
        switch (id) {
        case IDC_PAPER_COMBO:
            SetPaperIcon(extension, panel, text);
            break;
        case IDC_SIDES_COMBO:
            SetSidesIcon(extension, panel, text);
            break;
        case IDC_RESOLUTION_COMBO:
            SetResolutionIcon(extension, panel, text);
            break;
        default:
            SetColorModeIcon(extension, panel, text);
            break;
        }
    }
    if (id != IDC_PAPER_COMBO)
        SendMessageW(GetParent(dialog), SM_QRL_SETTINGSCHANGEDMSG, reinterpret_cast<WPARAM>(dialog), 0);
}

INT_PTR OnCommand(CQRL_ScanDS* extension, HWND dialog, WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    switch (id) {
    case IDC_SCAN_BUTTON:
        OnScanCommand(extension, dialog);
        break;
    case IDC_SHOW_PAGES_BUTTON:
        OnShowPagesCommand(extension, dialog);
        break;
    case IDCANCEL:
        // Escape during a job is the way out of a job that does not end.
        if (extension->m_scanner->IsJobRunning()) OnClose(extension, dialog);
        break;
    case IDC_ABOUT_BUTTON:
    case IDM_SCAN_DIALOG_ABOUT:
        ShowAboutDialog(extension, dialog);
        break;
    case IDC_PAPER_COMBO:
    case IDC_SIDES_COMBO:
    case IDC_RESOLUTION_COMBO:
    case IDC_COLOR_COMBO:
        if (HIWORD(wParam) == CBN_SELENDOK) OnSettingsCombo(extension, dialog, id, reinterpret_cast<HWND>(lParam));
        break;
    default:
        break;
    }
    return TRUE;
}

INT_PTR OnSetCursor(CQRL_ScanDS* extension, HWND dialog) {
    if (!extension->m_scanRunning || !extension->m_hBusyCursor) return FALSE;
    SetCursor(extension->m_hBusyCursor);
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
    return TRUE;
}

}  // namespace

bool MayCloseWithHeldPages(CQRL_ScanDS* extension, HWND dialog) {
    return extension->m_scannedImages.empty() ||
           MessageBoxW(dialog, LoadLanguageString(kStrCloseQuestion).c_str(),
                       LoadLanguageString(kStrCloseCaption).c_str(), MB_YESNO) != IDNO;
}

void EndScanDialog(HWND dialog, INT_PTR result) {
    if (g_dialogEnding) return;
    g_dialogEnding = true;
    if (g_scanExtension && g_scanExtension->m_dialogEndingEvent) SetEvent(g_scanExtension->m_dialogEndingEvent);
    EndDialog(dialog, result);
}

bool IsScanDialogEnding() { return g_dialogEnding; }

void ResetScanDialogEnding() {
    g_dialogEnding = false;
    if (g_scanExtension && g_scanExtension->m_dialogEndingEvent) ResetEvent(g_scanExtension->m_dialogEndingEvent);
}

bool CanScan(const CQRL_ScanDS* extension) {
    return extension && extension->m_startCompleted && !g_dialogEnding && extension->m_deviceClient &&
           extension->m_uiManager;
}

void StopSessionNow(CQRL_ScanDS* extension) {
    extension->m_sessionStopping = 1;
    extension->m_scanner->StopScanner();
}

void EnableScanButton(CQRL_ScanDS* extension, HWND dialog) {
    // A second job must not start while the first goes on (after a jam, say):
    // the first one's later pages would be dropped.
    if (!CanScan(extension) || extension->m_scanner->IsJobRunning()) return;
    extension->m_scanRunning = 0;
    EnableWindow(GetDlgItem(dialog, IDC_SCAN_BUTTON), TRUE);
}

void ShowReadyState(CQRL_ScanDS* extension, HWND dialog) {
    const bool held = !extension->m_scannedImages.empty();
    HWND showPages = GetDlgItem(dialog, IDC_SHOW_PAGES_BUTTON);
    if (held) EnableWindow(showPages, TRUE);
    ShowWindow(showPages, held ? SW_SHOW : SW_HIDE);
    SetDlgItemTextW(dialog, IDC_SCAN_BUTTON, LoadLanguageString(held ? kStrScanMoreLabel : kStrScanLabel).c_str());
}

INT_PTR CALLBACK ScanDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return RunDialogStart(dialog, reinterpret_cast<ScanDialogParams*>(lParam));
    CQRL_ScanDS* extension = g_scanExtension;
    if (!extension) return FALSE;
    switch (message) {
    case WM_COMMAND:
        return OnCommand(extension, dialog, wParam, lParam);
    case WM_CLOSE:
        return OnClose(extension, dialog);
    case WM_CTLCOLORDLG:
        if (!g_dialogBrush) g_dialogBrush = CreateSolidBrush(kScanDialogsBackground);
        return reinterpret_cast<INT_PTR>(g_dialogBrush);
    case WM_SETCURSOR:
        return OnSetCursor(extension, dialog);
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item && item->CtlID == IDC_PRESET_COMBO) DrawPresetComboItem(extension, *item);
        return TRUE;
    }
    case WM_MEASUREITEM:
        return FALSE;
    case SM_QRL_ENABLESCANMSG:
        // The object is the open dialog's own, never one named by the sender.
        EnableScanButton(extension, extension->m_hMainDialog.load());
        return TRUE;
    case SM_QRL_SESSIONNOTIFYMSG:
        OnSessionMessage(extension, dialog, static_cast<unsigned>(wParam));
        return TRUE;
    case WM_DESTROY:
        if (g_dialogBrush) DeleteObject(g_dialogBrush);
        g_dialogBrush = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}
