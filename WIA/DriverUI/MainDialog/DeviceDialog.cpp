// IWiaUIExtension2::DeviceDialog: the main scan dialog run modally for the
// WIA caller, its end turned into the caller's result; and the selection of
// a preset in the settings panel.
#include <string>

#include "ComboItems.h"
#include "MainDialogSteps.h"
#include "ResourceIds.h"
#include "ResourceModules.h"
#include "ScanDialog.h"
#include "ScanExtension.h"
#include "SettingsDialogIds.h"
#include "UIManager.h"
#include "WiaTransfer.h"

namespace {

const wchar_t kPresetExtension[] = L".xml";

HRESULT DialogResult(INT_PTR result, DWORD error, HRESULT failure) {
    switch (result) {
    case kScanDialogDelivered:
        return S_OK;
    case kScanDialogClosed:
        return S_FALSE;
    case kScanDialogFailed:
        return FAILED(failure) ? failure : E_FAIL;
    default:
        // No dialog (a missing resource module): the caller got nothing.
        return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
    }
}

}  // namespace

STDMETHODIMP CQRL_ScanDS::DeviceDialog(PDEVICEDIALOGDATA2 dialogData) {
    if (!dialogData) return E_INVALIDARG;
    // The caller's name for its pages must name files in its own folder;
    // anything else is refused before the user scans for nothing.
    if (!IsPlainFileName(dialogData->bstrFilename)) return E_INVALIDARG;
    // The transfer adds each page to these: they start empty whatever the
    // caller's structure held.
    dialogData->lNumFiles = 0;
    dialogData->pbstrFilePaths = nullptr;
    dialogData->pWiaItem = nullptr;
    if (!g_hLanguageModule) LoadResourceModules();
    ScanDialogParams params{dialogData, this};
    m_dialogFailure = S_OK;
    const INT_PTR result = DialogBoxParamW(g_hResourceModule, MAKEINTRESOURCEW(IDD_SCAN_DIALOG), dialogData->hwndParent,
                                           ScanDialogProc, reinterpret_cast<LPARAM>(&params));
    const DWORD error = result == -1 ? GetLastError() : 0;
    // Every way out stops the session; the block it was given goes now.
    StopSessionNow(this);
    m_hMainDialog = nullptr;
    g_scanDialogParams = nullptr;
    g_scanExtension = nullptr;
    return DialogResult(result, error, m_dialogFailure);
}

void CQRL_ScanDS::SelectPresetInPanel(HWND panel, const std::wstring& presetFile, CQRL_ScanDS* extension) {
    if (!extension || !extension->m_uiManager) return;
    extension->m_uiManager->SetSelectedItem(presetFile);
    const KelvoScanUIData& preset = extension->m_uiManager->GetSelectedItem();
    const std::pair<int, const std::wstring*> shown[] = {{IDC_PAPER_COMBO, &preset.mediaSizeDisplay},
                                                         {IDC_SIDES_COMBO, &preset.sidesDisplay},
                                                         {IDC_RESOLUTION_COMBO, &preset.resolutionDisplay},
                                                         {IDC_COLOR_COMBO, &preset.colorModeDisplay}};
    for (const auto& control : shown) {
        const int index = FindIndentedComboItem(extension, panel, control.first, 0, *control.second);
        SendDlgItemMessageW(panel, control.first, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    std::wstring name = presetFile;
    const size_t extensionLength = wcslen(kPresetExtension);
    if (name.size() >= extensionLength && _wcsicmp(name.c_str() + name.size() - extensionLength, kPresetExtension) == 0)
        name.resize(name.size() - extensionLength);
    const LRESULT item = SendDlgItemMessageW(panel, IDC_PRESET_COMBO, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(name.c_str()));
    if (item != CB_ERR) SendDlgItemMessageW(panel, IDC_PRESET_COMBO, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
}
