// An owner-drawn combo box of fixed-height text items: how one item is drawn
// (greyed, a separator, a mark, a focus cue), and keys on the closed box that
// move its selection without choosing. It knows nothing of what the items mean.
#pragma once

#include <windows.h>

#include <optional>

// How one item looks; the owner decides from what the item means.
struct ComboItemLook {
    bool greyed = false;          // drawn in the grey of a disabled text, never as selected
    bool separatorBelow = false;  // a line under the item closes a group
    HBITMAP mark = nullptr;       // drawn left of the text in the list and the box, when set
    bool drawFocusCue = false;    // the closed box's focus rectangle; a themed look draws its own
};

// WM_DRAWITEM of one item.
void DrawComboItem(const DRAWITEMSTRUCT& item, const ComboItemLook& look);

// Lets arrow keys, typed letters and the wheel on the closed combo move its
// selection as the default procedure does, and makes Enter send the owner
// CBN_SELENDOK for the selected item, as a pick from the open list does.
void WatchClosedComboKeys(HWND combo);

// Set only while a key or the wheel moves the closed combo's selection: the
// selection before that move. The owner hears of the move through the usual
// notices and tells it from a choice by this.
std::optional<LRESULT> SelectionBeforeKeyMove(HWND combo);
