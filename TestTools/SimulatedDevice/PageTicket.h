// What a job ticket asks of the device's pages: paper size, resolution and
// colour mode, read as the device reads them, with A4 at 200 dpi in colour
// for whatever the ticket leaves out or names unknown.
#pragma once

#include <string>

#include "PageImage.h"

namespace simdevice {

// The device draws at most this many pixels a page (A3 at 600 dpi fits);
// a larger request is served at the largest resolution within, in the same
// proportions. `reduced` says it happened.
constexpr long long kMaxPagePixels = 80LL * 1000 * 1000;

pages::PageFormat PageFormatFromTicket(const std::string& ticket, bool* reduced = nullptr);

}  // namespace simdevice
