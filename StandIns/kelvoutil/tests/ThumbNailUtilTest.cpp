// The thumbnail maker stand-in: a page of any format and proportion becomes a
// bitmap that fits the preview's picture and keeps the page's colour; a file
// that is no image, or none at all, gives a failure and no bitmap.
#include <gtest/gtest.h>

#include <windows.h>
#include <wincodec.h>

#include "TestFiles.h"
#include "TestImages.h"
#include "ThumbNailUtil.h"

namespace {

const TestColour kPageColour = {200, 120, 40};
const HBITMAP kUntouched = reinterpret_cast<HBITMAP>(static_cast<INT_PTR>(0x5EED));

struct PageCase {
    const wchar_t* fileName;
    const GUID* container;
    UINT width, height;
    LONG thumbWidth, thumbHeight;
};

const PageCase kPages[] = {
    {L"a4.jpg", &GUID_ContainerFormatJpeg, 1240, 1754, 127, 180},  // A4 at 150 dpi: height decides
    {L"wide.png", &GUID_ContainerFormatPng, 700, 350, 140, 70},    // width decides
    {L"small.tif", &GUID_ContainerFormatTiff, 40, 30, 40, 30},     // never enlarged
    {L"page.bmp", &GUID_ContainerFormatBmp, 280, 360, 140, 180},
};

COLORREF CentrePixel(HBITMAP bitmap, const SIZE& size) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    const COLORREF colour = GetPixel(dc, size.cx / 2, size.cy / 2);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return colour;
}

bool Near(int a, int b) { return a - b <= 8 && b - a <= 8; }  // JPEG is lossy

}  // namespace

TEST(ThumbNailUtilTest, PageBecomesABitmapThatFitsThePreviewPicture) {
    ScratchFolder folder;
    for (const PageCase& page : kPages) {
        SCOPED_TRACE(Narrow(page.fileName));
        const std::wstring path = folder.File(page.fileName);
        ASSERT_TRUE(WriteTestImage(path, *page.container, page.width, page.height, kPageColour));

        SIZE size = {};
        HBITMAP bitmap = nullptr;
        ASSERT_GE(CThumbNailUtil().GetThumbnailData(path, size, bitmap), 0);
        ASSERT_NE(nullptr, bitmap);
        BITMAP facts = {};
        ASSERT_NE(0, GetObjectW(bitmap, sizeof(facts), &facts));
        EXPECT_EQ(page.thumbWidth, size.cx);
        EXPECT_EQ(page.thumbHeight, size.cy);
        EXPECT_EQ(size.cx, facts.bmWidth);
        EXPECT_EQ(size.cy, facts.bmHeight);
        const COLORREF centre = CentrePixel(bitmap, size);
        EXPECT_TRUE(Near(GetRValue(centre), kPageColour.red) && Near(GetGValue(centre), kPageColour.green) &&
                    Near(GetBValue(centre), kPageColour.blue))
            << std::hex << centre;
        DeleteObject(bitmap);
    }
}

TEST(ThumbNailUtilTest, NoImageGivesAFailureAndNoBitmap) {
    ScratchFolder folder;
    ASSERT_TRUE(WriteWholeFile(folder.File(L"text.jpg"), "not an image at all"));
    for (const std::wstring& path : {folder.File(L"text.jpg"), folder.File(L"missing.jpg"), std::wstring()}) {
        SIZE size = {7, 7};
        HBITMAP bitmap = kUntouched;
        EXPECT_LT(CThumbNailUtil().GetThumbnailData(path, size, bitmap), 0) << Narrow(path);
        EXPECT_EQ(kUntouched, bitmap);
    }
}
