// The screen copied with BitBlt into a 32-bit DIB and written as PNG by WIC.
#include "Screenshot.h"

#include <windows.h>
#include <wincodec.h>

#include "TestImages.h"

bool SaveScreenshot(const std::wstring& path) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP copy = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(screen);
    bool saved = false;
    if (copy && dc) {
        HGDIOBJ previous = SelectObject(dc, copy);
        BitBlt(dc, 0, 0, width, height, screen, 0, 0, SRCCOPY);
        SelectObject(dc, previous);
        GdiFlush();
        saved = WritePixelsAsImage(path, GUID_ContainerFormatPng, static_cast<UINT>(width), static_cast<UINT>(height),
                                   GUID_WICPixelFormat32bppBGR, static_cast<UINT>(width) * 4, static_cast<BYTE*>(bits));
    }
    if (dc) DeleteDC(dc);
    if (copy) DeleteObject(copy);
    ReleaseDC(nullptr, screen);
    return saved;
}
