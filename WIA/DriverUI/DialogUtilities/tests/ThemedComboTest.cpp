// The theme library's entry points (the real one, a fake lacking one export)
// and the preset combo box's subclass on a real combo box: hot on a mouse
// move, back to normal once the mouse is gone, the wheel ignored, and what
// it paints in each look.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "MessagePumpWait.h"
#include "ScanExtension.h"
#include "TestWatchdog.h"
#include "ThemedCombo.h"

namespace {

// Both fakes are loaded by bare file name, so the DLL search order must find them. The same names
// go to GetModuleHandleW, which tells whether a library is still mapped into the process.
constexpr wchar_t kFullFake[] = L"fake_theme_full.dll";
constexpr wchar_t kPartialFake[] = L"fake_theme_partial.dll";
constexpr int kComboId = 1033;

using FakeLog = const wchar_t* (*)();
using FakeClear = void (*)();

// Not the opposite of AllThemeFunctions: a half-filled table fails both checks, so a test for an
// emptied table has to use this one.
bool NoThemeFunctions(const ThemeFunctions& f) {
    return !f.openThemeData && !f.drawThemeBackground && !f.closeThemeData && !f.drawThemeText &&
           !f.getThemeBackgroundContentRect;
}

bool AllThemeFunctions(const ThemeFunctions& f) {
    return f.openThemeData && f.drawThemeBackground && f.closeThemeData && f.drawThemeText &&
           f.getThemeBackgroundContentRect;
}

class ThemeLibraryTest : public ::testing::Test {
protected:
    // A new extension object starts without a reference, so the one taken here is what keeps it
    // alive until TearDown releases it.
    void SetUp() override {
        extension = new CQRL_ScanDS();
        extension->AddRef();
    }
    void TearDown() override { extension->Release(); }
    CQRL_ScanDS* extension = nullptr;
};

}  // namespace

TEST_F(ThemeLibraryTest, SystemLibraryGivesAllFiveEntryPoints) {
    LoadThemeFunctions(extension);
    EXPECT_NE(nullptr, extension->m_hThemeLibrary);
    EXPECT_TRUE(AllThemeFunctions(extension->m_themeFunctions));
    EXPECT_EQ(1u, extension->m_themeActive);
}

TEST_F(ThemeLibraryTest, LibraryLackingAnEntryPointIsFreedAndNothingOfItStays) {
    // Both starting values are tried because one alone could not tell a flag left as it was from a
    // flag set to that value.
    for (uint32_t activeBefore : {0u, 1u}) {
        extension->m_themeActive = activeBefore;
        LoadThemeFunctionsFrom(extension, kPartialFake);
        EXPECT_EQ(nullptr, extension->m_hThemeLibrary);
        // The three entry points found before the missing one would point into
        // a freed library.
        EXPECT_TRUE(NoThemeFunctions(extension->m_themeFunctions));
        // GetModuleHandleW adds no reference of its own, so null here means the load's reference
        // was given back.
        EXPECT_EQ(nullptr, GetModuleHandleW(kPartialFake)) << "the library stays loaded";
        EXPECT_EQ(activeBefore, extension->m_themeActive) << "the caller clears the flag itself";
    }
}

TEST_F(ThemeLibraryTest, MissingLibraryChangesNothing) {
    LoadThemeFunctionsFrom(extension, kFullFake);
    ASSERT_NE(nullptr, extension->m_hThemeLibrary);
    // The handle is compared as well as the table, so a library freed and replaced on the failed
    // load would show up too.
    const HMODULE loaded = extension->m_hThemeLibrary;
    LoadThemeFunctionsFrom(extension, L"no_such_theme_library.dll");
    EXPECT_EQ(loaded, extension->m_hThemeLibrary);
    EXPECT_TRUE(AllThemeFunctions(extension->m_themeFunctions));
}

TEST_F(ThemeLibraryTest, ReloadAfterAThemeChangeHoldsOneReference) {
    LoadThemeFunctionsFrom(extension, kFullFake);
    LoadThemeFunctionsFrom(extension, kFullFake);
    LoadThemeFunctionsFrom(extension, kFullFake);
    ASSERT_NE(nullptr, extension->m_hThemeLibrary);
    // Windows counts loads per module. If the three loads above kept three references, this one
    // FreeLibrary would leave two and the lookup below would still find the library. The check
    // also needs no other object in the process to hold the fake.
    FreeLibrary(extension->m_hThemeLibrary);
    // The library is gone by now, so the extension must not go into TearDown's Release with a
    // handle or function pointers into it.
    extension->m_hThemeLibrary = nullptr;
    extension->m_themeFunctions = ThemeFunctions{};
    EXPECT_EQ(nullptr, GetModuleHandleW(kFullFake)) << "earlier loads were never let go of";
}

