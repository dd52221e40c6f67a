// Launchers of the modal sub-dialogs of the scan dialogs.
#include "DialogLaunchers.h"

#include "AdvancedSettingsDialog.h"
#include "PresetNameDialogs.h"
#include "PreviewDialog.h"
#include "ResourceIds.h"
#include "ResourceModules.h"
#include "ScanExtension.h"

namespace {

// Every launcher: a template of the resource module, modal over owner, with
// the extension object as its parameter.
INT_PTR RunModal(UINT templateId, DLGPROC procedure, CQRL_ScanDS* extension, HWND owner) {
    return DialogBoxParamW(g_hResourceModule, MAKEINTRESOURCEW(templateId), owner, procedure,
                           reinterpret_cast<LPARAM>(extension));
}

}  // namespace

BOOL ShowAdvancedSettingsDialog(CQRL_ScanDS* extension, HWND owner) {
    extension->m_lastDialogResult = RunModal(IDD_ADVANCED_SETTINGS, AdvancedSettingsProc, extension, owner);
    if (HWND main = extension->m_hMainDialog.load()) ShowWindow(main, SW_SHOWNORMAL);
    return TRUE;
}

INT_PTR ShowPreviewDialog(CQRL_ScanDS* extension, HWND owner) {
    return RunModal(IDD_PREVIEW, PreviewDialogProc, extension, owner);
}

INT_PTR ShowPresetRenameDialog(CQRL_ScanDS* extension, HWND owner) {
    return RunModal(IDD_PRESET_RENAME, PresetRenameProc, extension, owner);
}

INT_PTR ShowPresetSaveDialog(CQRL_ScanDS* extension, HWND owner) {
    return RunModal(IDD_PRESET_SAVE, PresetSaveProc, extension, owner);
}
