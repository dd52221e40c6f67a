// The About box on the virtual display: centred over its owner by the signed
// formula, its title and its texts drawn white on blue after every paint,
// ended by a click or the close command.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "AboutDialog.h"
#include "AboutDlg.h"
#include "LanguageText.h"
#include "MessagePumpWait.h"
#include "ResourceIds.h"
#include "ResourceModules.h"
#include "Screenshot.h"
#include "TestWatchdog.h"

namespace {

constexpr DWORD kWaitMs = 5000;

class AboutDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!g_hLanguageModule) g_hLanguageModule = LoadLibraryW(L"qrlscn_QRL_ENU.dll");
        if (!g_hResourceModule) g_hResourceModule = LoadLibraryW(L"qrlscn_QRL_RES.dll");
    }
    void SetUp() override {
        ASSERT_NE(nullptr, g_hResourceModule);
        owner = CreateWindowExW(0, L"STATIC", L"Owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, 150, 120, 700, 500, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    void TearDown() override { DestroyWindow(owner); }

    // Opens the box over owner (through open when given, the box's
    // procedure on template 512 otherwise) and returns what opening it
    // returned; act runs on a second thread with the box and ends it.
    INT_PTR RunAbout(std::function<void(HWND)> act, std::function<INT_PTR()> open = nullptr) {
        if (!open)
            open = [&] {
                return DialogBoxParamW(g_hResourceModule, MAKEINTRESOURCEW(IDD_ABOUT), owner, AboutDialogProc, 0);
            };
        struct Driver {
            std::function<void(HWND)> act;
            static DWORD WINAPI Run(LPVOID self) {
                const std::wstring title = LoadLanguageString(kStrAboutTitle);
                HWND box = nullptr;
                const ULONGLONG deadline = GetTickCount64() + kWaitMs;
                while (!(box = FindWindowW(L"#32770", title.c_str())) && GetTickCount64() < deadline) Sleep(10);
                if (!box) return 1;
                SendMessageW(box, WM_NULL, 0, 0);  // its start is over
                static_cast<Driver*>(self)->act(box);
                return 0;
            }
        } driver{std::move(act)};
        HANDLE thread = CreateThread(nullptr, 0, &Driver::Run, &driver, 0, nullptr);
        const INT_PTR result = open();
        EXPECT_EQ(WAIT_OBJECT_0, WaitPumpingMessages(thread, kWaitMs));
        CloseHandle(thread);
        return result;
    }

    HWND owner = nullptr;
    TestWatchdog watchdog{60000, "AboutDialogTest"};
};

// Pixels of the box's client area in the text colour.
int WhitePixels(HWND box) {
    RECT client;
    GetClientRect(box, &client);
    HDC dc = GetDC(box);
    int white = 0;
    for (int y = 0; y < client.bottom; y += 2)
        for (int x = 0; x < client.right; x += 2)
            if (GetPixel(dc, x, y) == kAboutTextColour) ++white;
    ReleaseDC(box, dc);
    return white;
}

void Sleep300() { Sleep(300); }

// The box carries the About title and stands centred over owner's client area.
void ExpectTitledAndCentred(HWND box, HWND owner) {
    wchar_t title[MAX_PATH] = L"";
    GetWindowTextW(box, title, MAX_PATH);
    EXPECT_EQ(LoadLanguageString(kStrAboutTitle), title);
    RECT ownerClient, boxRect;
    GetClientRect(owner, &ownerClient);
    GetWindowRect(box, &boxRect);
    POINT expected = CentredOverOwner({ownerClient.right, ownerClient.bottom},
                                      {boxRect.right - boxRect.left, boxRect.bottom - boxRect.top});
    ClientToScreen(owner, &expected);
    EXPECT_EQ(expected.x, boxRect.left);
    EXPECT_EQ(expected.y, boxRect.top);
}

}  // namespace

TEST(AboutBoxPlacementTest, CentredWithSignedHalves) {
    struct Row {
        SIZE owner, box;
        POINT expected;
    };
    const Row rows[] = {
        {{700, 500}, {300, 200}, {200, 150}},
        {{701, 501}, {300, 200}, {200, 150}},
        {{200, 100}, {301, 201}, {-50, -50}},  // a smaller owner: towards zero
        {{300, 200}, {300, 200}, {0, 0}},
    };
    for (const Row& row : rows) {
        const POINT at = CentredOverOwner(row.owner, row.box);
        EXPECT_EQ(row.expected.x, at.x) << row.owner.cx << " " << row.box.cx;
        EXPECT_EQ(row.expected.y, at.y) << row.owner.cy << " " << row.box.cy;
    }
}

