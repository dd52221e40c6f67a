// The owner-drawn combo's keys on their own, with no presets behind the
// items: a key move is told to the owner for the moved box only, and Enter
// is a choice.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "OwnerDrawnCombo.h"
#include "PanelHost.h"
#include "TestWatchdog.h"

namespace {

// These are the child ids of the two boxes; OwnerProc uses them to find both boxes whichever one
// sent the command.
constexpr int kFirstId = 101;
constexpr int kSecondId = 102;

// What the owner saw at one command of a box.
struct Notice {
    int id;
    UINT code;
    // Holds the index selected before a key move while that move is being told, and nothing
    // otherwise. Down from "one" to "two" gives 0 here.
    std::optional<LRESULT> beforeMoveOfFirst;
    std::optional<LRESULT> beforeMoveOfSecond;
};
// A window procedure has no fixture pointer, so the notices are kept in a global that SetUp and
// TearDown empty.
std::vector<Notice> g_notices;

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // lParam is the control's window, and it is zero for menu and accelerator commands, which go
    // on to DefWindowProc.
    if (message == WM_COMMAND && lParam) {
        // Both boxes are asked while the command is being delivered, since the earlier selection
        // is gone once the move is over.
        g_notices.push_back({LOWORD(wParam), HIWORD(wParam), SelectionBeforeKeyMove(GetDlgItem(window, kFirstId)),
                             SelectionBeforeKeyMove(GetDlgItem(window, kSecondId))});
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

class OwnerDrawnComboTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = OwnerProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"KelvoComboOwner";
        // In the second test the class is already registered and this call fails; the result is
        // not checked, as the first registration still serves.
        RegisterClassW(&windowClass);
        owner = CreateWindowExW(0, L"KelvoComboOwner", L"combo owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                                nullptr, nullptr, windowClass.hInstance, nullptr);
        ASSERT_NE(nullptr, owner);
        first = MakeCombo(kFirstId, 10);
        second = MakeCombo(kSecondId, 60);
        WatchClosedComboKeys(first);
        WatchClosedComboKeys(second);
        g_notices.clear();
    }
    void TearDown() override {
        // Destroying the owner destroys both boxes with it. The list is emptied afterwards, so
        // notices sent on the way out do not stay.
        if (owner) DestroyWindow(owner);
        g_notices.clear();
    }
    HWND MakeCombo(int id, int y) {
        // The height of 150 includes the dropped list, not just the closed box.
        HWND combo = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 10, y,
                                     200, 150, owner, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                     GetModuleHandleW(nullptr), nullptr);
        for (const wchar_t* text : {L"one", L"two", L"three"})
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
        return combo;
    }
    static LRESULT Selection(HWND combo) { return SendMessageW(combo, CB_GETCURSEL, 0, 0); }

    HWND owner = nullptr;
    HWND first = nullptr;
    HWND second = nullptr;
    TestWatchdog watchdog{30000, "OwnerDrawnComboTest"};
};

}  // namespace

TEST_F(OwnerDrawnComboTest, AKeyMoveIsToldForTheMovedBoxOnly) {
    SetFocus(first);
    // Taking the focus sends a notice of its own, which is not part of the key move.
    g_notices.clear();
    PressKey(owner, first, VK_DOWN);
    ASSERT_EQ(1, Selection(first));
    ASSERT_FALSE(g_notices.empty()) << "the move sent the owner no notice";
    for (const Notice& notice : g_notices) {
        EXPECT_EQ(kFirstId, notice.id);
        EXPECT_EQ(std::optional<LRESULT>(0), notice.beforeMoveOfFirst) << "notice " << notice.code;
        EXPECT_FALSE(notice.beforeMoveOfSecond) << "the other box took part in the move, notice " << notice.code;
    }
    EXPECT_FALSE(SelectionBeforeKeyMove(first)) << "the move is over";
    EXPECT_EQ(0, Selection(second));
}

TEST_F(OwnerDrawnComboTest, EnterOnTheClosedBoxIsAChoice) {
    SetFocus(second);
    g_notices.clear();
    PressKey(owner, second, VK_RETURN);
    // Exactly one notice is expected: Enter on a closed box reports a choice, but the index stays
    // 0 and there is no earlier selection to tell.
    ASSERT_EQ(1u, g_notices.size());
    EXPECT_EQ(kSecondId, g_notices[0].id);
    EXPECT_EQ(static_cast<UINT>(CBN_SELENDOK), g_notices[0].code);
    EXPECT_FALSE(g_notices[0].beforeMoveOfSecond) << "Enter moved nothing";
    EXPECT_EQ(0, Selection(second));
}
