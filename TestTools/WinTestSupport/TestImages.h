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
