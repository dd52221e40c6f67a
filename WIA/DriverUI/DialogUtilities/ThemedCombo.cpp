// The theme library loaded by name, and the preset combo box's subclass: hot
// while the mouse is over it, painted with the read-only combo box's style.
#include "ThemedCombo.h"

#include <commctrl.h>

#include <vector>

#include "ScanExtension.h"

// Binds theme functions at run time into the extension object and uses them to paint a subclassed
// combo box. A mouse move sets m_presetComboFocusDrawn to hot and starts a timer; a later tick
// sets it back once the mouse has left; each change invalidates the box, and painting turns the
// value into a theme state. The look is kept in the extension object, but the tick of the last
// move is this one global, shared by every box that uses the procedure. Without a successful load
// the function pointers are null and the themed drawing is skipped.
uint32_t g_lastComboMouseMoveTick = 0;

namespace {

// The extension object of the last call of the subclass.
CQRL_ScanDS* g_comboExtension = nullptr;

template <class Function>
bool Find(HMODULE library, const char* name, Function& function) {
    // Written on failure too, so a missing name leaves function null rather than at its earlier
    // value.
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
    return function != nullptr;
}

void Repaint(HWND combo) { InvalidateRect(combo, nullptr, FALSE); }

// The focus look is drawn with the pressed state; any value other than hot or focus gives normal.
int ReadOnlyState(uint32_t look) {
    if (look == kComboLookHot) return kComboStateHot;
    if (look == kComboLookFocus) return kComboStatePressed;
    return kComboStateNormal;
}

// Text of item index; empty for no item (index -1 or out of range).
std::vector<wchar_t> ItemText(HWND combo, uint32_t index) {
    // The cast through int keeps "no item" intact in 64-bit builds: 0xFFFFFFFF becomes -1 and is
    // sign-extended, where direct widening would give the large index 4294967295.
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(static_cast<int>(index)), 0);
    if (length == CB_ERR || length < 0) return {};
    // The reported length leaves out the terminator. An item with empty text therefore yields one
    // L'\0', and an empty vector means that there is no item.
    std::vector<wchar_t> text(static_cast<size_t>(length) + 1, L'\0');
    if (SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(static_cast<int>(index)),
                     reinterpret_cast<LPARAM>(text.data())) == CB_ERR)
        return {};
    return text;
}

// The item the closed box shows: the one the selection rests on, so that an
// action reached with the keys is on screen before Enter carries it out;
// the marked item only while nothing is selected.
uint32_t ShownItem(HWND combo, const CQRL_ScanDS& extension) {
    const LRESULT selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    return selected == CB_ERR ? extension.m_presetMarkIndex : static_cast<uint32_t>(selected);
}

