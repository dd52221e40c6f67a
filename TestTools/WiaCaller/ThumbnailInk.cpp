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

double ThumbnailInk(HIMAGELIST list, int index) {
    int width = 0, height = 0;
    if (!list || !ImageList_GetIconSize(list, &width, &height) || width <= 2 * kFrameWidth ||
        height <= 2 * kFrameWidth)
        return -1;
    void* bits = nullptr;
    HBITMAP canvas = CreateTopDownDib32(width, height, &bits);
    HDC dc = CreateCompatibleDC(nullptr);
    double ink = -1;
    if (canvas && dc) {
        HGDIOBJ previous = SelectObject(dc, canvas);
        if (ImageList_Draw(list, index, dc, 0, 0, ILD_NORMAL)) {
            GdiFlush();
            const auto* pixels = static_cast<const BYTE*>(bits);
            long inked = 0, counted = 0;
            for (int y = kFrameWidth; y < height - kFrameWidth; ++y) {
                for (int x = kFrameWidth; x < width - kFrameWidth; ++x, ++counted) {
                    const BYTE* p = pixels + (static_cast<size_t>(y) * width + x) * 4;
                    const int luma = (114 * p[0] + 587 * p[1] + 299 * p[2]) / 1000;
                    if (255 - luma >= kInkDarkness) ++inked;
                }
            }
            ink = counted ? static_cast<double>(inked) / counted : -1;
        }
        SelectObject(dc, previous);
    }
    if (dc) DeleteDC(dc);
    if (canvas) DeleteObject(canvas);
    return ink;
}
