// tiff_page_check: what a TIFF file the WIA caller received shows, against
// the device's pages. Usage: tiff_page_check TIFF DEVICE_PAGE...
// Prints one line (see DescribeDelivered) and exits 0 when the file shows
// one of the pages, 1 when it shows none, 2 for a wrong command line.
#include "PageComparison.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: tiff_page_check TIFF DEVICE_PAGE...\n");
        return 2;
    }
    const std::vector<std::string> devicePages(argv + 2, argv + argc);
    bool matched = false;
    std::printf("%s\n", pagecheck::DescribeDelivered(argv[1], devicePages, matched).c_str());
    return matched ? 0 : 1;
}
