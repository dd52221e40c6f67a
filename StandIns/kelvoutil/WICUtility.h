// Stand-in of the utilities module's image converter (Windows tree): scales
// a scanned image file in place through the Windows Imaging Component.
#pragma once

#include <string>

class WICUtility {
public:
    WICUtility() = default;

    // Enlarges the image at imagePath (ANSI code page) by factor in both
    // directions, keeping its file format and raising its resolution to
    // match. False, with the file as it was, when it cannot be converted.
    bool ConvertImage(const std::string& imagePath, int factor);
};
