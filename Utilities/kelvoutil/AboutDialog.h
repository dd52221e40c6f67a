// The About box of the scan dialogs (template 512): three lines of text with
// the version, drawn white on the dialogs' blue; a click closes it.
#pragma once

#include <windows.h>

class CQRL_ScanDS;

// Colours (besides the scan dialogs' background): white statics and texts.
constexpr COLORREF kAboutStaticBackground = RGB(255, 255, 255);
constexpr COLORREF kAboutTextColour = RGB(255, 255, 255);

// Language strings: title, heading, the line about the product (a format
// with one %s), the label before the version.
constexpr UINT kStrAboutTitle = 103;
constexpr UINT kStrAboutHeading = 126;
constexpr UINT kStrAboutProduct = 152;
constexpr UINT kStrAboutVersionLabel = 93;

// What this build fills in: the text for string 152 and the version.
constexpr wchar_t kAboutProductText[] = L"Kelvo multifunction devices";
constexpr int kAboutVersion[4] = {3, 1, 0, 12};

// Runs the box modally over owner (the extension object is its lParam).
void ShowAboutDialog(CQRL_ScanDS* extension, HWND owner);

INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Draws the three texts on the box's client area.
void DrawAboutTexts(HWND dialog);

// The box's title: language string 103.
void SetAboutTitle(HWND dialog);

// Moves box to the middle of owner's client area (CentredOverOwner), in
// screen coordinates unless the box is a child window.
void CentreAboutBox(HWND box, HWND owner);

// Runs template templateId of the resource module modally over owner with
// the box's procedure and parameter as its lParam, the language and
// resource modules loaded first when the scan dialog has not; returns the
// dialog's result.
INT_PTR RunAboutBox(UINT templateId, HWND owner, LPARAM parameter);

// Where a box of size box goes over an owner's client area of size owner:
// centred, in the owner's client coordinates; negative for a larger box.
POINT CentredOverOwner(SIZE owner, SIZE box);

// "3.1.0.12": the build's version as the box shows it.
const wchar_t* AboutVersionText();
