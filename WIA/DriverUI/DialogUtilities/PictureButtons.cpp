// Icon buttons drawn by their own hand while disabled: the system's disabled
// look reduces a coloured picture to a grey outline (an empty circle, an
// empty square), though the button only waits for the job to end.
#include "PictureButtons.h"

#include <commctrl.h>

namespace {

// Subclass id of the picture keeping (one per button).
constexpr UINT_PTR kPictureSubclassId = 0x5049;

SIZE IconSize(HICON icon) {
    SIZE size = {GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
    ICONINFO info = {};
    if (!GetIconInfo(icon, &info)) return size;
    BITMAP facts = {};
    if (info.hbmColor && GetObjectW(info.hbmColor, sizeof(facts), &facts)) {
        size = {facts.bmWidth, facts.bmHeight};
    } else if (info.hbmMask && GetObjectW(info.hbmMask, sizeof(facts), &facts)) {
        size = {facts.bmWidth, facts.bmHeight / 2};  // a monochrome icon: mask and picture in one
    }
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return size;
}

// The button's face as it stands, not pressed, with its picture in the
// middle, as the enabled button shows it.
void PaintDisabled(HWND button) {
    PAINTSTRUCT paint = {};
    HDC dc = BeginPaint(button, &paint);
    RECT client = {};
    GetClientRect(button, &client);
    DrawFrameControl(dc, &client, DFC_BUTTON, DFCS_BUTTONPUSH);
    HICON icon = reinterpret_cast<HICON>(SendMessageW(button, BM_GETIMAGE, IMAGE_ICON, 0));
    if (icon) {
        const SIZE size = IconSize(icon);
        const int x = client.left + (client.right - client.left - size.cx) / 2;
        const int y = client.top + (client.bottom - client.top - size.cy) / 2;
        DrawIconEx(dc, x, y, icon, size.cx, size.cy, 0, nullptr, DI_NORMAL);
    }
    EndPaint(button, &paint);
}

LRESULT CALLBACK PictureButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    switch (message) {
    case WM_PAINT:
        if (!IsWindowEnabled(button) && GetUpdateRect(button, nullptr, FALSE)) {
            PaintDisabled(button);
            return 0;
        }
        break;
    case WM_ENABLE: {
        // Some button implementations draw the new state at once, outside
        // any paint: the picture is drawn again through the paint above.
        const LRESULT result = DefSubclassProc(button, message, wParam, lParam);
        InvalidateRect(button, nullptr, TRUE);
        return result;
    }
    case WM_NCDESTROY:
        RemoveWindowSubclass(button, PictureButtonProc, kPictureSubclassId);
        break;
    default:
        break;
    }
    return DefSubclassProc(button, message, wParam, lParam);
}

}  // namespace

void KeepPictureWhileDisabled(HWND button) {
    if (button) SetWindowSubclass(button, PictureButtonProc, kPictureSubclassId, 0);
}
