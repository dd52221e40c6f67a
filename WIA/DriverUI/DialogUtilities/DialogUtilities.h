// Small helpers that the scan dialogs share: placing a window, tooltips, the
// extension object a dialog works for, and the resource module's PNG
// pictures as bitmaps and icons.
#pragma once

#include <windows.h>

class CQRL_ScanDS;

// The background every scan dialog paints itself in (one brush per dialog).
constexpr COLORREF kScanDialogsBackground = RGB(26, 111, 197);

// Moves window to the middle of the desktop, without resizing, to the top of
// the z-order. The extension object is not used.
void CenterOnScreen(CQRL_ScanDS* extension, HWND window);

// Gives control id of dialog a tooltip of its own showing text. FALSE for id
// 0, no dialog, no text, or a control the dialog lacks. The tooltip window is
// owned by the dialog and goes with it. The extension object is not used.
BOOL AddToolTip(CQRL_ScanDS* extension, int id, HWND dialog, const wchar_t* text);

// The extension object a dialog was opened for, kept on the dialog window:
// its procedure gets it only with WM_INITDIALOG. Keep it there, forget it on
// WM_DESTROY; DialogExtension is null before, after, and on other windows.
void KeepDialogExtension(HWND dialog, CQRL_ScanDS* extension);
CQRL_ScanDS* DialogExtension(HWND dialog);
void ForgetDialogExtension(HWND dialog);

// Resource type of the pictures in the resource module.
constexpr wchar_t kPngResourceType[] = L"PNG";
// Colour put under transparent pixels of a bitmap: opaque white (ARGB).
constexpr DWORD kPngBackgroundArgb = 0xFFFFFFFF;

// PNG resource id of the resource module as a bitmap (white under transparent
// pixels) or an icon that the caller owns. 1 when the handle was made; 0 when
// the resource is missing, empty or cannot be decoded, and then the out
// handle keeps its value. The extension object is not used.
int LoadPngResource(CQRL_ScanDS* extension, HBITMAP& bitmap, UINT id);
int LoadPngResource(CQRL_ScanDS* extension, HICON& icon, UINT id);
