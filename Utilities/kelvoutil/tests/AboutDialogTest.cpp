// The About box on the virtual display: centred over its owner by the signed
// formula, its title and its texts drawn white on blue after every paint,
// ended by a click or the close command.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "AboutDialog.h"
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
        owner = CreateWindowExW(0, L"STATIC", L"Owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, 150, 120, 700, 500,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    void TearDown() override { DestroyWindow(owner); }

    // Runs the box over owner; act runs on a second thread with the box.
    INT_PTR RunAbout(std::function<void(HWND)> act) {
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
        const INT_PTR result = DialogBoxParamW(g_hResourceModule, MAKEINTRESOURCEW(IDD_ABOUT), owner,
                                               AboutDialogProc, 0);
        WaitPumpingMessages(thread, kWaitMs);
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

TEST_F(AboutDialogTest, ShowAboutDialogKeepsTheLoadedModules) {
    const HMODULE language = g_hLanguageModule;
    const HMODULE resources = g_hResourceModule;
    struct Closer {
        static DWORD WINAPI Run(LPVOID) {
            const std::wstring title = LoadLanguageString(kStrAboutTitle);
            for (int i = 0; i < 500; ++i, Sleep(10)) {
                if (HWND box = FindWindowW(L"#32770", title.c_str())) {
                    PostMessageW(box, WM_CLOSE, 0, 0);
                    return 0;
                }
            }
            return 1;
        }
    };
    HANDLE thread = CreateThread(nullptr, 0, &Closer::Run, nullptr, 0, nullptr);
    ShowAboutDialog(nullptr, owner);
    EXPECT_EQ(WAIT_OBJECT_0, WaitPumpingMessages(thread, kWaitMs));
    CloseHandle(thread);
    EXPECT_EQ(language, g_hLanguageModule);
    EXPECT_EQ(resources, g_hResourceModule);
}