void DrawClosedBoxText(HWND combo, const CQRL_ScanDS& extension) {
    const ThemeFunctions& theme = extension.m_themeFunctions;
    std::vector<wchar_t> text = ItemText(combo, ShownItem(combo, extension));
    COMBOBOXINFO info = {};
    info.cbSize = sizeof(info);
    if (text.empty() || !theme.drawThemeText || !GetComboBoxInfo(combo, &info)) return;
    RECT rect = info.rcItem;
    rect.left += kComboTextIndent;

    HDC dc = GetDC(combo);
    HFONT font = CreateFontW(13, 0, 0, 0, 500, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma");
    HGDIOBJ previous = SelectObject(dc, font);
    theme.drawThemeText(extension.m_hTheme, dc, kComboPartText, kComboStateNormal, text.data(), -1,
                        DT_SINGLELINE | DT_NOPREFIX, 0, &rect);
    SelectObject(dc, previous);
    ReleaseDC(combo, dc);
    DeleteObject(font);
}

// The dotted frame a focused combo box shows, unless the user works with
// the mouse only (the dialog hides focus cues until a key is used). Drawn
// in the paint's own context: it is clipped to what was just repainted, so
// the inverting frame never lands twice on the same pixels.
void DrawFocusCue(HWND combo, HDC paintDc) {
    if (GetFocus() != combo || SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) return;
    if (SendMessageW(combo, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) return;
    COMBOBOXINFO info = {};
    info.cbSize = sizeof(info);
    if (!GetComboBoxInfo(combo, &info)) return;
    DrawFocusRect(paintDc, &info.rcItem);
}

void PaintClosedBox(HWND combo, const CQRL_ScanDS& extension) {
    const ThemeFunctions& theme = extension.m_themeFunctions;
    PAINTSTRUCT paint = {};
    HDC dc = BeginPaint(combo, &paint);
    RECT client = {};
    GetClientRect(combo, &client);

    // Not among the five entry points: looked up where they are needed.
    BOOL(WINAPI * partlyTransparent)(HTHEME, int, int) = nullptr;
    HRESULT(WINAPI * drawParentBackground)(HWND, HDC, const RECT*) = nullptr;
    if (extension.m_hThemeLibrary &&
        Find(extension.m_hThemeLibrary, "IsThemeBackgroundPartiallyTransparent", partlyTransparent) &&
        Find(extension.m_hThemeLibrary, "DrawThemeParentBackground", drawParentBackground) &&
        partlyTransparent(extension.m_hTheme, kComboPartBackground, kComboStateHot)) {
        drawParentBackground(combo, dc, &paint.rcPaint);
    }
    if (theme.drawThemeBackground) {
        theme.drawThemeBackground(extension.m_hTheme, dc, kComboPartReadOnly,
                                  ReadOnlyState(extension.m_presetComboFocusDrawn), &client, &paint.rcPaint);
        RECT button = client;
        button.left = client.right - kComboButtonWidth;
        theme.drawThemeBackground(extension.m_hTheme, dc, kComboPartDropDownRight, kComboStateNormal, &button,
                                  &paint.rcPaint);
    }
    DrawClosedBoxText(combo, extension);
    DrawFocusCue(combo, dc);
    EndPaint(combo, &paint);
}

void OnMouseMove(HWND combo, CQRL_ScanDS& extension) {
    // Stored before the early return, so each move extends the grace period, while the repaint and
    // the timer start happen only on the change to hot.
    g_lastComboMouseMoveTick = GetTickCount();
    if (extension.m_presetComboFocusDrawn == kComboLookHot) return;
    extension.m_presetComboFocusDrawn = kComboLookHot;
    Repaint(combo);
    SetTimer(combo, kComboHoverTimerId, kComboHoverTimerMs, nullptr);
}

void OnHoverTimer(HWND combo, CQRL_ScanDS& extension, UINT_PTR timerId) {
    if (!ComboHoverExpired(GetTickCount(), g_lastComboMouseMoveTick)) return;
    if (extension.m_presetComboFocusDrawn != kComboLookHot || timerId != kComboHoverTimerId) return;
    POINT cursor = {};
    RECT box = {};
    GetCursorPos(&cursor);
    GetWindowRect(combo, &box);
    // Both values are screen coordinates. A mouse resting inside the box keeps it hot and the
    // timer running, so a later tick can notice that it has left.
    if (PtInRect(&box, cursor)) return;
    extension.m_presetComboFocusDrawn = kComboLookNormal;
    Repaint(combo);
    KillTimer(combo, kComboHoverTimerId);
}

}  // namespace

// Unsigned subtraction stays right when the tick count wraps: now 0x10 and lastMove 0xFFFFFFF0
// give 0x20, that is 32 ms. A difference equal to the grace period has not expired yet.
bool ComboHoverExpired(DWORD now, DWORD lastMove) { return now - lastMove > kComboHoverGraceMs; }

void LoadThemeFunctions(CQRL_ScanDS* extension) { LoadThemeFunctionsFrom(extension, kThemeLibraryName); }

void LoadThemeFunctionsFrom(CQRL_ScanDS* extension, const wchar_t* libraryName) {
    if (!extension) return;
    // Loaded before the old reference is freed, so reloading the same library never unloads it in
    // between. If loading fails, the earlier library and functions stay in use.
    HMODULE library = LoadLibraryW(libraryName);
    if (!library) return;
    // A reload after a theme change replaces the reference taken before.
    if (extension->m_hThemeLibrary) FreeLibrary(extension->m_hThemeLibrary);
    extension->m_hThemeLibrary = library;

    // Collected in a local first, so the extension object receives all five functions or none; the
    // search stops at the first missing name.
    ThemeFunctions found;
    const bool all = Find(library, "OpenThemeData", found.openThemeData) &&
                     Find(library, "DrawThemeBackground", found.drawThemeBackground) &&
                     Find(library, "CloseThemeData", found.closeThemeData) &&
                     Find(library, "DrawThemeText", found.drawThemeText) &&
                     Find(library, "GetThemeBackgroundContentRect", found.getThemeBackgroundContentRect);
    if (all) {
        extension->m_themeFunctions = found;
        extension->m_themeActive = 1;
        return;
    }
    // Pointers into a freed library must not outlive it.
    extension->m_themeFunctions = ThemeFunctions{};
    FreeLibrary(library);
    extension->m_hThemeLibrary = nullptr;
}

LRESULT CALLBACK PresetComboSubclassProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR referenceData) {
    g_comboExtension = reinterpret_cast<CQRL_ScanDS*>(referenceData);
    if (!g_comboExtension) return DefSubclassProc(combo, message, wParam, lParam);
    CQRL_ScanDS& extension = *g_comboExtension;
    switch (message) {
    case WM_MOUSEMOVE:
        OnMouseMove(combo, extension);
        return 0;
    case WM_TIMER:
        OnHoverTimer(combo, extension, wParam);
        return 0;
    case WM_MOUSEWHEEL:
        // The wheel never changes the preset behind the user's back.
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_UPDATEUISTATE: {
        // The focus cue comes and goes with the focus and the dialog's cue state.
        const LRESULT result = DefSubclassProc(combo, message, wParam, lParam);
        Repaint(combo);
        return result;
    }
    case WM_PAINT:
        if (GetUpdateRect(combo, nullptr, FALSE)) PaintClosedBox(combo, extension);
        return DefSubclassProc(combo, message, wParam, lParam);
    default:
        return DefSubclassProc(combo, message, wParam, lParam);
    }
}
