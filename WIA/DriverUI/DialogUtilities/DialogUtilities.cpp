// Small helpers that the scan dialogs share: window placement, tooltips and
// the extension object a dialog works for.
#include "DialogUtilities.h"

#include <commctrl.h>

#include "ResourceModules.h"

namespace {

const wchar_t kDialogExtensionProp[] = L"KelvoDialogExtension";

}  // namespace

void KeepDialogExtension(HWND dialog, CQRL_ScanDS* extension) { SetPropW(dialog, kDialogExtensionProp, extension); }

CQRL_ScanDS* DialogExtension(HWND dialog) { return static_cast<CQRL_ScanDS*>(GetPropW(dialog, kDialogExtensionProp)); }

void ForgetDialogExtension(HWND dialog) { RemovePropW(dialog, kDialogExtensionProp); }

void CenterOnScreen(CQRL_ScanDS*, HWND window) {
    RECT desktop = {};
    RECT own = {};
    GetWindowRect(GetDesktopWindow(), &desktop);
    GetWindowRect(window, &own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    // Integer division rounds towards zero, also for a window wider than the desktop.
    const int x = desktop.left + (desktop.right - desktop.left - width) / 2;
    const int y = desktop.top + (desktop.bottom - desktop.top - height) / 2;
    SetWindowPos(window, HWND_TOP, x, y, 0, 0, SWP_NOSIZE);
}

BOOL AddToolTip(CQRL_ScanDS*, int id, HWND dialog, const wchar_t* text) {
    if (id == 0 || !dialog || !text) return FALSE;
    HWND control = GetDlgItem(dialog, id);
    // Without the control there is nothing to hover: make no tooltip window.
    if (!control) return FALSE;
    HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr, g_hResourceModule, nullptr);
    if (!tip) return FALSE;

    TTTOOLINFOW tool = {};
    // The second layout is the one every comctl32 version understands.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = dialog;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = const_cast<wchar_t*>(text);
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    return TRUE;
}
