// Launchers of the modal sub-dialogs.
#include "DialogLaunchers.h"

#include "AdvancedSettingsDialog.h"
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
