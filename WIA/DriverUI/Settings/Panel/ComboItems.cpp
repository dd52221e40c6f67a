// Combo item helpers: texts are read with buffers sized from the item's own
// length, and only an indent at the start of a text is taken off.
#include "ComboItems.h"

#include <vector>

#include "ModuleLog.h"
#include "SharedKeyConstants.h"

// Adds, finds, reads and deletes combo items through window messages. Capability items pass
// through IndentedText both when they are added and when they are searched for, so the two sides
// build the same string; reading takes the indent off again. The preset lookups work on the plain
// text and add a case-sensitive check to the control's own search.
LRESULT AddComboText(HWND combo, const std::wstring& text) {
    const LRESULT index = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (index == CB_ERR || index == CB_ERRSPACE) {
        WriteLog(L"Assertion failed: %s, file %s, line %d", L"dwIndex != CB_ERR && dwIndex != CB_ERRSPACE",
                 L"WIA\\DriverUI\\qrl_wiascan_uihandler", __LINE__);
    }
    return index;
}

std::wstring IndentedText(const std::wstring& text) {
    // Items are formatted into a buffer of MAX_PATH characters.
    std::wstring item = kIndentBlanks + text;
    // Leaves room for the terminator: at most MAX_PATH - 1, or 259, characters remain. A search
    // text gets the same cut, so an overlong item can still be found.
    if (item.size() >= MAX_PATH) item.resize(MAX_PATH - 1);
    return item;
}

int FindIndentedComboItem(CQRL_ScanDS*, HWND window, int controlId, int, const std::wstring& text) {
    if (!window) return 0;
    const std::wstring item = IndentedText(text);
    const LRESULT found = SendDlgItemMessageW(window, controlId, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(item.c_str()));
    // Item 0 is also the answer for a text that is not in the list, so the result alone does not
    // tell a match from a miss.
    return found == CB_ERR ? 0 : static_cast<int>(found);
}

int GetComboItemText(CQRL_ScanDS*, HWND window, int controlId, int index, std::wstring& text) {
    if (index < 0) return CB_ERR;
    const LRESULT length = SendDlgItemMessageW(window, controlId, CB_GETLBTEXTLEN, index, 0);
    if (length == CB_ERR || length < 0) return CB_ERR;
    // CB_GETLBTEXTLEN does not count the terminator, hence the extra character.
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT read =
        SendDlgItemMessageW(window, controlId, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(buffer.data()));
    if (read == CB_ERR) return CB_ERR;
    std::wstring item(buffer.data());
    // An item shorter than the indent compares unequal and is left whole.
    if (item.compare(0, kIndentBlanks.size(), kIndentBlanks) == 0) item.erase(0, kIndentBlanks.size());
    text = item;
    // This length still counts the indent, so it can be larger than the size of text.
    return static_cast<int>(read);
}

bool GetSelectedComboText(HWND window, int controlId, std::wstring& text) {
    const LRESULT selected = SendDlgItemMessageW(window, controlId, CB_GETCURSEL, 0, 0);
    if (selected == CB_ERR) return false;
    return GetComboItemText(nullptr, window, controlId, static_cast<int>(selected), text) != CB_ERR;
}

LRESULT FindComboItemByText(HWND combo, const std::wstring& text) {
    // CB_FINDSTRINGEXACT ignores case; presets whose names differ only in
    // case (a folder may tell them apart) are told apart here.
    const LRESULT first =
        SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    if (first == CB_ERR) return CB_ERR;
    LRESULT at = first;
    // Each search starts after the last hit and wraps at the end, so an index not above the first
    // means every match was seen. With "scan" at 0 and "Scan" at 1, looking for "Scan" rejects 0
    // and returns 1; looking for "SCAN" rejects both, wraps to 0 and returns the first hit.
    do {
        const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, at, 0);
        std::vector<wchar_t> item(length > 0 ? static_cast<size_t>(length) + 1 : 1, L'\0');
        if (length >= 0 && SendMessageW(combo, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(item.data())) != CB_ERR &&
            text == item.data())
            return at;
        at = SendMessageW(combo, CB_FINDSTRINGEXACT, at, reinterpret_cast<LPARAM>(text.c_str()));
    } while (at != CB_ERR && at > first);
    return first;
}

bool DeleteComboItemByText(HWND combo, const std::wstring& text) {
    const LRESULT found = FindComboItemByText(combo, text);
    if (found == CB_ERR) return false;
    // Items after the deleted one move up by one, so indexes taken earlier no longer hold.
    SendMessageW(combo, CB_DELETESTRING, found, 0);
    return true;
}
