// What the scanner's WIA driver does with a scanned file before it hands it
// to the application: the first frame decoded with WIC and encoded as TIFF.
#pragma once

#include <windows.h>

#include <string>

struct TiffConversion {
    HRESULT result = E_FAIL;  // of the first failing WIC call; S_OK when converted
    UINT width = 0;
    UINT height = 0;
    std::string tiff;  // the TIFF file's bytes when converted
};

// The caller's thread must have COM initialised.
TiffConversion ConvertToTiff(const std::string& imageBytes);
