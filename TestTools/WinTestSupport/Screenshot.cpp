// The screen, or a part of it, copied with BitBlt into a 32-bit DIB and
// written as PNG by WIC.
#include "Screenshot.h"

#include <wincodec.h>

#include "TestImages.h"

namespace {

bool SaveScreenArea(const RECT& area, const std::wstring& path) {
    // The right and bottom edges are exclusive: left 10 and right 110 make 100 pixels, which is
    // 400 bytes a row at 4 bytes a pixel.
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return false;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP copy = CreateTopDownDib32(width, height, &bits);
    HDC dc = CreateCompatibleDC(screen);
    bool saved = false;
    if (copy && dc) {
        HGDIOBJ previous = SelectObject(dc, copy);
        BitBlt(dc, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
        // The bitmap is taken out of the DC first, because DeleteObject fails on one that is still
        // selected.
        SelectObject(dc, previous);
        // GDI may batch its drawing. The flush completes the copy before the pixels are read
        // straight from memory.
        GdiFlush();
        saved = WritePixelsAsImage(path, GUID_ContainerFormatPng, static_cast<UINT>(width), static_cast<UINT>(height),
                                   GUID_WICPixelFormat32bppBGR, static_cast<UINT>(width) * 4, static_cast<BYTE*>(bits));
    }
    if (dc) DeleteDC(dc);
    // The pixel memory belongs to the DIB section and goes with it, so this has to come after the
    // file is written.
    if (copy) DeleteObject(copy);
    ReleaseDC(nullptr, screen);
    return saved;
}

}  // namespace

// Returns copies of the pixels, so the result outlives the bitmap. Pixel (x, y) is at index y *
// width + x.
std::vector<uint32_t> WindowPixels(HWND window) {
    RECT area = {};
    if (!GetClientRect(window, &area)) return {};
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return {};
    void* bits = nullptr;
    // Read from the window itself, not from the screen: a window of another
    // test on the same display may lie over it.
    HDC source = GetDC(window);
    HBITMAP copy = CreateTopDownDib32(width, height, &bits);
    HDC dc = CreateCompatibleDC(source);
    std::vector<uint32_t> pixels;
    if (source && copy && dc) {
        HGDIOBJ previous = SelectObject(dc, copy);
        BitBlt(dc, 0, 0, width, height, source, 0, 0, SRCCOPY);
        SelectObject(dc, previous);
        GdiFlush();
        const auto* first = static_cast<const uint32_t*>(bits);
        pixels.assign(first, first + static_cast<size_t>(width) * static_cast<size_t>(height));
        // A 32-bit DIB has no defined use for its top byte. Clearing it lets two readings of the
        // same colour compare equal, for example 0xFF102030 and 0x00102030.
        for (uint32_t& pixel : pixels) pixel &= 0x00FFFFFF;
    }
    if (dc) DeleteDC(dc);
    if (copy) DeleteObject(copy);
    if (source) ReleaseDC(window, source);
    return pixels;
}

bool SaveScreenshot(const std::wstring& path) {
    const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return SaveScreenArea(screen, path);
}

bool SaveWindowScreenshot(HWND window, const std::wstring& path) {
    RECT area;
    // GetWindowRect gives screen coordinates, frame and title bar included, which is what a copy
    // from the screen DC needs. If it fails, area is not used.
    return GetWindowRect(window, &area) && SaveScreenArea(area, path);
}