TEST(ComboHoverTest, GraceTimeSurvivesTheTickCounterWrap) {
    struct Row {
        DWORD now, lastMove;
        bool expired;
    };
    // The age is taken in 32 bits: 0x00000005 - 0xFFFFFFF0 gives 0x15, or 21 ms, though now is the
    // smaller number. Expiry needs more than 200: 1000 - 800 is exactly 200 and stays false, 1001
    // - 800 is 201 and is true.
    const Row rows[] = {
        {1000, 900, false},
        {1000, 800, false},  // exactly the grace time: not yet
        {1001, 800, true},
        {0x00000005, 0xFFFFFFF0, false},  // 21 ms across the wrap
        {0x00000100, 0xFFFFFF00, true},   // 512 ms across the wrap
        {0xFFFFFFF0, 0xFFFFFF50, false},  // 160 ms just before the wrap
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.expired, ComboHoverExpired(row.now, row.lastMove)) << std::hex << row.now << " " << row.lastMove;
    }
}

namespace {

// A window with the preset combo box, subclassed as the settings panel does,
// drawing through the fake theme library.
class PresetComboTest : public ::testing::Test {
protected:
    // The order matters: the subclass paints through the extension's function table and theme
    // handle, so both are filled before the combo box gets its subclass. The log functions come
    // from the very module that does the drawing, so they read the log it writes.
    void SetUp() override {
        InitCommonControls();
        extension = new CQRL_ScanDS();
        extension->AddRef();
        LoadThemeFunctionsFrom(extension, kFullFake);
        ASSERT_TRUE(AllThemeFunctions(extension->m_themeFunctions));
        extension->m_hTheme = extension->m_themeFunctions.openThemeData(nullptr, L"COMBOBOX");
        m_log = reinterpret_cast<FakeLog>(GetProcAddress(extension->m_hThemeLibrary, "FakeThemeLog"));
        m_clear = reinterpret_cast<FakeClear>(GetProcAddress(extension->m_hThemeLibrary, "FakeThemeClearLog"));
        ASSERT_TRUE(m_log && m_clear);

        host = CreateWindowExW(0, L"STATIC", L"Settings panel", WS_POPUP | WS_VISIBLE, 200, 200, 300, 200, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
        // A drop-down list has no edit control, so the closed box shows its text by painting it.
        // The height of 120 includes the dropped list.
        combo = CreateWindowExW(0, WC_COMBOBOXW, L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 10, 10,
                                200, 120, host, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kComboId)),
                                GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(nullptr, combo);
        for (const wchar_t* item : {L"Alpha", L"Bravo", L"Charlie"})
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
        ASSERT_TRUE(SetWindowSubclass(combo, PresetComboSubclassProc, 0, reinterpret_cast<DWORD_PTR>(extension)));
        // A real cursor resting over the box would send mouse moves and turn it hot, so it is
        // moved off and waiting messages are handled before the test body starts.
        MoveCursorAway();
        WaitPumpingMessages(nullptr, 50);
    }

    void TearDown() override {
        // Destroying the host destroys the combo box too, and its last messages still pass through
        // the subclass, whose reference data is the extension. The Release must therefore come
        // second.
        DestroyWindow(host);
        extension->Release();
    }

