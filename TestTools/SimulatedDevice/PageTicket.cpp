// Job ticket values in device terms. Paper names are the ticket's media size
// types; "SEF" (short edge first) gives an upright page, "LEF" a wide one.
#include "PageTicket.h"

#include "RequestReader.h"

#include <cmath>
#include <cstdio>

namespace simdevice {

namespace {

constexpr int kDefaultDpi = 200;
constexpr int kMinDpi = 50;
constexpr int kMaxDpi = 1200;
const char* const kDefaultPaper = "ISO_A4SEF";
constexpr double kMillimetresPerInch = 25.4;

// Sizes are those of the upright sheet. PageFormatFromTicket swaps the two edges for a "LEF" type,
// so an entry must keep its short edge first.
struct Paper {
    const char* name;  // without the feed suffix
    double widthMm;    // the short edge
    double heightMm;
};

const Paper kPapers[] = {
    {"ISO_A3", 297, 420},
    {"ISO_A4", 210, 297},
    {"ISO_A5", 148, 210},
    {"JIS_B4", 257, 364},
    {"JIS_B5", 182, 257},
    {"NA_8.5x11", 215.9, 279.4},
    {"NA_8.5x14", 215.9, 355.6},
    {"NA_11x17", 279.4, 431.8},
    {"NA_215x315", 215, 315},
    {"ISO_C5_ENVELOPE_C5", 162, 229},
    {"NA-3.875X7.5-ENVELOPE-MONARCH", 98.4, 190.5},
    {"NA-NUMBER-10-ENVELOPE", 104.8, 241.3},
    {"ISO-DESIGNATED-LONG-ENVELOPE-DL", 110, 220},
};

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The paper of a media size type; false for "Mixed", "Auto" and unknown names.
bool FindPaper(const std::string& type, Paper& paper, bool& wide) {
    wide = EndsWith(type, "LEF");
    // Both suffixes are three characters long: "ISO_A4LEF" is looked up as "ISO_A4" with `wide`
    // true. A name without a suffix is looked up as it stands and counts as upright.
    const std::string bare = EndsWith(type, "SEF") || wide ? type.substr(0, type.size() - 3) : type;
    for (const Paper& known : kPapers) {
        if (bare == known.name) {
            paper = known;
            return true;
        }
    }
    return false;
}

// "300x300" (blanks allowed); false for anything else or out of range.
bool ParseResolution(const std::string& text, int& x, int& y) {
    // Catches text after the second number: "300x300dpi" fills three values and is refused, while
    // "300 x 300 " fills two and passes. The values are written before the range check, so they
    // can have changed even when the result is false.
    char rest = 0;
    if (std::sscanf(text.c_str(), " %d x %d %c", &x, &y, &rest) != 2) return false;
    return x >= kMinDpi && x <= kMaxDpi && y >= kMinDpi && y <= kMaxDpi;
}

pages::ColorKind ColorOf(const std::string& mode) {
    if (mode == "Grayscale") return pages::ColorKind::Gray;
    if (mode == "BlackAndWhite") return pages::ColorKind::BlackAndWhite;
    return pages::ColorKind::Color;  // FullColor, Auto, nothing said
}

// Rounds to the nearest pixel: 210 mm at 200 dpi is 1653.5 and gives 1654.
int Pixels(double millimetres, int dpi) {
    return static_cast<int>(std::lround(millimetres / kMillimetresPerInch * dpi));
}

}  // namespace

pages::PageFormat PageFormatFromTicket(const std::string& ticket, bool* reduced) {
    std::string text;
    pages::PageFormat format;
    format.dpiX = format.dpiY = kDefaultDpi;
    // A refused resolution may already have written to the format, as "300x20" does, so both
    // values go back to the default together.
    if (ElementText(ticket, "Resolution", text) && !ParseResolution(text, format.dpiX, format.dpiY))
        format.dpiX = format.dpiY = kDefaultDpi;
    format.color = ColorOf(ElementText(ticket, "ColorMode", text) ? text : std::string());

    Paper paper{};
    bool wide = false;
    format.paperName = ElementText(ticket, "MediaSizeType", text) ? text : std::string();
    // The name is replaced too, so that the format names the paper really drawn. The second lookup
    // also resets `wide`, which an unknown name ending in "LEF" leaves true.
    if (!FindPaper(format.paperName, paper, wide)) {
        format.paperName = kDefaultPaper;
        FindPaper(format.paperName, paper, wide);
    }
    const double across = wide ? paper.heightMm : paper.widthMm;
    const double down = wide ? paper.widthMm : paper.heightMm;
    const double pixels = Pixels(across, format.dpiX) * static_cast<double>(Pixels(down, format.dpiY));
    if (reduced) *reduced = pixels > kMaxPagePixels;
    if (pixels > kMaxPagePixels) {
        // The pixel count grows with both resolutions, hence the square root. A3 at 1200 dpi is
        // 14031 x 19843 pixels, about 278 million; the scale is about 0.536 and the resolution
        // becomes 643 dpi, cut down rather than rounded to stay within the limit.
        const double scale = std::sqrt(kMaxPagePixels / pixels);
        format.dpiX = static_cast<int>(format.dpiX * scale);
        format.dpiY = static_cast<int>(format.dpiY * scale);
    }
    // Worked out again from the final resolution, so that pixel size and dpi still describe the
    // same sheet after a reduction.
    format.widthPixels = Pixels(across, format.dpiX);
    format.heightPixels = Pixels(down, format.dpiY);
    return format;
}

}  // namespace simdevice
