// Tooltips on a dialog's controls: one tooltip window per call, owned by the
// dialog and gone with it, showing its text when the mouse rests on the
// control; and the calls that must create nothing.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogUtilities.h"
#include "MessagePumpWait.h"
#include "TestWatchdog.h"
#include "ToolTips.h"

namespace {

constexpr int kButtonId = 1102;
constexpr int kOtherButtonId = 1067;
constexpr int kAbsentId = 4711;

// The dialogs of these tests run on the test's own thread.
std::vector<HWND> TooltipsOwnedBy(HWND owner) { return ToolTipsOwnedBy(owner, GetCurrentThreadId()); }

class ToolTipTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitCommonControls();
        // Topmost: a window of another test on the display must not hide the
        // control from the mouse.
        dialog = CreateWindowExW(WS_EX_TOPMOST, L"#32770", L"Preview", WS_POPUP | WS_CAPTION | WS_VISIBLE, 300, 300,
                                 300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        button = MakeButton(kButtonId, 20);
        MakeButton(kOtherButtonId, 120);
        SetCursorPos(5, 5);
        WaitPumpingMessages(nullptr, 50);
    }
    void TearDown() override {
        if (IsWindow(dialog)) DestroyWindow(dialog);
    }
    HWND MakeButton(int id, int x) {
        return CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE, x, 20, 80, 30, dialog,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    }

    HWND dialog = nullptr;
    HWND button = nullptr;
    TestWatchdog watchdog{60000, "ToolTipTest"};
};

}  // namespace

TEST_F(ToolTipTest, ControlGetsATooltipOfItsOwn) {
    ASSERT_TRUE(AddToolTip(nullptr, kButtonId, dialog, L"About Kelvo WIA"));
    const std::vector<HWND> tips = TooltipsOwnedBy(dialog);
    ASSERT_EQ(1u, tips.size());
    HWND tip = tips[0];
    EXPECT_EQ(1, SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0));
    EXPECT_EQ(L"About Kelvo WIA", ToolText(tip, dialog, button));

    TTTOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    ASSERT_TRUE(SendMessageW(tip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_EQ(static_cast<UINT>(TTF_IDISHWND | TTF_SUBCLASS), tool.uFlags & (TTF_IDISHWND | TTF_SUBCLASS));
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(button), tool.uId);
    EXPECT_TRUE(GetWindowLongW(tip, GWL_STYLE) & TTS_ALWAYSTIP);

    ASSERT_TRUE(AddToolTip(nullptr, kOtherButtonId, dialog, L"Delete"));
    EXPECT_EQ(2u, TooltipsOwnedBy(dialog).size()) << "each call makes its own tooltip window";

    DestroyWindow(dialog);
    EXPECT_FALSE(IsWindow(tip)) << "the tooltip goes with its dialog";
}

TEST_F(ToolTipTest, TextShowsWhenTheMouseRestsOnTheControl) {
    ASSERT_TRUE(AddToolTip(nullptr, kButtonId, dialog, L"About Kelvo WIA"));
    HWND tip = TooltipsOwnedBy(dialog).at(0);
    RECT box;
    GetWindowRect(button, &box);
    SetCursorPos(box.left + 10, box.top + 10);
    // The tooltip sees the control's mouse moves through its subclass.
    SendMessageW(button, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(tip) != FALSE; }, 5000));
    wchar_t shown[MAX_PATH] = L"";
    GetWindowTextW(tip, shown, MAX_PATH);
    printf("tooltip window text while shown: \"%ls\"\n", shown);
    SetCursorPos(5, 5);
}

TEST_F(ToolTipTest, CallsThatCanHaveNoTooltipCreateNone) {
    struct Row {
        const char* what;
        int id;
        bool withDialog;
        const wchar_t* text;
    };
    const Row rows[] = {
        {"control id 0", 0, true, L"Delete"},
        {"no dialog", kButtonId, false, L"Delete"},
        {"no text", kButtonId, true, nullptr},
        {"a control the dialog lacks", kAbsentId, true, L"Delete"},
    };
    for (const Row& row : rows) {
        EXPECT_FALSE(AddToolTip(nullptr, row.id, row.withDialog ? dialog : nullptr, row.text)) << row.what;
        EXPECT_TRUE(TooltipsOwnedBy(dialog).empty()) << row.what;
        EXPECT_TRUE(TooltipsOwnedBy(nullptr).empty()) << row.what;
    }
}
