// Combo box items of the settings panel: the capability items carry the
// indent text before their display text; these helpers add, find and read them.
#pragma once

#include <windows.h>

#include <string>

class CQRL_ScanDS;

// Adds text to the combo; a failed addition is reported as a diagnostic and
// the caller goes on. The index of the new item, or CB_ERR / CB_ERRSPACE.
LRESULT AddComboText(HWND combo, const std::wstring& text);

// Index of the item whose whole text is the indent followed by text (case
// ignored), searched from the top; 0 when there is none or no window.
int FindIndentedComboItem(CQRL_ScanDS* extension, HWND window, int controlId, int unusedCount,
                          const std::wstring& text);

// The text of item index of the combo, without a leading indent. The length
// CB_GETLBTEXT reported, or CB_ERR (index -1 included) with text unchanged.
int GetComboItemText(CQRL_ScanDS* extension, HWND window, int controlId, int index, std::wstring& text);

// The selected item's text without its indent; false when nothing is selected.
bool GetSelectedComboText(HWND window, int controlId, std::wstring& text);

// The indent followed by text: how a capability item is shown.
std::wstring IndentedText(const std::wstring& text);

// Index of the item whose whole text is text: the one of exactly that text,
// else the first that differs only in case; CB_ERR when there is none.
LRESULT FindComboItemByText(HWND combo, const std::wstring& text);
// Deletes the item FindComboItemByText finds; true when one was deleted.
bool DeleteComboItemByText(HWND combo, const std::wstring& text);
