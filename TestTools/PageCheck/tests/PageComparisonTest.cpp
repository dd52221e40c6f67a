// Tests of the TIFF checker: a TIFF made from a device page's decoded pixels
// names that page, any other picture names none, and a file handed through
// unchanged is recognised by its bytes.
#include "PageComparison.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The sheet is tiny, so the large page number, up to 240 / 3 = 80 pixels high, carries much of the
// difference between two pages.
pages::Pixels Page(int number, pages::ColorKind color) {
    pages::PageFormat format;
    format.widthPixels = 170;
    format.heightPixels = 240;
    format.dpiX = format.dpiY = 20;
    format.color = color;
    format.paperName = "ISO_A4SEF";
    return pages::DrawPage(format, {number, 2, "job"});
}

// The ASSERT leaves only this helper, not the test that called it, though the test is still marked
// as failed.
void WriteTiff(const fs::path& path, const pages::Pixels& pixels) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, pixels.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, pixels.height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, pixels.components);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    // MINISBLACK makes 0 black, as in the grey pixels, so no inversion is needed.
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, pixels.components == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // Compressed scanlines have to be written in order. The cast is there because libtiff takes a
    // non-const buffer.
    for (int y = 0; y < pixels.height; ++y)
        TIFFWriteScanline(tiff, const_cast<uint8_t*>(pixels.Row(y)), static_cast<uint32_t>(y), 0);
    TIFFClose(tiff);
}

// The temporary stream closes at the end of the statement, so the bytes are on file before
// anything reads them back.
void WriteBytes(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class PageComparisonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's files.
        // Tests within one process reuse the name, which works because TearDown empties it.
        folder = fs::temp_directory_path() / ("tiff-page-check-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Device pages 1 and 2 as JPEG files; returns their paths.
    std::vector<std::string> DevicePages(pages::ColorKind color) {
        std::vector<std::string> paths;
        for (int number : {1, 2}) {
            const fs::path path = folder / ("page-" + std::to_string(number) + ".jpg");
            WriteBytes(path, pages::EncodeJpeg(Page(number, color), 20, 20));
            paths.push_back(path.string());
        }
        return paths;
    }

    // What a WIA driver delivers: the device page decoded, as a TIFF.
    fs::path DeliveredTiffOf(const std::string& jpegPath) {
        std::ifstream file(jpegPath, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        pages::Pixels pixels;
        std::string error;
        // EXPECT and not ASSERT, since ASSERT can only be used in a function that returns void.
        EXPECT_TRUE(pages::DecodeJpeg(bytes, pixels, error)) << error;
        const fs::path path = folder / "scan.TIF";
        WriteTiff(path, pixels);
        return path;
    }

    fs::path folder;
};

// The length is checked first because the subtraction is unsigned: a 3-character text with a
// 5-character end would wrap to a huge position.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

TEST_F(PageComparisonTest, ATiffOfADevicePageNamesThatPageWithItsSize) {
    // The grey round covers a one-component JPEG against a TIFF that libtiff has expanded to RGB.
    for (pages::ColorKind color : {pages::ColorKind::Color, pages::ColorKind::Gray}) {
        const std::vector<std::string> device = DevicePages(color);
        bool matched = false;
        // `device[1]` is the second page, so the checker has to reject page 1 before it matches,
        // and has to count from 1.
        const std::string line = pagecheck::DescribeDelivered(DeliveredTiffOf(device[1]).string(), device, matched);
        EXPECT_TRUE(matched) << line;
        EXPECT_TRUE(EndsWith(line, "= device page 2")) << line;
        EXPECT_NE(line.find("170 x 240 pixels"), std::string::npos) << line;
        EXPECT_NE(line.find(color == pages::ColorKind::Gray ? "grey" : "colour"), std::string::npos) << line;
    }
}

TEST_F(PageComparisonTest, AnotherPictureOrSizeMatchesNoDevicePage) {
    const std::vector<std::string> device = DevicePages(pages::ColorKind::Color);
    const fs::path other = folder / "other.TIF";
    // Page 3 is not among the device's pages; it shares their layout and differs in its text and
    // large number.
    pages::Pixels shifted = Page(3, pages::ColorKind::Color);
    WriteTiff(other, shifted);
    // Starts as true to show that DescribeDelivered resets it itself.
    bool matched = true;
    std::string line = pagecheck::DescribeDelivered(other.string(), {device[0]}, matched);
    EXPECT_FALSE(matched);
    EXPECT_TRUE(EndsWith(line, "matches no device page")) << line;
    EXPECT_NE(line.find("device page 1 differs"), std::string::npos) << line;

    pages::Pixels small = Page(1, pages::ColorKind::Color);
    // Rows run from the top, so this keeps the first 100 rows of page 1, 170 * 100 * 3 = 51000
    // bytes. What is left agrees with the page as drawn, and the size alone must rule it out.
    small.height = 100;
    small.bytes.resize(static_cast<size_t>(small.width) * small.height * 3);
    WriteTiff(other, small);
    line = pagecheck::DescribeDelivered(other.string(), device, matched);
    EXPECT_FALSE(matched);
    // The size quoted after the page name is the device page's, not that of the 170 x 100 TIFF.
    EXPECT_NE(line.find("device page 1 is 170 x 240 pixels"), std::string::npos) << line;
}

TEST_F(PageComparisonTest, AFileHandedThroughUnchangedIsKnownByItsBytes) {
    const fs::path pageOne = folder / "page-1.jpg", pageTwo = folder / "page-2.jpg", delivered = folder / "scan.TIF";
    // A run of one byte value has no TIFF header, so ReadTiff fails and the bytes decide. The
    // pages need not be real JPEGs, as this path does not decode them. Equal lengths leave only
    // the content to tell them apart.
    WriteBytes(pageOne, std::string(4096, '\x11'));
    WriteBytes(pageTwo, std::string(4096, '\x22'));
    WriteBytes(delivered, std::string(4096, '\x22'));
    bool matched = false;
    std::string line = pagecheck::DescribeDelivered(delivered.string(), {pageOne.string(), pageTwo.string()}, matched);
    EXPECT_TRUE(matched);
    EXPECT_TRUE(EndsWith(line, "the same bytes as the device's page = device page 2")) << line;
    EXPECT_NE(line.find("no TIFF image"), std::string::npos) << line;

    // Opening the stream truncates the old file. `matched` is still true from the first call, so
    // the check below also covers its reset.
    WriteBytes(delivered, std::string(4096, '\x33'));
    line = pagecheck::DescribeDelivered(delivered.string(), {pageOne.string(), pageTwo.string()}, matched);
    EXPECT_FALSE(matched);
    EXPECT_TRUE(EndsWith(line, "matches no device page")) << line;
}
