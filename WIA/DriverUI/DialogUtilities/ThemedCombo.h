// Visual-styles support of the preset combo box: the theme library's entry
// points and the subclass that paints the closed box and tracks the mouse.
#pragma once

#include <windows.h>

#include <cstdint>

class CQRL_ScanDS;

constexpr wchar_t kThemeLibraryName[] = L"UXTHEME.DLL";

// Loads the theme library and its five entry points into the extension
// object. Afterwards either the library and all five are there (and
// m_themeActive is 1) or neither is; m_themeActive then keeps its value.
void LoadThemeFunctions(CQRL_ScanDS* extension);
// The same with the library of the given name or path (tests load fakes).
void LoadThemeFunctionsFrom(CQRL_ScanDS* extension, const wchar_t* libraryName);

// Looks of the closed preset combo box (m_presetComboFocusDrawn).
constexpr uint32_t kComboLookNormal = 0;
constexpr uint32_t kComboLookFocus = 1;
constexpr uint32_t kComboLookHot = 2;

// While the box looks hot a timer checks whether the mouse has left it.
constexpr UINT_PTR kComboHoverTimerId = 100;
constexpr UINT kComboHoverTimerMs = 100;
// The mouse counts as gone only this long after its last move over the box,
// so that a pause over the box does not flicker it back to normal.
constexpr DWORD kComboHoverGraceMs = 200;

// Parts and states of the theme class "COMBOBOX" the subclass draws.
constexpr int kComboPartText = 1;
constexpr int kComboPartBackground = 2;
constexpr int kComboPartReadOnly = 5;
constexpr int kComboPartDropDownRight = 6;
constexpr int kComboStateNormal = 1;
constexpr int kComboStateHot = 2;
constexpr int kComboStatePressed = 3;
// Width of the drop-down button drawn at the right of the box.
constexpr int kComboButtonWidth = 20;
// The closed box's text starts this far right of its item rectangle.
constexpr int kComboTextIndent = 15;

// Tick count of the last mouse move over the preset combo box.
extern uint32_t g_lastComboMouseMoveTick;

// True when the last move lies more than the grace time back. Unsigned
// subtraction keeps this right when the tick counter wraps (every 49.7 days).
bool ComboHoverExpired(DWORD now, DWORD lastMove);

// Subclass of the preset combo box; the reference data is the extension object.
LRESULT CALLBACK PresetComboSubclassProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR subclassId,
                                         DWORD_PTR referenceData);
