// One-colour image files for Windows tests (scanned pages, thumbnails),
// written through WIC in any container it encodes.
#pragma once

#include <windows.h>

#include <string>

struct TestColour {
    BYTE blue, green, red;
};

// Writes a width x height picture of colour at dpi into path. True when written.
bool WriteTestImage(const std::wstring& path, const GUID& container, UINT width, UINT height, TestColour colour,
                    double dpi = 300.0);

// Writes rows of pixels (pixelFormat, stride bytes a row) as an image file in
// container. True when written.
bool WritePixelsAsImage(const std::wstring& path, const GUID& container, UINT width, UINT height,
                        const GUID& pixelFormat, UINT stride, BYTE* pixels, double dpi = 96.0);

// A top-down 32-bit DIB section (rows as WIC writes them); its pixels in *bits.
HBITMAP CreateTopDownDib32(int width, int height, void** bits);