    void MoveCursorAway() { SetCursorPos(5, 5); }
    void MoveCursorOntoCombo() {
        RECT box;
        GetWindowRect(combo, &box);
        SetCursorPos((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    }
    // Lets the last move lie further back than the grace time.
    void LetGraceTimePass() { g_lastComboMouseMoveTick = GetTickCount() - kComboHoverGraceMs - 50; }
    // Sent straight to the window procedure, so a test that does not pump messages decides itself
    // when a tick happens; the real timer's messages stay undelivered meanwhile.
    void HoverTimerTick() { SendMessageW(combo, WM_TIMER, kComboHoverTimerId, 0); }
    bool HoverTimerRunning() {
        // KillTimer answers whether there was one; put it back when there was.
        if (!KillTimer(combo, kComboHoverTimerId)) return false;
        SetTimer(combo, kComboHoverTimerId, kComboHoverTimerMs, nullptr);
        return true;
    }
    // The log is cleared first, so the returned text starts with this painting. UpdateWindow sends
    // WM_PAINT at once, without a message loop.
    std::wstring Repainted() {
        m_clear();
        InvalidateRect(combo, nullptr, FALSE);
        UpdateWindow(combo);
        return m_log();
    }
    uint32_t Look() const { return extension->m_presetComboFocusDrawn; }

    CQRL_ScanDS* extension = nullptr;
    HWND host = nullptr;
    HWND combo = nullptr;
    FakeLog m_log = nullptr;
    FakeClear m_clear = nullptr;
    TestWatchdog watchdog{60000, "PresetComboTest"};
};

}  // namespace

TEST_F(PresetComboTest, MouseMovePaintsHotAtOnceAndStartsTheTimer) {
    m_clear();
    SendMessageW(combo, WM_MOUSEMOVE, 0, MAKELPARAM(20, 5));
    EXPECT_EQ(kComboLookHot, Look());
    EXPECT_TRUE(HoverTimerRunning());
    // Nothing is invalidated here on purpose: UpdateWindow paints only if the mouse move itself
    // marked the box for repainting.
    UpdateWindow(combo);
    EXPECT_NE(std::wstring::npos, std::wstring(m_log()).find(L"bg(5,2) bg(6,1) ")) << m_log();
}

TEST_F(PresetComboTest, BackToNormalOnlyAfterTheGraceTimeWithTheMouseOutside) {
    // The cursor stays outside the box; only the coordinates in the message lie over it. At the
    // first tick the grace time alone keeps the look hot.
    SendMessageW(combo, WM_MOUSEMOVE, 0, MAKELPARAM(20, 5));
    HoverTimerTick();  // the move lies less than 200 ms back
    EXPECT_EQ(kComboLookHot, Look());

    MoveCursorOntoCombo();
    LetGraceTimePass();
    HoverTimerTick();
    EXPECT_EQ(kComboLookHot, Look()) << "the mouse is still over the box";
    EXPECT_TRUE(HoverTimerRunning());

    MoveCursorAway();
    LetGraceTimePass();
    // Grace time and cursor would both allow the return to normal now, so only the foreign timer
    // id can hold it back.
    SendMessageW(combo, WM_TIMER, kComboHoverTimerId + 1, 0);  // another timer
    EXPECT_EQ(kComboLookHot, Look());
    HoverTimerTick();
    EXPECT_EQ(kComboLookNormal, Look());
    EXPECT_FALSE(HoverTimerRunning());
    EXPECT_NE(std::wstring::npos, Repainted().find(L"bg(5,1)"));
}

TEST_F(PresetComboTest, RealTimerBringsTheBoxBackOnceTheMouseLeft) {
    SendMessageW(combo, WM_MOUSEMOVE, 0, MAKELPARAM(20, 5));
    // With ticks every 100 ms and a grace time of 200 ms the change is due after roughly 300 ms;
    // 3000 leaves room for a busy machine.
    EXPECT_TRUE(PumpUntil([&] { return Look() == kComboLookNormal; }, 3000));
    EXPECT_FALSE(HoverTimerRunning());
}

// The face names the item the selection rests on (an action reached with
// the keys too), not the marked one.
TEST_F(PresetComboTest, EachLookPaintsItsStateAndTheSelectedItemsText) {
    struct Row {
        uint32_t look;
        const wchar_t* background;
    };
    // Mark and selection rest on different items, Alpha and Bravo, so the painted text shows which
    // of them was used.
    extension->m_presetMarkIndex = 0;
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    for (const Row& row : {Row{kComboLookNormal, L"bg(5,1) bg(6,1) "}, Row{kComboLookFocus, L"bg(5,3) bg(6,1) "},
                           Row{kComboLookHot, L"bg(5,2) bg(6,1) "}}) {
        extension->m_presetComboFocusDrawn = row.look;
        const std::wstring painted = Repainted();
        // Position 0 means the background is drawn before anything else. The pairs are part and
        // state: the focus look draws part 5 as pressed (3), while the button, part 6, stays
        // normal (1) in all three looks.
        EXPECT_EQ(0u, painted.find(row.background)) << painted;
        EXPECT_NE(std::wstring::npos, painted.find(L"'Bravo'")) << painted;
    }
}

TEST_F(PresetComboTest, TextOfAnyLengthAndNoItemAtAll) {
    const std::wstring longName(300, L'x');
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(longName.c_str()));
    // The list is unsorted, so the long name was appended after the three items, at index 3.
    SendMessageW(combo, CB_SETCURSEL, 3, 0);
    EXPECT_NE(std::wstring::npos, Repainted().find(L"'" + longName + L"'")) << "the whole name, not 260 characters";

    // Without a selection the marked item is shown; with none of that either, no text.
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    extension->m_presetMarkIndex = 1;
    EXPECT_NE(std::wstring::npos, Repainted().find(L"'Bravo'"));
    // Four items are in the list now, so 7 lies past the end, and -1 becomes the largest unsigned
    // value.
    for (uint32_t index : {static_cast<uint32_t>(-1), 7u}) {
        extension->m_presetMarkIndex = index;
        const std::wstring painted = Repainted();
        EXPECT_EQ(std::wstring::npos, painted.find(L"text(")) << index << ": " << painted;
        EXPECT_NE(std::wstring::npos, painted.find(L"bg(5,")) << "the box itself is still drawn";
    }
}

TEST_F(PresetComboTest, WheelNeverChangesTheSelection) {
    SetFocus(combo);
    // The selection is on the first item, so the wheel is turned down, the direction in which
    // there is somewhere to move.
    SendMessageW(combo, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    SendMessageW(combo, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    EXPECT_EQ(0, SendMessageW(combo, CB_GETCURSEL, 0, 0));

    // A comparison run on the bare control; its result is printed and not checked.
    RemoveWindowSubclass(combo, PresetComboSubclassProc, 0);
    SendMessageW(combo, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    printf("without the subclass the wheel moves the selection to %d\n",
           static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)));
}
