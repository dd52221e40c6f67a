// A small anti-aliased RGBA canvas for the resource module's pictures:
// filled shapes drawn at four times the size and averaged down, written as
// PNG with a transparent background.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace picturegen {

struct Colour {
    uint8_t r, g, b, a = 255;
};

struct Point {
    double x, y;
};

class Canvas {
public:
    // Coordinates are in the picture's own pixels, (0, 0) its top left.
    Canvas(int width, int height);

    void Polygon(const std::vector<Point>& points, Colour colour);
    void Rectangle(double left, double top, double right, double bottom, Colour colour);
    void Ellipse(double centreX, double centreY, double radiusX, double radiusY, Colour colour);
    void Circle(double centreX, double centreY, double radius, Colour colour) {
        Ellipse(centreX, centreY, radius, radius, colour);
    }
    // A straight stroke of the given width with square ends.
    void Line(Point from, Point to, double width, Colour colour);
    // A rectangle's outline drawn inside its edges.
    void Frame(double left, double top, double right, double bottom, double width, Colour colour);

    // False with a message when the file cannot be written.
    bool WritePng(const std::string& path, std::string& error) const;

    // The picture at its own size: 4 bytes a pixel (R, G, B, straight
    // alpha), rows from the top.
    std::vector<uint8_t> Pixels() const;

    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    void Cover(int x, int y, Colour colour);

    int m_width, m_height;
    std::vector<float> m_rgba;  // premultiplied, at kScale times the size
};

// Writes the canvases as the images of one Windows icon file (32-bit
// images with alpha and their masks), in the given order. False with a
// message when the file cannot be written.
bool WriteIcon(const std::string& path, const std::vector<const Canvas*>& images, std::string& error);

}  // namespace picturegen
