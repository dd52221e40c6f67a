// Scanline filling with the even-odd rule at the fine size, source-over
// blending, and a box filter down to the picture's size.
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include <png.h>

namespace picturegen {

namespace {

// Shapes are reduced to point lists that Polygon fills on a grid kScale times finer in each
// direction, blending each covered sample through Cover. The samples are held as premultiplied
// floats in rgba_, so the order of drawing matters: later shapes lie over earlier ones. WritePng
// changes nothing on the canvas; it averages each block of 16 samples into one pixel and hands the
// rows to libpng.
constexpr int kScale = 4;
constexpr double kPi = 3.14159265358979323846;
constexpr int kEllipseSteps = 96;

}  // namespace

// The cast comes first so that the whole product is computed in size_t. All zeros means fully
// transparent.
Canvas::Canvas(int width, int height)
    : width_(width), height_(height), rgba_(static_cast<size_t>(width) * kScale * height * kScale * 4, 0.0f)
{
}

// Takes fine-grid coordinates and does no range check; Polygon clips both before calling.
void Canvas::Cover(int x, int y, Colour colour)
{
    float* pixel = &rgba_[(static_cast<size_t>(y) * width_ * kScale + x) * 4];
    const float alpha = colour.a / 255.0f;
    const float source[4] = {colour.r / 255.0f * alpha, colour.g / 255.0f * alpha, colour.b / 255.0f * alpha, alpha};
    for (int i = 0; i < 4; ++i)
        pixel[i] = source[i] + pixel[i] * (1.0f - alpha);
}

void Canvas::Polygon(const std::vector<Point>& points, Colour colour)
{
    const int fineHeight = height_ * kScale, fineWidth = width_ * kScale;
    std::vector<double> crossings;
    for (int y = 0; y < fineHeight; ++y) {
        const double sampleY = (y + 0.5) / kScale;
        crossings.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            const Point& a = points[i];
            const Point& b = points[(i + 1) % points.size()];
            // Counting an end on the sample line as above it makes a corner shared by two edges
            // count once where the outline passes through. Level edges are skipped too, so the
            // division below never meets zero.
            if ((a.y <= sampleY) == (b.y <= sampleY))
                continue;
            crossings.push_back(a.x + (sampleY - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // Column x is sampled at its centre, (x + 0.5) / 4. Crossings at 1.0 and 2.0 give
            // ceil(3.5) = 4 to floor(7.5) = 7, four columns for one pixel.
            const int from = std::max(0, static_cast<int>(std::ceil(crossings[i] * kScale - 0.5)));
            const int to = std::min(fineWidth - 1, static_cast<int>(std::floor(crossings[i + 1] * kScale - 0.5)));
            for (int x = from; x <= to; ++x)
                Cover(x, y, colour);
        }
    }
}

void Canvas::Rectangle(double left, double top, double right, double bottom, Colour colour)
{
    Polygon({{left, top}, {right, top}, {right, bottom}, {left, bottom}}, colour);
}

void Canvas::Ellipse(double centreX, double centreY, double radiusX, double radiusY, Colour colour)
{
    std::vector<Point> points;
    for (int i = 0; i < kEllipseSteps; ++i) {
        const double angle = 2 * kPi * i / kEllipseSteps;
        points.push_back({centreX + radiusX * std::cos(angle), centreY + radiusY * std::sin(angle)});
    }
    Polygon(points, colour);
}

void Canvas::Line(Point from, Point to, double width, Colour colour)
{
    const double dx = to.x - from.x, dy = to.y - from.y;
    // The floor keeps a zero-length line from dividing by zero; its corners then coincide and
    // nothing is drawn.
    const double length = std::max(1e-9, std::hypot(dx, dy));
    const double nx = -dy / length * width / 2, ny = dx / length * width / 2;
    // Half the width along the stroke, added beyond both ends.
    const double ex = dx / length * width / 2, ey = dy / length * width / 2;
    Polygon({{from.x - ex + nx, from.y - ey + ny},
             {to.x + ex + nx, to.y + ey + ny},
             {to.x + ex - nx, to.y + ey - ny},
             {from.x - ex - nx, from.y - ey - ny}},
            colour);
}

void Canvas::Frame(double left, double top, double right, double bottom, double width, Colour colour)
{
    Rectangle(left, top, right, top + width, colour);
    Rectangle(left, bottom - width, right, bottom, colour);
    // The sides stop short of the top and bottom bars, so a translucent colour is not blended
    // twice at the corners.
    Rectangle(left, top + width, left + width, bottom - width, colour);
    Rectangle(right - width, top + width, right, bottom - width, colour);
}

bool Canvas::WritePng(const std::string& path, std::string& error) const
{
    std::vector<uint8_t> rows(static_cast<size_t>(width_) * height_ * 4);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            float sum[4] = {};
            for (int fy = 0; fy < kScale; ++fy)
                for (int fx = 0; fx < kScale; ++fx)
                    for (int i = 0; i < 4; ++i)
                        sum[i] += rgba_[((static_cast<size_t>(y) * kScale + fy) * width_ * kScale + x * kScale + fx) * 4 + i];
            const float alpha = sum[3] / (kScale * kScale);
            uint8_t* out = &rows[(static_cast<size_t>(y) * width_ + x) * 4];
            // PNG wants colour not multiplied by alpha. With 8 of 16 samples opaque red, red is
            // 0.5 / 0.5, stored as 255, with alpha 128.
            for (int i = 0; i < 3; ++i)
                out[i] = alpha > 0 ? static_cast<uint8_t>(std::lround(std::min(1.0f, sum[i] / (kScale * kScale) / alpha) * 255)) : 0;
            out[3] = static_cast<uint8_t>(std::lround(alpha * 255));
        }
    }
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) {
        error = "cannot create " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back here. The rows and the file handle are created
    // earlier, so their destructors still run on return.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "libpng failed on " + path;
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height_; ++y)
        png_write_row(png, &rows[static_cast<size_t>(y) * width_ * 4]);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace picturegen
