// How a delivered image compares with the device's pages: decoded, size in
// pixels and the pixels themselves, or byte for byte when it is no image.
#pragma once

#include <string>
#include <vector>

#include "PageImage.h"

namespace pagecheck {

// Two JPEG decoders round apart, and differ more along sharp colour edges
// (chroma upsampling): a few levels on average, a few pixels far off. Another
// page differs where its number and text differ, several levels on average.
constexpr double kMeanSameDifference = 0.5;
constexpr int kFarOffDifference = 64;
constexpr double kFarOffSameShare = 0.0005;

struct Difference {
    bool sameSize = false;
    int largest = 0;      // of any channel, 0 to 255
    double mean = 0.0;    // over all channels
    double farOff = 0.0;  // share of channels off by more than kFarOffDifference
    bool Same() const { return sameSize && mean <= kMeanSameDifference && farOff <= kFarOffSameShare; }
};

// Grey pages are compared as their grey level on each channel.
Difference Compare(const pages::Pixels& a, const pages::Pixels& b);

// The first TIFF image of a file as 8-bit RGB; false with libtiff's words.
bool ReadTiff(const std::string& path, pages::Pixels& pixels, std::string& error);

// One line on what the delivered file is, ending in "= device page N" (N
// 1-based) when it shows device page N, else in "matches no device page".
// The second form answers `matched` false.
std::string DescribeDelivered(const std::string& deliveredPath, const std::vector<std::string>& devicePagePaths,
                              bool& matched);

}  // namespace pagecheck
