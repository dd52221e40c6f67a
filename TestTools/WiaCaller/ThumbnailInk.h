// How much of a preview thumbnail is drawn on: a thumbnail of a real page
// shows its text and number, a blank one (or a placeholder) is paper only.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>

// A thumbnail with less ink than this is blank: a page's number alone
// covers several per cent of it.
constexpr double kBlankThumbnailInk = 0.005;

// The share (0 to 1) of image `index` of `list` that is clearly darker than
// paper, leaving out a placeholder's frame at the edges; -1 when the image
// cannot be drawn.
double ThumbnailInk(HIMAGELIST list, int index);

// A digest of the pixels of image `index` of `list` (0 when it cannot be
// drawn): two thumbnails with the same digest show the same picture.
uint64_t ThumbnailDigest(HIMAGELIST list, int index);
