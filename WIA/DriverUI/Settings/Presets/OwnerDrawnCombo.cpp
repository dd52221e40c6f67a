// The owner-drawn combo box: one item's drawing, and the keys of the closed
// box that move its selection without choosing.
#include "OwnerDrawnCombo.h"

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The mark is a 15 x 15 picture.
constexpr int kMarkSize = 15;
// Room left of an item's text for the mark.
constexpr int kTextIndent = 17;
// Item texts are drawn up to this many characters.
constexpr int kMaxItemChars = 255;
// Subclass id of the keyboard handling (a themed look uses 0).
constexpr UINT_PTR kKeysSubclassId = 1;

// What the keys of one closed combo keep: a property of the combo from
// WatchClosedComboKeys until the combo is destroyed.
struct ClosedComboKeys {
    // Set only while the closed combo moves its selection for a key or the
    // wheel: the selection before that move. A key that moves nothing (Up on
    // the first item) still gets a selection notice from some combo
    // implementations, which the owner must not take for a choice.
    std::optional<LRESULT> selectionBeforeMove;
};
const wchar_t kKeysProp[] = L"KelvoClosedComboKeys";

ClosedComboKeys* KeysOf(HWND combo) { return static_cast<ClosedComboKeys*>(GetPropW(combo, kKeysProp)); }

void DrawSeparator(HDC dc, RECT& rect) {
    rect.bottom -= 1;
    rect.right -= 1;
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_ACTIVEBORDER));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    MoveToEx(dc, rect.left, rect.bottom, nullptr);
    LineTo(dc, rect.right, rect.bottom);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

std::wstring ItemText(HWND combo, int index) {
    const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, index, 0);
    std::vector<wchar_t> buffer(length > 0 ? static_cast<size_t>(length) + 1 : 1, L'\0');
    if (length > 0) SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(buffer.data()));
    return std::wstring(buffer.data(), wcsnlen(buffer.data(), kMaxItemChars));
}

void DrawMark(HDC dc, HBITMAP mark, int x, int y) {
    HDC memory = CreateCompatibleDC(dc);
    if (!memory) return;
    BITMAP info = {};
    GetObjectW(mark, sizeof(info), &info);
    HGDIOBJ old = SelectObject(memory, mark);
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, x, y, kMarkSize, kMarkSize, memory, 0, 0, info.bmWidth, info.bmHeight, SRCAND);
    SelectObject(memory, old);
    DeleteDC(memory);
}

// Moves the closed combo's selection as the default procedure does, with
// the selection before the move known to the owner meanwhile.
LRESULT MoveWithoutChoosing(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
    ClosedComboKeys* keys = KeysOf(combo);
    if (!keys) return DefSubclassProc(combo, message, wParam, lParam);
    keys->selectionBeforeMove = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    const LRESULT result = DefSubclassProc(combo, message, wParam, lParam);
    keys->selectionBeforeMove.reset();
    return result;
}

bool IsMoveKey(WPARAM key) {
    switch (key) {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
        return true;
    default:
        return false;
    }
}

bool IsClosed(HWND combo) { return !SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0); }

LRESULT CALLBACK ClosedComboKeysProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    // Asked only for the messages below: the question is itself a message
    // to this procedure.
    const bool input =
        message == WM_GETDLGCODE || message == WM_KEYDOWN || message == WM_CHAR || message == WM_MOUSEWHEEL;
    const bool closed = input && IsClosed(combo);
    switch (message) {
    case WM_GETDLGCODE: {
        // Otherwise the dialog takes Enter for its default button.
        const MSG* key = reinterpret_cast<const MSG*>(lParam);
        if (closed && key && key->message == WM_KEYDOWN && key->wParam == VK_RETURN)
            return DefSubclassProc(combo, message, wParam, lParam) | DLGC_WANTMESSAGE;
        break;
    }
    case WM_KEYDOWN:
        if (closed && wParam == VK_RETURN) {
            SendMessageW(GetParent(combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELENDOK),
                         reinterpret_cast<LPARAM>(combo));
            return 0;
        }
        if (closed && IsMoveKey(wParam)) return MoveWithoutChoosing(combo, message, wParam, lParam);
        break;
    case WM_CHAR:
        if (closed && wParam == L'\r') return 0;
        if (closed) return MoveWithoutChoosing(combo, message, wParam, lParam);
        break;
    case WM_MOUSEWHEEL:
        if (closed) return MoveWithoutChoosing(combo, message, wParam, lParam);
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(combo, ClosedComboKeysProc, kKeysSubclassId);
        delete static_cast<ClosedComboKeys*>(RemovePropW(combo, kKeysProp));
        break;
    default:
        break;
    }
    return DefSubclassProc(combo, message, wParam, lParam);
}

}  // namespace

void DrawComboItem(const DRAWITEMSTRUCT& item, const ComboItemLook& look) {
    if (static_cast<int>(item.itemID) < 0) return;
    HDC dc = item.hDC;
    RECT rect = item.rcItem;
    const int index = static_cast<int>(item.itemID);
    const bool selected = !look.greyed && (item.itemState & ODS_SELECTED);
    const COLORREF oldText = SetTextColor(dc, GetSysColor(look.greyed ? COLOR_GRAYTEXT
                                                          : selected  ? COLOR_HIGHLIGHTTEXT
                                                                      : COLOR_WINDOWTEXT));
    if (look.separatorBelow) DrawSeparator(dc, rect);
    const COLORREF oldBack = SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const std::wstring text = ItemText(item.hwndItem, index);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    const int baseUnit = LOWORD(GetDialogBaseUnits()) / 4;
    const int y = (rect.top + rect.bottom - metrics.tmHeight) / 2;
    ExtTextOutW(dc, baseUnit + kTextIndent, y, ETO_OPAQUE | ETO_CLIPPED, &rect, text.c_str(),
                static_cast<UINT>(text.size()), nullptr);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    if (look.drawFocusCue && (item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT) &&
        (item.itemState & ODS_COMBOBOXEDIT))
        DrawFocusRect(dc, &item.rcItem);
    if (look.mark && rect.left == 0) DrawMark(dc, look.mark, baseUnit, rect.top + 1);
}

void WatchClosedComboKeys(HWND combo) {
    if (!KeysOf(combo)) {
        auto keys = std::make_unique<ClosedComboKeys>();
        if (!SetPropW(combo, kKeysProp, keys.get())) return;
        keys.release();
    }
    SetWindowSubclass(combo, ClosedComboKeysProc, kKeysSubclassId, 0);
}

std::optional<LRESULT> SelectionBeforeKeyMove(HWND combo) {
    const ClosedComboKeys* keys = KeysOf(combo);
    return keys ? keys->selectionBeforeMove : std::nullopt;
}