TEST_F(AboutDialogTest, OpensCentredWithItsTitleAndTextsAndAClickEndsIt) {
    const INT_PTR result = RunAbout([&](HWND box) {
        ExpectTitledAndCentred(box, owner);
        RECT boxRect;
        GetWindowRect(box, &boxRect);

        Sleep300();
        const int drawn = WhitePixels(box);
        EXPECT_GT(drawn, 50) << "no text drawn";
        printf("version shown: %ls\n", AboutVersionText());
        {
            wchar_t folder[MAX_PATH] = L"";
            GetCurrentDirectoryW(MAX_PATH, folder);
            const std::wstring path = std::wstring(folder) + L"\\about_box.png";
            printf("screenshot %ls: %s\n", path.c_str(), SaveScreenshot(path) ? "saved" : "FAILED");
        }

        // Covered and uncovered: the texts come back with the repaint.
        HWND cover = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"", WS_POPUP | WS_VISIBLE, boxRect.left, boxRect.top,
                                     boxRect.right - boxRect.left, boxRect.bottom - boxRect.top, nullptr, nullptr,
                                     nullptr, nullptr);
        Sleep300();
        DestroyWindow(cover);
        Sleep300();
        EXPECT_GT(WhitePixels(box), drawn / 2) << "the texts were not drawn again";
        PostMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
    });
    EXPECT_EQ(1, result);
}

TEST_F(AboutDialogTest, CloseCommandEndsItToo) {
    EXPECT_EQ(1, RunAbout([](HWND box) { PostMessageW(box, WM_CLOSE, 0, 0); }));
}

// Escape and Enter close the box, as a user expects of a box with nothing
// to choose; the key is typed at whatever holds the keyboard focus there.
TEST_F(AboutDialogTest, EscapeAndEnterEndIt) {
    for (UINT key : {VK_ESCAPE, VK_RETURN}) {
        SCOPED_TRACE(key == VK_ESCAPE ? "Escape" : "Enter");
        bool endedByKey = false;
        const INT_PTR result = RunAbout([&](HWND box) {
            HWND focus = nullptr;
            SendMessageTimeoutW(box, WM_NULL, 0, 0, SMTO_NORMAL, kWaitMs, nullptr);
            GUITHREADINFO gui = {sizeof(gui)};
            if (GetGUIThreadInfo(GetWindowThreadProcessId(box, nullptr), &gui)) focus = gui.hwndFocus;
            HWND target = focus && (focus == box || IsChild(box, focus)) ? focus : box;
            PostMessageW(target, WM_KEYDOWN, key, 1);
            PostMessageW(target, WM_KEYUP, key, 0xC0000001);
            for (ULONGLONG end = GetTickCount64() + kWaitMs; IsWindow(box) && GetTickCount64() < end;) Sleep(20);
            endedByKey = !IsWindow(box);
            if (!endedByKey) PostMessageW(box, WM_CLOSE, 0, 0);
        });
        EXPECT_TRUE(endedByKey) << "the key left the box open";
        EXPECT_EQ(1, result);
    }
}

TEST_F(AboutDialogTest, ShowAboutDialogKeepsTheLoadedModules) {
    const HMODULE language = g_hLanguageModule;
    const HMODULE resources = g_hResourceModule;
    RunAbout([](HWND box) { PostMessageW(box, WM_CLOSE, 0, 0); },
             [&] {
                 ShowAboutDialog(nullptr, owner);
                 return INT_PTR{0};
             });
    EXPECT_EQ(language, g_hLanguageModule);
    EXPECT_EQ(resources, g_hResourceModule);
}

// The About box's object: made once, the first values kept, forgotten.
TEST_F(AboutDialogTest, AboutDlgIsMadeOnceAndForgotten) {
    HWND other = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234));
    ASSERT_EQ(nullptr, AboutDlg::Instance());
    AboutDlg* about = AboutDlg::Create(IDD_ABOUT, nullptr, owner);
    ASSERT_NE(nullptr, about);
    EXPECT_EQ(about, AboutDlg::Create(IDD_ABOUT_SMALL, other, other)) << "a second creation makes nothing";
    EXPECT_EQ(about, AboutDlg::Instance());
    EXPECT_EQ(static_cast<uint32_t>(IDD_ABOUT), about->TemplateId());
    EXPECT_EQ(owner, about->Owner());
    EXPECT_EQ("3.1.0.12", about->VersionText());
    AboutDlg::Forget();
    EXPECT_EQ(nullptr, AboutDlg::Instance());
    AboutDlg* again = AboutDlg::Create(IDD_ABOUT_SMALL, other, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(IDD_ABOUT_SMALL), again->TemplateId());
    AboutDlg::Forget();
}

// Its members do what the box does: title, centring over the owner, texts.
TEST_F(AboutDialogTest, AboutDlgMembersWorkOnTheBoxItHolds) {
    HWND box = CreateWindowExW(0, L"#32770", L"", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 360, 200, owner, nullptr,
                               nullptr, nullptr);
    ASSERT_NE(nullptr, box);
    AboutDlg* about = AboutDlg::Create(IDD_ABOUT, box, owner);
    about->SetTitle();
    about->CentreOverOwner();
    ExpectTitledAndCentred(box, owner);
    AboutDlg::Forget();
    DestroyWindow(box);
}

