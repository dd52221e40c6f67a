// Launchers of the modal sub-dialogs of the scan dialog.
#include "DialogLaunchers.h"

#include "PreviewDialog.h"
#include "ResourceIds.h"
#include "ResourceModules.h"

INT_PTR ShowPreviewDialog(CQRL_ScanDS* extension, HWND owner) {
    return DialogBoxParamW(g_hResourceModule, MAKEINTRESOURCEW(IDD_PREVIEW), owner, PreviewDialogProc,
                           reinterpret_cast<LPARAM>(extension));
}
