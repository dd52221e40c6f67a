// Tests of the device's drawn pages: the format a ticket asks for, and pages
// that are JPEG images of that format with their number on them.
#include "DrawnPages.h"
#include "PageTicket.h"

#include <gtest/gtest.h>

using namespace simdevice;

namespace {

std::string Ticket(const std::string& color, const std::string& resolution, const std::string& paper) {
    std::string input;
    if (!color.empty()) input += "<j:ColorMode>" + color + "</j:ColorMode>";
    if (!resolution.empty()) input += "<j:Resolution>" + resolution + "</j:Resolution>";
    if (!paper.empty())
        input += "<j:InputMediaSize><j:MediaSizeType>" + paper + "</j:MediaSizeType></j:InputMediaSize>";
    return "<?xml version=\"1.0\"?><j:JobProcessing xmlns:j=\"urn:x\"><j:Input>" + input +
           "</j:Input></j:JobProcessing>";
}

struct FormatCase {
    const char* color;
    const char* resolution;
    const char* paper;
    int width, height, dpi;
    pages::ColorKind kind;
};

// Darkness of a square of the page around (x, y), 0 white to 255 black.
int Darkness(const pages::Pixels& page, int x, int y, int half) {
    long sum = 0, count = 0;
    for (int row = y - half; row < y + half; ++row)
        for (int column = x - half; column < x + half; ++column, ++count)
            sum += 255 - page.Row(row)[column * page.components];
    return static_cast<int>(sum / count);
}

}  // namespace

TEST(DrawnPages, TicketGivesSizeResolutionAndColourElseA4At200DpiInColour) {
    const FormatCase cases[] = {
        {"", "", "", 1654, 2339, 200, pages::ColorKind::Color},
        {"FullColor", "300x300", "ISO_A4SEF", 2480, 3508, 300, pages::ColorKind::Color},
        {"Grayscale", "200x200", "ISO_A4LEF", 2339, 1654, 200, pages::ColorKind::Gray},
        {"BlackAndWhite", "100x100", "NA_8.5x11SEF", 850, 1100, 100, pages::ColorKind::BlackAndWhite},
        {"Auto", "150 x 150", "Mixed", 1240, 1754, 150, pages::ColorKind::Color},
        {"FullColor", "nonsense", "ISO_A9", 1654, 2339, 200, pages::ColorKind::Color},
    };
    for (const FormatCase& c : cases) {
        const pages::PageFormat format = PageFormatFromTicket(Ticket(c.color, c.resolution, c.paper));
        EXPECT_EQ(format.widthPixels, c.width) << c.paper;
        EXPECT_EQ(format.heightPixels, c.height) << c.paper;
        EXPECT_EQ(format.dpiX, c.dpi) << c.resolution;
        EXPECT_EQ(format.dpiY, c.dpi) << c.resolution;
        EXPECT_EQ(format.color, c.kind) << c.color;
    }
}

TEST(DrawnPages, ATooLargePageIsDrawnAtTheLargestResolutionWithin) {
    bool reduced = false;
    const pages::PageFormat format = PageFormatFromTicket(Ticket("FullColor", "1200x1200", "ISO_A3SEF"), &reduced);
    EXPECT_TRUE(reduced);
    EXPECT_LE(static_cast<long long>(format.widthPixels) * format.heightPixels, kMaxPagePixels);
    EXPECT_GT(format.dpiX, 600);
    EXPECT_EQ(format.dpiX, format.dpiY);
}

TEST(DrawnPages, PagesAreJpegImagesWithTheirNumberLargeInTheMiddle) {
    DrawnPages drawn(2, "job-7");
    const std::vector<std::string> job = drawn.ForJob(Ticket("Grayscale", "100x100", "ISO_A4SEF"));
    ASSERT_EQ(job.size(), 2u);
    EXPECT_NE(job[0], job[1]);
    for (const std::string& bytes : job) {
        pages::Pixels page;
        std::string error;
        ASSERT_TRUE(pages::DecodeJpeg(bytes, page, error)) << error;
        EXPECT_EQ(page.width, 827);
        EXPECT_EQ(page.height, 1169);
        EXPECT_EQ(page.components, 1);
        // White margins; ink where the large number stands.
        EXPECT_LT(Darkness(page, 20, page.height - 20, 10), 5);
        EXPECT_GT(Darkness(page, page.width / 2, page.height / 2, page.width / 10), 40);
    }
    // The latest job's pages are the current ones; the same format is not drawn again.
    EXPECT_EQ(drawn.CurrentPage(1), job[1]);
    EXPECT_EQ(drawn.ForJob(Ticket("Grayscale", "100x100", "ISO_A4SEF")), job);
    EXPECT_EQ(drawn.CurrentPage(2), "");
}
