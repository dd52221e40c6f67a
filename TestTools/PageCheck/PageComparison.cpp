// Decoding both sides independently of the Windows codecs that made the
// TIFF: libtiff for the delivered file, libjpeg for the device's page.
#include "PageComparison.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <tiffio.h>

namespace pagecheck {

namespace {

// libtiff passes no pointer of the caller's to its error handler, so the text travels through this
// global. A later message replaces an earlier one, and ReadTiff clears it before each file.
std::string g_tiffMessage;

// `module` can be null, hence the fallback name. vsnprintf cuts the text at 511 characters plus
// the terminator.
void KeepTiffMessage(const char* module, const char* format, va_list arguments) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    g_tiffMessage = std::string(module ? module : "libtiff") + ": " + text;
}

// False means only that the file could not be opened. An empty file gives true with empty `bytes`.
bool ReadWholeFile(const std::string& path, std::string& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream text;
    text << file.rdbuf();
    bytes = text.str();
    return true;
}

// A grey image answers its single byte for any channel, which lets a one-component JPEG be
// compared with the RGB that ReadTiff makes. Pixel 5, channel 2 is byte 17 of an RGB image and
// byte 5 of a grey one.
uint8_t Channel(const pages::Pixels& pixels, size_t pixel, int channel) {
    return pixels.bytes[pixel * pixels.components + (pixels.components == 1 ? 0 : channel)];
}

const char* KindOf(const pages::Pixels& pixels, bool grey) {
    return pixels.components == 1 || grey ? "grey" : "colour";
}

// A colour image whose three channels agree everywhere is a grey page.
bool AllGrey(const pages::Pixels& pixels) {
    // With any component count but 3 the loop does not run and the answer is true.
    for (size_t i = 0; pixels.components == 3 && i + 2 < pixels.bytes.size(); i += 3)
        if (pixels.bytes[i] != pixels.bytes[i + 1] || pixels.bytes[i] != pixels.bytes[i + 2]) return false;
    return true;
}

std::string Size(const pages::Pixels& pixels) {
    return std::to_string(pixels.width) + " x " + std::to_string(pixels.height) + " pixels";
}

}  // namespace

Difference Compare(const pages::Pixels& a, const pages::Pixels& b) {
    Difference difference;
    difference.sameSize = a.width == b.width && a.height == b.height;
    // The figures stay at 0 here, which would pass both limits, so Same() has to ask for
    // `sameSize` as well.
    if (!difference.sameSize) return difference;
    const size_t count = static_cast<size_t>(a.width) * a.height;
    double sum = 0;
    size_t farOff = 0;
    for (size_t pixel = 0; pixel < count; ++pixel) {
        for (int channel = 0; channel < 3; ++channel) {
            const int delta = std::abs(Channel(a, pixel, channel) - Channel(b, pixel, channel));
            sum += delta;
            // The comparison adds 0 or 1: a delta of 64 is not yet far off, 65 is.
            farOff += delta > kFarOffDifference;
            if (delta > difference.largest) difference.largest = delta;
        }
    }
    // Both shares are per channel, not per pixel. A 170 x 240 page has 122400 channels, so at a
    // limit of 0.0005 up to 61 may be far off and 62 are too many.
    difference.mean = count ? sum / (3.0 * count) : 0.0;
    difference.farOff = count ? static_cast<double>(farOff) / (3.0 * count) : 0.0;
    return difference;
}

bool ReadTiff(const std::string& path, pages::Pixels& pixels, std::string& error) {
    // Both handlers are process-wide and stay installed after the return.
    TIFFSetErrorHandler(KeepTiffMessage);
    TIFFSetWarningHandler(nullptr);
    g_tiffMessage.clear();
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff) {
        error = g_tiffMessage.empty() ? "cannot be opened" : g_tiffMessage;
        return false;
    }
    uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    // A tag that is not there leaves its 0, so the raster is empty and the test below skips the
    // read.
    std::vector<uint32_t> raster(static_cast<size_t>(width) * height);
    // Top-left orientation gives the rows from the top down, the order the JPEG decoder uses. The
    // final 0 tells libtiff to go on after a decoding error and deliver what it can.
    const bool read =
        width && height && TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 0);
    TIFFClose(tiff);
    if (!read) {
        error = g_tiffMessage.empty() ? "its image cannot be read" : g_tiffMessage;
        return false;
    }
    // `pixels` is touched only from here on, so a failed read leaves the caller's image as it was.
    pixels.width = static_cast<int>(width);
    pixels.height = static_cast<int>(height);
    pixels.components = 3;
    pixels.bytes.resize(raster.size() * 3);
    for (size_t i = 0; i < raster.size(); ++i) {
        pixels.bytes[i * 3] = static_cast<uint8_t>(TIFFGetR(raster[i]));
        pixels.bytes[i * 3 + 1] = static_cast<uint8_t>(TIFFGetG(raster[i]));
        pixels.bytes[i * 3 + 2] = static_cast<uint8_t>(TIFFGetB(raster[i]));
    }
    return true;
}

std::string DescribeDelivered(const std::string& deliveredPath, const std::vector<std::string>& devicePagePaths,
                              bool& matched) {
    matched = false;
    pages::Pixels tiff;
    std::string tiffError;
    const bool isTiff = ReadTiff(deliveredPath, tiff, tiffError);
    // Its bytes count only when it is no TIFF: a TIFF is compared by its pixels.
    std::string delivered;
    if (!isTiff && !ReadWholeFile(deliveredPath, delivered)) return "cannot be read; matches no device page";
    std::string closest;
    for (size_t i = 0; i < devicePagePaths.size(); ++i) {
        const std::string pageName = "device page " + std::to_string(i + 1);
        std::string page;
        // A page that cannot be read is passed over but keeps its number: page 2 is still "device
        // page 2" when page 1 is missing.
        if (!ReadWholeFile(devicePagePaths[i], page)) continue;
        if (!isTiff) {
            if (page == delivered) {
                matched = true;
                return "no TIFF image (" + tiffError + "), the same bytes as the device's page = " + pageName;
            }
            continue;
        }
        pages::Pixels jpeg;
        std::string jpegError;
        if (!pages::DecodeJpeg(page, jpeg, jpegError)) continue;
        const Difference difference = Compare(tiff, jpeg);
        char figures[160];
        std::snprintf(figures, sizeof figures, "mean difference %.2f of 255, %.3f%% far off, largest %d",
                      difference.mean, difference.farOff * 100, difference.largest);
        if (difference.Same()) {
            matched = true;
            return "TIFF image of " + Size(tiff) + ", " + KindOf(jpeg, AllGrey(tiff)) +
                   ", the same pixels as the device's page within decoder rounding (" + figures + ") = " + pageName;
        }
        // Only the first decoded page that differs is described; later ones do not replace it.
        if (closest.empty())
            closest = difference.sameSize ? pageName + " differs: " + figures : pageName + " is " + Size(jpeg);
    }
    if (!isTiff) return "no TIFF image (" + tiffError + "); matches no device page";
    return "TIFF image of " + Size(tiff) + (closest.empty() ? "" : " (" + closest + ")") + "; matches no device page";
}

}  // namespace pagecheck
