// Centring a window on the desktop: the halves rounded towards zero, also
// for a window larger than the desktop, the size kept, the window on top.
#include <windows.h>

#include <gtest/gtest.h>

#include "DialogUtilities.h"

namespace {

HWND MakeWindow(int width, int height) {
    return CreateWindowExW(0, L"STATIC", L"centred", WS_POPUP | WS_VISIBLE, 10, 20, width, height, nullptr, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// True when window lies above other in the z-order.
bool IsAbove(HWND window, HWND other) {
    for (HWND below = GetWindow(window, GW_HWNDNEXT); below; below = GetWindow(below, GW_HWNDNEXT))
        if (below == other) return true;
    return false;
}

struct CenterCase {
    const char* what;
    int widthBeyondDesktop;  // the window's size minus the desktop's
    int heightBeyondDesktop;
    int left;  // where the window must go, from the desktop's top-left corner
    int top;
};

const CenterCase kCenterCases[] = {
    {"even margins", -200, -100, 100, 50},
    {"odd margins: halves rounded down", -201, -101, 100, 50},
    {"larger than the desktop: halves rounded towards zero", 3, 5, -1, -2},
};

}  // namespace

TEST(CenterOnScreen, PlacesTheWindowMidDesktopOnTopWithoutResizing) {
    RECT desktop = {};
    ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &desktop));
    const int desktopWidth = desktop.right - desktop.left;
    const int desktopHeight = desktop.bottom - desktop.top;
    for (const CenterCase& c : kCenterCases) {
        SCOPED_TRACE(c.what);
        const int width = desktopWidth + c.widthBeyondDesktop;
        const int height = desktopHeight + c.heightBeyondDesktop;
        HWND window = MakeWindow(width, height);
        HWND later = MakeWindow(50, 50);  // made later, so above window
        ASSERT_TRUE(window && later);
        ASSERT_TRUE(IsAbove(later, window));

        CenterOnScreen(nullptr, window);

        RECT placed = {};
        GetWindowRect(window, &placed);
        EXPECT_EQ(desktop.left + c.left, placed.left);
        EXPECT_EQ(desktop.top + c.top, placed.top);
        EXPECT_EQ(width, placed.right - placed.left);
        EXPECT_EQ(height, placed.bottom - placed.top);
        EXPECT_TRUE(IsAbove(window, later)) << "the centred window comes to the top";
        DestroyWindow(later);
        DestroyWindow(window);
    }
}
