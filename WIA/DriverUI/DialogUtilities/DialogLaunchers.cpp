// Launchers of the modal sub-dialogs of the scan dialogs.
#include "DialogLaunchers.h"

#include "AdvancedSettingsDialog.h"
#include "PreviewDialog.h"
#include "ResourceIds.h"
#include "ResourceModules.h"
#include "ScanExtension.h"

BOOL ShowAdvancedSettingsDialog(CQRL_ScanDS* extension, HWND owner) {
    extension->m_lastDialogResult =
        DialogBoxParamW(g_hResourceModule, MAKEINTRESOURCEW(IDD_ADVANCED_SETTINGS), owner, AdvancedSettingsProc,
                        reinterpret_cast<LPARAM>(extension));
    if (HWND main = extension->m_hMainDialog.load()) ShowWindow(main, SW_SHOWNORMAL);
    return TRUE;
}

INT_PTR ShowPreviewDialog(CQRL_ScanDS* extension, HWND owner) {
    return DialogBoxParamW(g_hResourceModule, MAKEINTRESOURCEW(IDD_PREVIEW), owner, PreviewDialogProc,
                           reinterpret_cast<LPARAM>(extension));
}
