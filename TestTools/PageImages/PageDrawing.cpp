// The simulated device's page: drawn in RGB with FreeType's anti-aliased
// glyphs, then turned into the grey or black-and-white page the job asked
// for, as a scanner's image path does after the colour sensor.
#include "PageImage.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace pages {

namespace {

// Three bytes in the order of an RGB pixel in Pixels.
struct Rgb {
    uint8_t r, g, b;
};

// Colours a person tells apart on the scan, and that stay apart in grey.
constexpr Rgb kInk{20, 20, 20};
constexpr Rgb kNumberInk{170, 30, 40};
constexpr Rgb kBand{40, 90, 170};
constexpr Rgb kBandText{255, 255, 255};
// Its luma of 150 is above the black-and-white threshold, so the rule becomes paper there, while
// the band (luma 84) and the number (luma 73) become black.
constexpr Rgb kRule{150, 150, 150};
// Black and white: lighter than this is paper.
constexpr int kBlackAndWhiteThreshold = 128;
constexpr double kPointsPerInch = 72.0;

// Owns one FreeType face. It has to be destroyed before its library, which DrawPage ensures by the
// order of its locals.
class Face {
public:
    Face(FT_Library library, const char* path) {
        if (FT_New_Face(library, path, 0, &m_face))
            throw std::runtime_error(std::string("cannot load the font ") + path);
    }
    ~Face() { FT_Done_Face(m_face); }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    FT_Face get() const { return m_face; }

private:
    FT_Face m_face = nullptr;
};

// Draws into an image it only refers to, which must outlive it and have three components: Blend
// steps 3 bytes per pixel.
class Canvas {
public:
    Canvas(Pixels& pixels) : m_pixels(pixels) {}

    // `right` and `bottom` are exclusive. Clipping comes first, so a rectangle wholly outside the
    // image leaves the loops empty.
    void Fill(int left, int top, int right, int bottom, Rgb colour) {
        left = std::max(0, left), top = std::max(0, top);
        right = std::min(m_pixels.width, right), bottom = std::min(m_pixels.height, bottom);
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) Blend(x, y, colour, 255);
    }

    // Text with its baseline at y, starting at x; returns its advance.
    int Text(FT_Face face, int pixelHeight, int x, int y, const std::string& text, Rgb colour, bool draw = true) {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::max(1, pixelHeight)));
        int pen = x;
        for (unsigned char c : text) {
            // A character that fails to load is skipped and takes no width.
            if (FT_Load_Char(face, c, FT_LOAD_RENDER)) continue;
            const FT_GlyphSlot glyph = face->glyph;
            // `bitmap_top` counts upwards from the baseline while rows count downwards, hence the
            // subtraction.
            if (draw) Glyph(glyph->bitmap, pen + glyph->bitmap_left, y - glyph->bitmap_top, colour);
            // The advance is in 64ths of a pixel: 640 >> 6 is 10. Measuring and drawing cut it the
            // same way, so a measured width is the width drawn.
            pen += static_cast<int>(glyph->advance.x >> 6);
        }
        return pen - x;
    }

private:
    void Glyph(const FT_Bitmap& bitmap, int left, int top, Rgb colour) {
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned column = 0; column < bitmap.width; ++column)
                Blend(left + static_cast<int>(column), top + static_cast<int>(row), colour,
                      bitmap.buffer[row * bitmap.pitch + column]);
    }

    // Coverage 255 replaces the pixel and 0 leaves it. Ink of 20 on paper of 255 at coverage 128
    // gives (20 * 128 + 255 * 127) / 255 = 137. The bounds test lets glyphs run over the edge of
    // the sheet.
    void Blend(int x, int y, Rgb colour, int coverage) {
        if (x < 0 || y < 0 || x >= m_pixels.width || y >= m_pixels.height || coverage == 0) return;
        uint8_t* pixel = m_pixels.Row(y) + x * 3;
        const uint8_t parts[3] = {colour.r, colour.g, colour.b};
        for (int i = 0; i < 3; ++i)
            pixel[i] = static_cast<uint8_t>((parts[i] * coverage + pixel[i] * (255 - coverage)) / 255);
    }

    Pixels& m_pixels;
};

// A point is 1/72 inch: 48 points are 200 pixels at 300 dpi and, rounded, 13 at 20 dpi.
int PointsToPixels(double points, int dpi) { return static_cast<int>(std::lround(points * dpi / kPointsPerInch)); }

const char* ColorName(ColorKind color) {
    switch (color) {
    case ColorKind::Gray:
        return "greyscale";
    case ColorKind::BlackAndWhite:
        return "black and white";
    default:
        return "colour";
    }
}

