// Tests of the resource module's pictures: every picture a dialog loads is
// there, decodes, is drawn on a transparent ground (so that a disabled
// button greys the shape, not a box) and differs from every other picture.
#include <windows.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ComRef.h"
#include "PreviewDialogIds.h"
#include "ResourceIds.h"
#include "ScanDialogIds.h"
#include "SettingsDialogIds.h"

namespace {

// One decoded picture: DecodePng fills it, and OpaqueShare and the two PNG tests read it. Rows
// follow each other without padding, so pixel (x, y) starts at byte (y * width + x) * 4 and its
// alpha is the fourth byte from there.
struct Decoded {
    UINT width = 0, height = 0;
    std::vector<BYTE> bgra;  // 32 bits a pixel, straight alpha
};

// Each step runs only while hr still reports success, so the first failure skips the rest and
// gives false. The size may be set by then, so picture counts only after true. COM must already be
// initialised on the thread, which SetUp does.
bool DecodePng(const void* data, DWORD size, Decoded& picture) {
    ComRef<IWICImagingFactory> factory;
    ComRef<IWICStream> stream;
    ComRef<IWICBitmapDecoder> decoder;
    ComRef<IWICBitmapFrameDecode> frame;
    ComRef<IWICFormatConverter> converter;
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  factory.put_void());
    if (SUCCEEDED(hr)) hr = factory->CreateStream(stream.put());
    // The stream reads the caller's memory in place, so data must stay valid until the pixels are
    // copied out. The const_cast only suits the parameter type.
    if (SUCCEEDED(hr)) hr = stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(data)), size);
    if (SUCCEEDED(hr))
        hr = factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.put());
    if (SUCCEEDED(hr)) hr = decoder->GetFrame(0, frame.put());
    if (SUCCEEDED(hr)) hr = frame->GetSize(&picture.width, &picture.height);
    if (SUCCEEDED(hr)) hr = factory->CreateFormatConverter(converter.put());
    // A PNG may be stored as palette, grey or RGB; converting to one layout lets the tests rely on
    // the alpha offset and compare bytes directly.
    if (SUCCEEDED(hr))
        hr = converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom);
    if (SUCCEEDED(hr)) {
        // A 32 x 32 picture needs 128 bytes a row and 4096 in all.
        picture.bgra.resize(static_cast<size_t>(picture.width) * picture.height * 4);
        hr = converter->CopyPixels(nullptr, picture.width * 4, static_cast<UINT>(picture.bgra.size()),
                                   picture.bgra.data());
    }
    return SUCCEEDED(hr);
}

class PicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // Mapped as data, the module runs no code but still serves the resource lookups in Load.
        module = LoadLibraryExW(L"qrlscn_QRL_RES.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr);
    }
    void TearDown() override {
        // TearDown also runs after the assertion in SetUp has failed, when module is still null.
        if (module) FreeLibrary(module);
        CoUninitialize();
    }
    // False means either no such PNG resource or one that does not decode. The locked bytes belong
    // to the module and need no release; the pixels in picture are a copy of their own.
    bool Load(int id, Decoded& picture) {
        HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), L"PNG");
        if (!found) return false;
        HGLOBAL loaded = LoadResource(module, found);
        return loaded && DecodePng(LockResource(loaded), SizeofResource(module, found), picture);
    }
    HMODULE module = nullptr;
};

// Every picture of the settings panel, the main dialog and the preview.
const int kPictureIds[] = {IDB_COLOR_BW,         IDB_SIDES_ONE,         IDB_SIDES_TWO_LONG,  IDB_SIDES_TWO_SHORT,
                           IDB_RES_100,          IDB_RES_150,           IDB_RES_400,         IDB_RES_500,
                           IDB_RES_600,          IDB_RES_200,           IDB_RES_300,         IDB_RES_1200,
                           IDB_RES_1200_SPECIAL, IDB_PAPER_AUTO,        IDB_COLOR_AUTO,      IDB_COLOR_GRAY,
                           IDB_COLOR_FULL,       IDB_RES_1200_ENHANCED, IDB_TRANSFER_DIRECT, IDB_PAPER_FIXED,
                           IDB_NAME_ICON,        IDB_PRESET_MARK,       IDB_EXTRA1,          IDB_EXTRA2,
                           IDB_TRANSFER_REVIEW,  IDB_ABOUT_BUTTON,      IDB_LOGO_BUTTON,     IDP_DELETE_PAGES,
                           IDP_MOVE_EARLIER,     IDP_MOVE_LATER,        IDP_PREVIEW_HELP,    IDP_PREVIEW_ABOUT};

