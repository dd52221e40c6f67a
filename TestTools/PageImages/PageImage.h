// Page images of the test tools: a scanned page as pixels, drawn by the
// simulated device and read back by the checker of delivered TIFF files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pages {

enum class ColorKind { Color, Gray, BlackAndWhite };

// What a job ticket asks of a page, in device terms.
struct PageFormat {
    int widthPixels = 0;
    int heightPixels = 0;
    int dpiX = 0;
    int dpiY = 0;
    ColorKind color = ColorKind::Color;
    std::string paperName;  // for the page's own text ("ISO_A4SEF")
};

// Pixels top row first, `components` bytes per pixel (3: RGB, 1: grey).
struct Pixels {
    int width = 0;
    int height = 0;
    int components = 0;
    std::vector<uint8_t> bytes;

    uint8_t* Row(int y) { return bytes.data() + static_cast<size_t>(y) * width * components; }
    const uint8_t* Row(int y) const { return bytes.data() + static_cast<size_t>(y) * width * components; }
};

// What a page says besides its number.
struct PageText {
    int pageNumber = 1;
    int pageCount = 1;
    std::string jobName;
};

// A white sheet with the page number large, the job's name and a few lines
// of text, in the format's size and colour kind. Throws std::runtime_error
// when the fonts cannot be loaded.
Pixels DrawPage(const PageFormat& format, const PageText& text);

// JPEG (JFIF with the format's density in dots per inch).
std::string EncodeJpeg(const Pixels& pixels, int dpiX, int dpiY);
// False (with the decoder's message in error) for data that is no JPEG.
bool DecodeJpeg(const std::string& bytes, Pixels& pixels, std::string& error);

}  // namespace pages
