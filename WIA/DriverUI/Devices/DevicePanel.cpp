// Device panel: filled once when it is created from the device that is
// current then; it owns its background brush and the picture it shows.
#include "DevicePanel.h"

#include <objidl.h>  // before GDI+, which needs it and the lean Windows headers leave out
#include <gdiplus.h>

#include <cwctype>
#include <string>

#include "DeviceText.h"
#include "ResourceIds.h"
#include "ScanDialogParams.h"
#include "ScanExtension.h"

namespace {

// The picture goes on an opaque white background.
constexpr Gdiplus::ARGB kPictureBackground = 0xFFFFFFFF;

// One scan dialog per process, so one panel.
HBRUSH g_panelBrush = nullptr;
HBITMAP g_panelPicture = nullptr;

std::wstring UpperCase(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// The picture file as a bitmap; null when it cannot be loaded or converted.
HBITMAP LoadPicture(const std::wstring& path) {
    if (path.empty()) return nullptr;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return nullptr;
    HBITMAP bitmap = nullptr;
    Gdiplus::GpBitmap* image = nullptr;
    if (Gdiplus::DllExports::GdipCreateBitmapFromFile(path.c_str(), &image) == Gdiplus::Ok) {
        if (Gdiplus::DllExports::GdipCreateHBITMAPFromBitmap(image, &bitmap, kPictureBackground) != Gdiplus::Ok)
            bitmap = nullptr;
        Gdiplus::DllExports::GdipDisposeImage(image);
    }
    Gdiplus::GdiplusShutdown(token);
    return bitmap;
}

// Puts bitmap into the picture control. What the control hands back is the
// bitmap it showed, or a copy it made of ours; it is deleted here unless it
// is the panel's own, which ReleasePanel deletes, once.
void SetPicture(HWND panel, HBITMAP bitmap) {
    const HBITMAP previous = reinterpret_cast<HBITMAP>(
        SendDlgItemMessageW(panel, IDC_DEVICE_PICTURE, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    if (previous && previous != bitmap && previous != g_panelPicture) DeleteObject(previous);
}

void FillPanel(HWND panel, CQRL_ScanDS* extension) {
    Device current;
    if (extension->m_deviceBase) extension->PickCurrentDevice(extension->m_deviceBase->m_deviceList, current);
    const std::wstring lookup = current.isUsb ? UpperCase(current.usbHardwareId) : WidenBytes(current.modelTail);
    const std::wstring line = current.isUsb ? current.name : WidenBytes(current.modelHead);
    const std::wstring model = extension->GetModelFromHardwareId(lookup);
    SetDlgItemTextW(panel, IDC_DEVICE_MODEL_NAME, model.c_str());
    SetDlgItemTextW(panel, IDC_DEVICE_LINE, line.c_str());
    g_panelPicture = LoadPicture(extension->GetPrinterMimicPath(model));
    if (g_panelPicture) SetPicture(panel, g_panelPicture);
}

void ReleasePanel(HWND panel) {
    SetPicture(panel, nullptr);
    if (g_panelPicture) DeleteObject(g_panelPicture);
    g_panelPicture = nullptr;
    if (g_panelBrush) DeleteObject(g_panelBrush);
    g_panelBrush = nullptr;
}

}  // namespace

INT_PTR CALLBACK DevicePanelProc(HWND panel, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        const auto* params = reinterpret_cast<const ScanDialogParams*>(lParam);
        if (!params || !params->extension) return FALSE;
        params->extension->m_hDevicePanel = panel;
        if (!g_panelBrush) g_panelBrush = CreateSolidBrush(kDevicePanelBackground);
        FillPanel(panel, params->extension);
        return FALSE;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(panel, &paint);
        if (g_panelBrush) FillRect(dc, &paint.rcPaint, g_panelBrush);
        EndPaint(panel, &paint);
        return 0;
    }
    case WM_DESTROY:
        ReleasePanel(panel);
        return FALSE;
    default:
        return FALSE;
    }
}