// Counts alpha above 128, so the fainter half of the smoothed edge pixels passes as transparent.
// With 256 such pixels in a 32 x 32 picture the result is 256 / 1024 = 0.25. The picture must not
// be empty, as its pixel count is the divisor.
double OpaqueShare(const Decoded& picture) {
    size_t opaque = 0;
    for (size_t i = 3; i < picture.bgra.size(); i += 4) opaque += picture.bgra[i] > 128;
    return static_cast<double>(opaque) / (picture.bgra.size() / 4);
}

}  // namespace

TEST_F(PicturesTest, EveryPictureIsDrawnOnATransparentGround) {
    for (int id : kPictureIds) {
        Decoded picture;
        ASSERT_TRUE(Load(id, picture)) << "picture " << id;
        EXPECT_GE(picture.width, 15u) << id;
        EXPECT_EQ(picture.bgra[3], 0) << "picture " << id << ": its top left corner is not transparent";
        const double opaque = OpaqueShare(picture);
        // For 32 x 32 the two limits allow 52 to 972 opaque pixels out of 1024.
        EXPECT_GT(opaque, 0.05) << "picture " << id << " is nearly empty";
        EXPECT_LT(opaque, 0.95) << "picture " << id << " is a filled box";
    }
}

TEST_F(PicturesTest, PicturesOfDifferentMeaningDiffer) {
    std::vector<std::pair<int, Decoded>> seen;
    for (int id : kPictureIds) {
        Decoded picture;
        ASSERT_TRUE(Load(id, picture)) << id;
        for (const auto& earlier : seen) {
            // IDB_ABOUT_BUTTON and IDP_PREVIEW_ABOUT are both 239, and IDB_LOGO_BUTTON and
            // IDP_PREVIEW_HELP both 224; without this skip such a picture would be compared with
            // itself and fail.
            if (earlier.first == id) continue;  // one picture under two names (About, name icon)
            EXPECT_NE(earlier.second.bgra, picture.bgra) << "pictures " << earlier.first << " and " << id;
        }
        seen.emplace_back(id, picture);
    }
}

namespace {

// The icon's image of size pixels drawn on white: its distinct colours and
// its share of white (what the transparent ground shows).
struct IconLook {
    size_t colours = 0;
    double whiteShare = 0;
};

bool LookAtIcon(HMODULE module, int id, int size, IconLook& look) {
    HICON icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, 0));
    if (!icon) return false;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's DC because a new memory DC holds a monochrome bitmap, and one
    // compatible with that would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    // The white must be down before the icon is drawn, since transparent pixels leave what is
    // already there.
    PatBlt(dc, 0, 0, size, size, WHITENESS);
    DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    std::vector<COLORREF> colours;
    size_t white = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const COLORREF pixel = GetPixel(dc, x, y);
            white += pixel == RGB(255, 255, 255);
            if (std::find(colours.begin(), colours.end(), pixel) == colours.end()) colours.push_back(pixel);
        }
    }
    // A bitmap cannot be deleted while selected into a DC, so the previous one goes back first.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    DestroyIcon(icon);
    look.colours = colours.size();
    look.whiteShare = static_cast<double>(white) / (size * size);
    return true;
}

}  // namespace

// The dialogs' icon (the title bar's, and control 514 beside the preset
// combo) is the product's picture at the sizes Windows asks for: a shape
// of several colours on a transparent ground, not a filled square.
TEST_F(PicturesTest, TheIconIsThePicturesOfTheProductAtEachSize) {
    // Separate from the fixture's data file handle, so it is freed here; a full load is the
    // fallback.
    HMODULE images = LoadLibraryExW(L"qrlscn_QRL_RES.dll", nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!images) images = LoadLibraryW(L"qrlscn_QRL_RES.dll");
    ASSERT_NE(nullptr, images);
    for (int size : {16, 32, 48}) {
        IconLook look;
        ASSERT_TRUE(LookAtIcon(images, IDI_SCANNER, size, look)) << size;
        // The white ground is one of the counted colours, so six means at least five others,
        // blended edge shades included.
        EXPECT_GE(look.colours, 6u) << size << " px: " << look.colours << " colours";
        EXPECT_GT(look.whiteShare, 0.1) << size << " px: no transparent ground";
        EXPECT_LT(look.whiteShare, 0.8) << size << " px: nearly empty";
    }
    FreeLibrary(images);
}
