// The PNG loader over the resource module and a module of bad pictures: a
// handle only for a picture that decodes, and the caller's handle untouched
// otherwise, so that a caller never sets or frees a stale one.
#include <windows.h>

#include <gtest/gtest.h>

#include "DialogUtilities.h"
#include "ResourceModules.h"
#include "testdata/PngFixtureIds.h"

namespace {

// A value no handle of this process has: it must survive a failed load.
const HBITMAP kUntouchedBitmap = reinterpret_cast<HBITMAP>(static_cast<INT_PTR>(0x5EED));
const HICON kUntouchedIcon = reinterpret_cast<HICON>(static_cast<INT_PTR>(0x5EED));

enum class Module { Resources, Fixtures };

struct PngCase {
    const char* what;
    Module module;
    UINT id;
    int expected;
};

const PngCase kCases[] = {
    {"picture of the resource module", Module::Resources, 267, 1},
    {"id the resource module lacks", Module::Resources, 9999, 0},
    {"sound picture with transparency", Module::Fixtures, IDP_FIXTURE_SOUND, 1},
    {"cut-off picture", Module::Fixtures, IDP_FIXTURE_TRUNCATED, 0},
    {"text named like a picture", Module::Fixtures, IDP_FIXTURE_GARBAGE, 0},
    {"empty resource", Module::Fixtures, IDP_FIXTURE_EMPTY, 0},
};

class PngResourceTest : public ::testing::Test {
public:
    static void Use(Module module) { g_hResourceModule = module == Module::Resources ? s_resources : s_fixtures; }

protected:
    static void SetUpTestSuite() {
        s_resources = LoadLibraryW(L"qrlscn_QRL_RES.dll");
        s_fixtures = LoadLibraryW(L"png_fixture_res.dll");
    }
    void SetUp() override {
        ASSERT_NE(nullptr, s_resources);
        ASSERT_NE(nullptr, s_fixtures);
        m_saved = g_hResourceModule;
    }
    void TearDown() override { g_hResourceModule = m_saved; }

    static HMODULE s_resources;
    static HMODULE s_fixtures;
    HMODULE m_saved = nullptr;
};

HMODULE PngResourceTest::s_resources = nullptr;
HMODULE PngResourceTest::s_fixtures = nullptr;

COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    const COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return colour;
}

}  // namespace

// Loads every row into a handle that starts as untouched; isHandle checks and
// frees a handle that was made.
template <class Handle, class IsHandle>
void ExpectOnlyDecodablePicturesLoad(void (*use)(Module), Handle untouched, IsHandle isHandle) {
    for (const PngCase& row : kCases) {
        use(row.module);
        Handle handle = untouched;
        EXPECT_EQ(row.expected, LoadPngResource(nullptr, handle, row.id)) << row.what;
        if (row.expected)
            EXPECT_TRUE(isHandle(handle)) << row.what << ": no usable handle";
        else
            EXPECT_EQ(untouched, handle) << row.what;
    }
}

TEST_F(PngResourceTest, BitmapOnlyForAPictureThatDecodes) {
    ExpectOnlyDecodablePicturesLoad(&PngResourceTest::Use, kUntouchedBitmap, [](HBITMAP bitmap) {
        BITMAP info = {};
        const bool ok = GetObjectW(bitmap, sizeof(info), &info) != 0;
        DeleteObject(bitmap);
        return ok;
    });
}

TEST_F(PngResourceTest, IconOnlyForAPictureThatDecodes) {
    ExpectOnlyDecodablePicturesLoad(&PngResourceTest::Use, kUntouchedIcon, [](HICON icon) {
        ICONINFO info = {};
        const bool ok = GetIconInfo(icon, &info) != FALSE;
        if (info.hbmColor) DeleteObject(info.hbmColor);
        if (info.hbmMask) DeleteObject(info.hbmMask);
        DestroyIcon(icon);
        return ok;
    });
}

TEST_F(PngResourceTest, TransparentPixelsBecomeWhiteInTheBitmap) {
    Use(Module::Fixtures);
    HBITMAP bitmap = nullptr;
    ASSERT_EQ(1, LoadPngResource(nullptr, bitmap, IDP_FIXTURE_SOUND));
    EXPECT_EQ(RGB(255, 0, 0), PixelOf(bitmap, 0, 0));
    EXPECT_EQ(RGB(255, 255, 255), PixelOf(bitmap, 1, 0)) << "the transparent pixel";
    EXPECT_EQ(RGB(0, 0, 255), PixelOf(bitmap, 2, 0));
    DeleteObject(bitmap);
}

TEST_F(PngResourceTest, NoResourceModuleGivesNoPicture) {
    g_hResourceModule = nullptr;
    HBITMAP bitmap = kUntouchedBitmap;
    EXPECT_EQ(0, LoadPngResource(nullptr, bitmap, 267));
    EXPECT_EQ(kUntouchedBitmap, bitmap);
}
