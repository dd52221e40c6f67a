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

Canvas::Canvas(int width, int height)
    : m_width(width), m_height(height), m_rgba(static_cast<size_t>(width) * kScale * height * kScale * 4, 0.0f) {}

void Canvas::Cover(int x, int y, Colour colour) {
    float* pixel = &m_rgba[(static_cast<size_t>(y) * m_width * kScale + x) * 4];
    const float alpha = colour.a / 255.0f;
    const float source[4] = {colour.r / 255.0f * alpha, colour.g / 255.0f * alpha, colour.b / 255.0f * alpha, alpha};
    for (int i = 0; i < 4; ++i) pixel[i] = source[i] + pixel[i] * (1.0f - alpha);
}

void Canvas::Polygon(const std::vector<Point>& points, Colour colour) {
    const int fineHeight = m_height * kScale, fineWidth = m_width * kScale;
    std::vector<double> crossings;
    for (int y = 0; y < fineHeight; ++y) {
        const double sampleY = (y + 0.5) / kScale;
        crossings.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            const Point& a = points[i];
            const Point& b = points[(i + 1) % points.size()];
            if ((a.y <= sampleY) == (b.y <= sampleY)) continue;
            crossings.push_back(a.x + (sampleY - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const int from = std::max(0, static_cast<int>(std::ceil(crossings[i] * kScale - 0.5)));
            const int to = std::min(fineWidth - 1, static_cast<int>(std::floor(crossings[i + 1] * kScale - 0.5)));
            for (int x = from; x <= to; ++x) Cover(x, y, colour);
        }
    }
}

void Canvas::Rectangle(double left, double top, double right, double bottom, Colour colour) {
    Polygon({{left, top}, {right, top}, {right, bottom}, {left, bottom}}, colour);
}

void Canvas::Ellipse(double centreX, double centreY, double radiusX, double radiusY, Colour colour) {
    std::vector<Point> points;
    for (int i = 0; i < kEllipseSteps; ++i) {
        const double angle = 2 * kPi * i / kEllipseSteps;
        points.push_back({centreX + radiusX * std::cos(angle), centreY + radiusY * std::sin(angle)});
    }
    Polygon(points, colour);
}

void Canvas::Line(Point from, Point to, double width, Colour colour) {
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double length = std::max(1e-9, std::hypot(dx, dy));
    const double nx = -dy / length * width / 2, ny = dx / length * width / 2;
    const double ex = dx / length * width / 2, ey = dy / length * width / 2;
    Polygon({{from.x - ex + nx, from.y - ey + ny},
             {to.x + ex + nx, to.y + ey + ny},
             {to.x + ex - nx, to.y + ey - ny},
             {from.x - ex - nx, from.y - ey - ny}},
            colour);
}

void Canvas::Frame(double left, double top, double right, double bottom, double width, Colour colour) {
    Rectangle(left, top, right, top + width, colour);
    Rectangle(left, bottom - width, right, bottom, colour);
    Rectangle(left, top + width, left + width, bottom - width, colour);
    Rectangle(right - width, top + width, right, bottom - width, colour);
}

std::vector<uint8_t> Canvas::Pixels() const {
    std::vector<uint8_t> rows(static_cast<size_t>(m_width) * m_height * 4);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            float sum[4] = {};
            for (int fy = 0; fy < kScale; ++fy)
                for (int fx = 0; fx < kScale; ++fx)
                    for (int i = 0; i < 4; ++i)
                        sum[i] +=
                            m_rgba[((static_cast<size_t>(y) * kScale + fy) * m_width * kScale + x * kScale + fx) * 4 +
                                   i];
            const float alpha = sum[3] / (kScale * kScale);
            uint8_t* out = &rows[(static_cast<size_t>(y) * m_width + x) * 4];
            for (int i = 0; i < 3; ++i)
                out[i] =
                    alpha > 0
                        ? static_cast<uint8_t>(std::lround(std::min(1.0f, sum[i] / (kScale * kScale) / alpha) * 255))
                        : 0;
            out[3] = static_cast<uint8_t>(std::lround(alpha * 255));
        }
    }
    return rows;
}

bool Canvas::WritePng(const std::string& path, std::string& error) const {
    const std::vector<uint8_t> rows = Pixels();
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) {
        error = "cannot create " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "libpng failed on " + path;
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(m_width), static_cast<png_uint_32>(m_height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < m_height; ++y) png_write_row(png, &rows[static_cast<size_t>(y) * m_width * 4]);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// One image of an icon file: a bitmap header of twice the height (picture
// and mask), the BGRA rows from the bottom, then the 1-bit mask (set where
// the picture is transparent), each mask row padded to 32 bits.
std::vector<uint8_t> IconImage(const Canvas& canvas) {
    const int width = canvas.width(), height = canvas.height();
    const std::vector<uint8_t> rgba = canvas.Pixels();
    const size_t maskRow = static_cast<size_t>((width + 31) / 32) * 4;
    std::vector<uint8_t> out;
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height * 2));
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(static_cast<size_t>(width) * height * 4 + maskRow * height));
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* pixel = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            out.insert(out.end(), {pixel[2], pixel[1], pixel[0], pixel[3]});
        }
    }
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskRow, 0);
        for (int x = 0; x < width; ++x)
            if (rgba[(static_cast<size_t>(y) * width + x) * 4 + 3] < 128)
                row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace

bool WriteIcon(const std::string& path, const std::vector<const Canvas*>& images, std::string& error) {
    std::vector<std::vector<uint8_t>> bodies;
    for (const Canvas* image : images) bodies.push_back(IconImage(*image));
    std::vector<uint8_t> file;
    Put16(file, 0);
    Put16(file, 1);  // an icon, not a cursor
    Put16(file, static_cast<uint32_t>(images.size()));
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        // 256 pixels and more are written as 0.
        file.push_back(static_cast<uint8_t>(images[i]->width() & 0xFF));
        file.push_back(static_cast<uint8_t>(images[i]->height() & 0xFF));
        file.push_back(0);  // no palette
        file.push_back(0);
        Put16(file, 1);
        Put16(file, 32);
        Put32(file, static_cast<uint32_t>(bodies[i].size()));
        Put32(file, offset);
        offset += static_cast<uint32_t>(bodies[i].size());
    }
    for (const std::vector<uint8_t>& body : bodies) file.insert(file.end(), body.begin(), body.end());
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!out || std::fwrite(file.data(), 1, file.size(), out.get()) != file.size()) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace picturegen