void DrawContent(Pixels& rgb, const PageFormat& format, const PageText& text, FT_Face regular, FT_Face bold) {
    Canvas canvas(rgb);
    const int margin = PointsToPixels(48, format.dpiX);
    const int bandHeight = PointsToPixels(40, format.dpiY);
    canvas.Fill(0, margin, rgb.width, margin + bandHeight, kBand);
    const int bandTextSize = PointsToPixels(20, format.dpiY);
    // Text takes a baseline, so centring counts capitals as 7/10 of the text size. At 300 dpi the
    // band is 167 and the text 83 high, which puts the baseline (167 + 58) / 2 = 112 below the
    // band's top.
    canvas.Text(bold, bandTextSize, margin, margin + (bandHeight + bandTextSize * 7 / 10) / 2, "Kelvo simulated scan",
                kBandText);

    const int lineSize = PointsToPixels(14, format.dpiY);
    const int lineStep = lineSize * 3 / 2;
    int y = margin + bandHeight + lineStep * 2;
    const std::string lines[] = {
        "Job: " + text.jobName,
        "Page " + std::to_string(text.pageNumber) + " of " + std::to_string(text.pageCount),
        format.paperName + ", " + std::to_string(format.dpiX) + " x " + std::to_string(format.dpiY) + " dpi, " +
            ColorName(format.color),
        std::to_string(format.widthPixels) + " x " + std::to_string(format.heightPixels) + " pixels",
    };
    for (const std::string& line : lines) {
        canvas.Text(regular, lineSize, margin, y, line, kInk);
        y += lineStep;
    }
    // At 20 dpi `lineSize` is 4 and 4 / 8 is 0, so the minimum of 1 keeps the rule visible.
    canvas.Fill(margin, y, rgb.width - margin, y + std::max(1, lineSize / 8), kRule);

    // The number fills about a third of the sheet's height, centred.
    const std::string number = std::to_string(text.pageNumber);
    int numberSize = rgb.height / 3;
    // A measuring pass that draws nothing. A number too wide is scaled in proportion: 1250 wide
    // with room for 1000 takes size 600 down to 480. It is then measured again, because glyph
    // widths do not scale exactly.
    const int width = canvas.Text(bold, numberSize, 0, 0, number, kNumberInk, false);
    if (width > rgb.width - 2 * margin) numberSize = numberSize * (rgb.width - 2 * margin) / std::max(1, width);
    const int numberWidth = canvas.Text(bold, numberSize, 0, 0, number, kNumberInk, false);
    // 7/20 of the size is half the assumed digit height of 7/10, so the digits sit evenly about
    // the middle of the sheet.
    canvas.Text(bold, numberSize, (rgb.width - numberWidth) / 2, rgb.height / 2 + numberSize * 7 / 20, number,
                kNumberInk);

    // Three baselines one step apart: the last lies `margin + lineStep` above the bottom edge.
    y = rgb.height - margin - lineStep * 3;
    for (const char* line : {"The quick brown fox jumps over the lazy dog.", "Sphinx of black quartz, judge my vow.",
                             "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ"}) {
        canvas.Text(regular, lineSize, margin, y, line, kInk);
        y += lineStep;
    }
}

// RGB to the job's colour kind (ITU-R BT.601 luma for grey).
Pixels ToColorKind(Pixels rgb, ColorKind color) {
    if (color == ColorKind::Color) return rgb;
    Pixels grey;
    grey.width = rgb.width;
    grey.height = rgb.height;
    grey.components = 1;
    grey.bytes.resize(static_cast<size_t>(rgb.width) * rgb.height);
    for (size_t i = 0; i < grey.bytes.size(); ++i) {
        const uint8_t* p = &rgb.bytes[i * 3];
        // The weights add up to 1000 and the 500 rounds to nearest, so white stays exactly 255.
        // The number's ink 170, 30, 40 gives 73500 / 1000 = 73.
        const int luma = (299 * p[0] + 587 * p[1] + 114 * p[2] + 500) / 1000;
        grey.bytes[i] =
            color == ColorKind::Gray ? static_cast<uint8_t>(luma) : (luma < kBlackAndWhiteThreshold ? 0 : 255);
    }
    return grey;
}

}  // namespace

Pixels DrawPage(const PageFormat& format, const PageText& text) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) throw std::runtime_error("FreeType did not start");
    // Declared before the faces so that it is released after them: FT_Done_FreeType also frees any
    // faces still open, which Face would then free again. It releases the library too when a font
    // fails to load and Face throws.
    std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> hold(library, FT_Done_FreeType);
    Face regular(library, KELVO_PAGE_FONT);
    Face bold(library, KELVO_PAGE_FONT_BOLD);

    Pixels rgb;
    rgb.width = format.widthPixels;
    rgb.height = format.heightPixels;
    rgb.components = 3;
    // Starts as white paper, since Blend mixes glyph edges with what is already there.
    rgb.bytes.assign(static_cast<size_t>(rgb.width) * rgb.height * 3, 255);
    DrawContent(rgb, format, text, regular.get(), bold.get());
    return ToColorKind(std::move(rgb), format.color);
}

}  // namespace pages
