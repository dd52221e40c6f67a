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
// The same marker for the icon overload, since the two handle types do not convert into each
// other.
const HICON kUntouchedIcon = reinterpret_cast<HICON>(static_cast<INT_PTR>(0x5EED));

enum class Module { Resources, Fixtures };

// One row serves both the bitmap and the icon test; expected is the loader's return value and also
// decides whether the handle must be new or untouched.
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

// The loader takes its module from g_hResourceModule, so each test points that global at one of
// the two libraries. The libraries are loaded once for the suite.
class PngResourceTest : public ::testing::Test {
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
    // Puts the global back, so that tests of other suites in the same process do not load from the
    // fixtures.
    void TearDown() override { g_hResourceModule = m_saved; }
    static void Use(Module module) { g_hResourceModule = module == Module::Resources ? s_resources : s_fixtures; }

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
    // The bitmap has to leave the device context before the caller can delete it, as GDI does not
    // delete a bitmap that is still selected.
    SelectObject(dc, previous);
    DeleteDC(dc);
    return colour;
}

}  // namespace

TEST_F(PngResourceTest, BitmapOnlyForAPictureThatDecodes) {
    for (const PngCase& row : kCases) {
        Use(row.module);
        // A marker instead of nullptr: with nullptr, a loader that clears the handle on failure
        // would look the same as one that leaves it alone.
        HBITMAP bitmap = kUntouchedBitmap;
        EXPECT_EQ(row.expected, LoadPngResource(nullptr, bitmap, row.id)) << row.what;
        if (row.expected) {
            BITMAP info = {};
            // GetObjectW returns 0 for a handle it cannot describe, so this checks more than that
            // the handle changed.
            EXPECT_NE(0, GetObjectW(bitmap, sizeof(info), &info)) << row.what << ": not a bitmap";
            DeleteObject(bitmap);
        } else {
            EXPECT_EQ(kUntouchedBitmap, bitmap) << row.what;
        }
    }
}

TEST_F(PngResourceTest, IconOnlyForAPictureThatDecodes) {
    for (const PngCase& row : kCases) {
        Use(row.module);
        HICON icon = kUntouchedIcon;
        EXPECT_EQ(row.expected, LoadPngResource(nullptr, icon, row.id)) << row.what;
        if (row.expected) {
            ICONINFO info = {};
            EXPECT_TRUE(GetIconInfo(icon, &info)) << row.what << ": not an icon";
            // GetIconInfo creates copies of both bitmaps that belong to the caller; destroying the
            // icon does not free them. The colour bitmap is null for a black-and-white icon.
            if (info.hbmColor) DeleteObject(info.hbmColor);
            if (info.hbmMask) DeleteObject(info.hbmMask);
            DestroyIcon(icon);
        } else {
            EXPECT_EQ(kUntouchedIcon, icon) << row.what;
        }
    }
}

TEST_F(PngResourceTest, TransparentPixelsBecomeWhiteInTheBitmap) {
    Use(Module::Fixtures);
    HBITMAP bitmap = nullptr;
    ASSERT_EQ(1, LoadPngResource(nullptr, bitmap, IDP_FIXTURE_SOUND));
    // The red and blue neighbours must keep their colours, which catches swapped channels as well
    // as a loader that whitens too much.
    EXPECT_EQ(RGB(255, 0, 0), PixelOf(bitmap, 0, 0));
    EXPECT_EQ(RGB(255, 255, 255), PixelOf(bitmap, 1, 0)) << "the transparent pixel";
    EXPECT_EQ(RGB(0, 0, 255), PixelOf(bitmap, 2, 0));
    DeleteObject(bitmap);
}

TEST_F(PngResourceTest, NoResourceModuleGivesNoPicture) {
    g_hResourceModule = nullptr;
    HBITMAP bitmap = kUntouchedBitmap;
    // Picture 267 loads in the tests above, so the 0 here comes from the null module and not from
    // the id.
    EXPECT_EQ(0, LoadPngResource(nullptr, bitmap, 267));
    EXPECT_EQ(kUntouchedBitmap, bitmap);
}