// The launchers: template 101 without parameter, template 512 over the
// owner the object holds; both boxes end with a click.
TEST_F(AboutDialogTest, LaunchersRunTheirTemplatesOverTheirOwners) {
    for (int which = 0; which < 2; ++which) {
        const wchar_t* screenshot = which == 0 ? L"\\about_small_launcher.png" : L"\\about_launcher_of_object.png";
        bool opened = false;
        HWND seenOwner = nullptr;
        const INT_PTR result = RunAbout(
            [&](HWND box) {
                opened = true;
                seenOwner = GetWindow(box, GW_OWNER);
                Sleep(300);
                wchar_t folder[MAX_PATH] = L"";
                GetCurrentDirectoryW(MAX_PATH, folder);
                SaveScreenshot(std::wstring(folder) + screenshot);
                PostMessageW(box, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
            },
            [&] {
                if (which == 0) return ShowSmallAboutDialog(owner);
                AboutDlg* about = AboutDlg::Create(IDD_ABOUT, nullptr, owner);
                const INT_PTR shown = ShowAboutDialogOf(*about);
                AboutDlg::Forget();
                return shown;
            });
        EXPECT_TRUE(opened) << "template " << (which == 0 ? 101 : 512) << " did not open";
        EXPECT_EQ(1, result);
        EXPECT_EQ(owner, seenOwner);
    }
}

namespace {

constexpr COLORREF kLeftOut = RGB(255, 0, 255);
constexpr COLORREF kDrawn = RGB(200, 0, 0);
constexpr COLORREF kBackground = RGB(255, 255, 255);

// 60 x 40: the left half drawn in kDrawn, the right half in the colour left out.
HBITMAP HalfAndHalfBitmap() {
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 60, 40);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    RECT left = {0, 0, 30, 40}, right = {30, 0, 60, 40};
    HBRUSH drawn = CreateSolidBrush(kDrawn), leftOut = CreateSolidBrush(kLeftOut);
    FillRect(dc, &left, drawn);
    FillRect(dc, &right, leftOut);
    DeleteObject(drawn);
    DeleteObject(leftOut);
    SelectObject(dc, previous);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

COLORREF PixelAt(HWND window, int x, int y) {
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

}  // namespace

// One colour is left out in both placements: squeezed into the corner (its
// width less 20), or stretched over the area a second window covers.
TEST_F(AboutDialogTest, BitmapIsDrawnWithOneColourLeftOut) {
    WNDCLASSW kind = {};
    kind.lpfnWndProc = DefWindowProcW;
    kind.hInstance = GetModuleHandleW(nullptr);
    kind.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    kind.lpszClassName = L"KelvoBitmapHost";
    RegisterClassW(&kind);
    HWND host = CreateWindowExW(WS_EX_TOPMOST, kind.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 200, 200, 300, 200,
                                nullptr, nullptr, kind.hInstance, nullptr);
    ASSERT_NE(nullptr, host);
    // Shown and painted first: a later first paint would cover the drawing.
    PumpUntil([] { return false; }, 300);
    // The second window, hidden: only the place it covers counts.
    HWND area = CreateWindowExW(0, kind.lpszClassName, L"", WS_POPUP, 200 + 100, 200 + 50, 80, 30, nullptr, nullptr,
                                kind.hInstance, nullptr);
    HBITMAP bitmap = HalfAndHalfBitmap();

    ASSERT_TRUE(DrawTransparentBitmap(host, bitmap, kLeftOut));
    // 40 wide: the drawn half takes 20 pixels, the left-out half shows the window.
    EXPECT_EQ(kDrawn, PixelAt(host, 5, 20));
    EXPECT_EQ(kDrawn, PixelAt(host, 17, 20));
    EXPECT_EQ(kBackground, PixelAt(host, 25, 20)) << "not squeezed, or the colour was drawn";
    EXPECT_EQ(kBackground, PixelAt(host, 5, 45)) << "below its own height";

    ASSERT_TRUE(DrawTransparentBitmap(host, bitmap, kLeftOut, area));
    // Stretched over (100, 50) to (180, 80): the drawn half takes 40 pixels.
    EXPECT_EQ(kDrawn, PixelAt(host, 105, 60));
    EXPECT_EQ(kDrawn, PixelAt(host, 135, 75));
    EXPECT_EQ(kBackground, PixelAt(host, 150, 60)) << "the colour left out was drawn";
    EXPECT_EQ(kBackground, PixelAt(host, 95, 60));
    EXPECT_EQ(kBackground, PixelAt(host, 105, 85));
    PumpUntil([] { return false; }, 100);
    {
        wchar_t folder[MAX_PATH] = L"";
        GetCurrentDirectoryW(MAX_PATH, folder);
        printf("screenshot: %s\n",
               SaveScreenshot(std::wstring(folder) + L"\\transparent_bitmap.png") ? "saved" : "FAILED");
    }

    HBITMAP narrow = CreateCompatibleBitmap(GetDC(nullptr), 20, 10);
    EXPECT_FALSE(DrawTransparentBitmap(host, narrow, kLeftOut)) << "nothing is left of a bitmap 20 wide";
    EXPECT_FALSE(DrawTransparentBitmap(host, nullptr, kLeftOut));
    DeleteObject(narrow);
    DeleteObject(bitmap);
    DestroyWindow(area);
    DestroyWindow(host);
}
