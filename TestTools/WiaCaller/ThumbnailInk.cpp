// The image is drawn into a DIB section of our own rather than read from
// the image list's bitmap, which the list keeps selected into its own DC.
#include "ThumbnailInk.h"

#include "TestImages.h"

namespace {

// Frame pixels of the placeholder picture lie within this many of the edge.
constexpr int kFrameWidth = 3;
// Darker than paper by this much (of 255) is ink.
constexpr int kInkDarkness = 64;

}  // namespace

namespace {

// Draws image `index` of `list` into a 32-bit top-down canvas and hands its
// pixels (width x height, 4 bytes each) to look; false when it cannot be drawn.
template <class Look>
bool WithThumbnailPixels(HIMAGELIST list, int index, Look look) {
    int width = 0, height = 0;
    if (!list || !ImageList_GetIconSize(list, &width, &height) || width <= 2 * kFrameWidth || height <= 2 * kFrameWidth)
        return false;
    void* bits = nullptr;
    HBITMAP canvas = CreateTopDownDib32(width, height, &bits);
    HDC dc = CreateCompatibleDC(nullptr);
    bool drawn = false;
    if (canvas && dc) {
        HGDIOBJ previous = SelectObject(dc, canvas);
        if (ImageList_Draw(list, index, dc, 0, 0, ILD_NORMAL)) {
            GdiFlush();
            look(static_cast<const BYTE*>(bits), width, height);
            drawn = true;
        }
        SelectObject(dc, previous);
    }
    if (dc) DeleteDC(dc);
    if (canvas) DeleteObject(canvas);
    return drawn;
}

}  // namespace

double ThumbnailInk(HIMAGELIST list, int index) {
    double ink = -1;
    WithThumbnailPixels(list, index, [&](const BYTE* pixels, int width, int height) {
        long inked = 0, counted = 0;
        for (int y = kFrameWidth; y < height - kFrameWidth; ++y) {
            for (int x = kFrameWidth; x < width - kFrameWidth; ++x, ++counted) {
                const BYTE* p = pixels + (static_cast<size_t>(y) * width + x) * 4;
                const int luma = (114 * p[0] + 587 * p[1] + 299 * p[2]) / 1000;
                if (255 - luma >= kInkDarkness) ++inked;
            }
        }
        ink = counted ? static_cast<double>(inked) / counted : -1;
    });
    return ink;
}

uint64_t ThumbnailDigest(HIMAGELIST list, int index) {
    uint64_t digest = 0;
    WithThumbnailPixels(list, index, [&](const BYTE* pixels, int width, int height) {
        // FNV-1a over the colour bytes.
        digest = 14695981039346656037ull;
        for (size_t i = 0; i < static_cast<size_t>(width) * height * 4; ++i) {
            if (i % 4 == 3) continue;
            digest = (digest ^ pixels[i]) * 1099511628211ull;
        }
    });
    return digest;
}
