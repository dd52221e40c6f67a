// The image converter stand-in through WIC: each format is scaled in place,
// keeps its format and colour, and a file that is no image is left alone.
#include <gtest/gtest.h>

#include <windows.h>
#include <wincodec.h>

#include <string>

#include "TestFiles.h"
#include "TestImages.h"
#include "WICUtility.h"
#include "WicSupport.h"

namespace {

// Writes a small one-coloured image in each format, has WICUtility enlarge it in place, and reads
// the result back through WIC. Wic supplies the COM set-up and the factory, ReadImage gathers what
// the file now holds into ImageFacts, and the checks compare that with the constants here times
// the factor 2. A second test gives the converter a text file and a missing one, which must fail
// without a trace.
constexpr UINT kWidth = 40;
constexpr UINT kHeight = 30;
constexpr double kDpi = 300.0;
// The channels lie 80 apart, far more than Near allows, so a mix-up of blue and red would be
// noticed.
const BYTE kBlue = 200, kGreen = 120, kRed = 40;  // one colour survives every format

// COM kept initialised and the imaging factory, for one test.
struct Wic {
    wic::ComScope com;  // first made, last gone: the factory is released inside it
    ComRef<IWICImagingFactory> factory;
    Wic() { wic::CreateFactory(factory); }
};

struct ImageFacts {
    GUID container = {};
    UINT width = 0, height = 0;
    double dpiX = 0, dpiY = 0;
    BYTE blue = 0, green = 0, red = 0;  // of the centre pixel
};

bool ReadImage(IWICImagingFactory* factory, const std::wstring& path, ImageFacts& facts) {
    ComRef<IWICBitmapDecoder> decoder;
    ComRef<IWICBitmapFrameDecode> frame;
    ComRef<IWICFormatConverter> converter;
    HRESULT hr = factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                    decoder.put());
    if (SUCCEEDED(hr)) hr = decoder->GetContainerFormat(&facts.container);
    if (SUCCEEDED(hr)) hr = decoder->GetFrame(0, frame.put());
    if (SUCCEEDED(hr)) hr = frame->GetSize(&facts.width, &facts.height);
    if (SUCCEEDED(hr)) hr = frame->GetResolution(&facts.dpiX, &facts.dpiY);
    if (SUCCEEDED(hr)) hr = factory->CreateFormatConverter(converter.put());
    if (SUCCEEDED(hr))
        hr = converter->Initialize(frame.get(), GUID_WICPixelFormat24bppBGR, WICBitmapDitherTypeNone, nullptr, 0,
                                   WICBitmapPaletteTypeCustom);
    BYTE pixel[3] = {};
    WICRect centre = {static_cast<INT>(facts.width / 2), static_cast<INT>(facts.height / 2), 1, 1};
    if (SUCCEEDED(hr)) hr = converter->CopyPixels(&centre, 3, 3, pixel);
    facts.blue = pixel[0];
    facts.green = pixel[1];
    facts.red = pixel[2];
    return SUCCEEDED(hr);
}

// Subtracts the smaller from the larger: 200 against 193 gives 7 and passes, against 191 gives 9
// and fails.
bool Near(BYTE a, BYTE b) { return (a > b ? a - b : b - a) <= 8; }  // JPEG is lossy

struct FormatCase {
    const char* name;
    const wchar_t* fileName;
    const GUID* container;
};

const FormatCase kFormats[] = {
    {"PNG", L"page.png", &GUID_ContainerFormatPng},
    {"BMP", L"page.bmp", &GUID_ContainerFormatBmp},
    {"JPEG", L"page.jpg", &GUID_ContainerFormatJpeg},
    {"TIFF", L"page.tif", &GUID_ContainerFormatTiff},
};

TEST(WICUtilityTest, ImageIsScaledInPlaceKeepingItsFormat) {
    Wic wic;
    ASSERT_NE(nullptr, wic.factory.get());
    ScratchFolder folder;
    for (const FormatCase& format : kFormats) {
        SCOPED_TRACE(format.name);
        const std::wstring path = folder.File(format.fileName);
        ASSERT_TRUE(WriteTestImage(path, *format.container, kWidth, kHeight, {kBlue, kGreen, kRed}, kDpi));

        EXPECT_TRUE(WICUtility().ConvertImage(Narrow(path), 2));

        ImageFacts facts;
        ASSERT_TRUE(ReadImage(wic.factory.get(), path, facts));
        EXPECT_TRUE(IsEqualGUID(*format.container, facts.container));
        EXPECT_EQ(2 * kWidth, facts.width);
        EXPECT_EQ(2 * kHeight, facts.height);
        EXPECT_NEAR(2 * kDpi, facts.dpiX, 1.0);
        EXPECT_NEAR(2 * kDpi, facts.dpiY, 1.0);
        EXPECT_TRUE(Near(kBlue, facts.blue) && Near(kGreen, facts.green) && Near(kRed, facts.red))
            << int(facts.blue) << "," << int(facts.green) << "," << int(facts.red);
        EXPECT_FALSE(FileExists(path + L".converting"));
    }
}

TEST(WICUtilityTest, FileThatIsNoImageIsLeftAlone) {
    ScratchFolder folder;
    // The name promises a JPEG, so the refusal has to come from the content.
    const std::wstring path = folder.File(L"page.jpg");
    ASSERT_TRUE(WriteWholeFile(path, "not an image at all"));
    EXPECT_FALSE(WICUtility().ConvertImage(Narrow(path), 2));
    EXPECT_EQ("not an image at all", ReadWholeFile(path));
    EXPECT_FALSE(FileExists(path + L".converting"));
    EXPECT_FALSE(WICUtility().ConvertImage(Narrow(folder.File(L"missing.jpg")), 2));
}

}  // namespace
