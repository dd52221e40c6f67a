// The settings panel's dialog procedure: its change handlers, its white
// drawing and the theme change. The start is in SettingsPanelStart.cpp.
#include "SettingsPanel.h"

#include "DeviceBase.h"
#include "DeviceSelection.h"
#include "DialogLaunchers.h"
#include "LanguageText.h"
#include "Pictures.h"
#include "ComboItems.h"
#include "PresetCombo.h"
#include "ScanDialogParams.h"
#include "ScanExtension.h"
#include "SettingsDialogIds.h"
#include "SettingsPanelStart.h"
#include "ThemedCombo.h"

namespace {

// One panel exists at a time: its parameter block and extension object.
ScanDialogParams* g_panelParams = nullptr;
// Set in WM_INITDIALOG and cleared in WM_DESTROY. Messages that arrive outside that span find it
// null and go to default handling.
CQRL_ScanDS* g_panelExtension = nullptr;
// Created on first use and kept when the panel closes, so the next panel uses the same brush.
HBRUSH g_whiteBrush = nullptr;

const int kWhiteLabels[] = {IDC_PRESET_LABEL, IDC_PAPER_LABEL,    IDC_SIDES_LABEL,   IDC_RESOLUTION_LABEL,
                            IDC_COLOR_LABEL,  IDC_ADVANCED_LABEL, IDC_TRANSFER_LABEL};
const wchar_t kThemeClass[] = L"COMBOBOX";

HBRUSH WhiteBrush() {
    if (!g_whiteBrush) g_whiteBrush = CreateSolidBrush(kPanelBackground);
    return g_whiteBrush;
}

void OnResolutionChosen(CQRL_ScanDS* extension, HWND panel) {
    std::wstring text;
    if (!GetSelectedComboText(panel, IDC_RESOLUTION_COMBO, text)) return;
    SetResolutionIcon(extension, panel, text);
    Device device = CurrentDeviceCopy(extension);
    if (extension->m_deviceBase)
        extension->m_deviceBase->InitializeDevBasedata(extension->m_snmpManager.get(), &device);
    ApplySpecialModelRule(extension, panel, device, text);
}

void OnCapabilityCommand(CQRL_ScanDS* extension, HWND panel, int id) {
    std::wstring text;
    switch (id) {
    case IDC_PAPER_COMBO:
        if (GetSelectedComboText(panel, id, text)) SetPaperIcon(extension, panel, text);
        break;
    case IDC_SIDES_COMBO:
        if (GetSelectedComboText(panel, id, text)) SetSidesIcon(extension, panel, text);
        break;
    case IDC_COLOR_COMBO:
        if (GetSelectedComboText(panel, id, text)) SetColorModeIcon(extension, panel, text);
        break;
    case IDC_RESOLUTION_COMBO:
        OnResolutionChosen(extension, panel);
        break;
    default:
        break;
    }
}

void OnTransferModeChanged(CQRL_ScanDS* extension, HWND panel) {
    // Position decides, not text: item 0 is review mode. Any other index counts as direct, and so
    // does CB_ERR when nothing is selected.
    const bool review = SendDlgItemMessageW(panel, IDC_TRANSFER_COMBO, CB_GETCURSEL, 0, 0) == 0;
    extension->m_reviewMode = review ? 1 : 0;
    SetPicture(extension, panel, IDC_TRANSFER_PICTURE, review ? IDB_TRANSFER_REVIEW : IDB_TRANSFER_DIRECT);
}

INT_PTR OnCommand(CQRL_ScanDS* extension, HWND panel, WPARAM wParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    switch (id) {
    case IDC_PAPER_COMBO:
    case IDC_SIDES_COMBO:
    case IDC_RESOLUTION_COMBO:
    case IDC_COLOR_COMBO:
        // Combos send these notifications for the user's choices, not for CB_SETCURSEL. Code that
        // selects an item itself, as ApplyDeviceDefaults does, must therefore set the picture too.
        if (code == CBN_SELENDOK) OnCapabilityCommand(extension, panel, id);
        return TRUE;
    case IDC_TRANSFER_COMBO:
        if (code == CBN_SELCHANGE) OnTransferModeChanged(extension, panel);
        return TRUE;
    case IDC_ADVANCED_BUTTON:
        ShowAdvancedSettingsDialog(extension, panel);
        return TRUE;
    case IDC_PRESET_COMBO:
        OnPresetComboCommand(extension, panel, code);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR OnColorStatic(HDC dc, HWND control) {
    const int id = GetDlgCtrlID(control);
    for (int label : kWhiteLabels) {
        if (label == id) {
            // The background colour fills behind the letters and the returned brush fills the rest
            // of the label; both use kPanelBackground, or the text would stand in a box of another
            // colour.
            SetBkColor(dc, kPanelBackground);
            return reinterpret_cast<INT_PTR>(WhiteBrush());
        }
    }
    // Zero leaves the control to the default colours.
    return 0;
}

void OnPaint(HWND panel) {
    PAINTSTRUCT paint;
    // BeginPaint and EndPaint must stay paired: they validate the update region, and without them
    // Windows would keep sending WM_PAINT.
    HDC dc = BeginPaint(panel, &paint);
    FillRect(dc, &paint.rcPaint, WhiteBrush());
    EndPaint(panel, &paint);
}

void OnThemeChanged(CQRL_ScanDS* extension, HWND panel) {
    if (extension->m_themeActive && extension->m_hTheme) {
        if (extension->m_themeFunctions.closeThemeData) extension->m_themeFunctions.closeThemeData(extension->m_hTheme);
        extension->m_hTheme = nullptr;
        if (extension->m_hThemeLibrary) FreeLibrary(extension->m_hThemeLibrary);
        extension->m_hThemeLibrary = nullptr;
        extension->m_themeFunctions = ThemeFunctions{};
        extension->m_themeActive = 0;
    }
    LoadThemeFunctions(extension);
    if (extension->m_themeActive && extension->m_themeFunctions.openThemeData) {
        extension->m_hTheme =
            extension->m_themeFunctions.openThemeData(GetDlgItem(panel, IDC_PRESET_COMBO), kThemeClass);
        extension->m_themeOpen = 1;
    }
}

}  // namespace

INT_PTR CALLBACK SettingsPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        g_panelParams = reinterpret_cast<ScanDialogParams*>(lParam);
        g_panelExtension = g_panelParams ? g_panelParams->extension : nullptr;
        if (!g_panelExtension) return TRUE;
        StartSettingsPanel(g_panelExtension, panel, g_panelParams->dialogData);
        return TRUE;
    }
    CQRL_ScanDS* extension = g_panelExtension;
    if (!extension) return FALSE;
    switch (message) {
    case WM_COMMAND:
        return OnCommand(extension, panel, wParam);
    case WM_DRAWITEM:
        if (wParam == IDC_PRESET_COMBO) {
            DrawPresetComboItem(extension, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        }
        return FALSE;
    case WM_CTLCOLORSTATIC:
        return OnColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_PAINT:
        OnPaint(panel);
        return TRUE;
    case WM_THEMECHANGED:
        OnThemeChanged(extension, panel);
        return 0;
    case WM_DESTROY:
        ReleasePresetComboResources(panel);
        if (extension->m_hSettingsPanel == panel) extension->m_hSettingsPanel = nullptr;
        g_panelExtension = nullptr;
        g_panelParams = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}
