// The About box as an object of its own, beside the box's procedure: one
// instance that holds the box's template, window and owner and offers the
// box's operations, a bitmap drawn with one colour left out, and the
// launchers of templates 101 and 512 that go with it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

class AboutDlg {
public:
    // Makes the one object from the values given, unless it exists already:
    // then the first object stays, with its values. Returns the object.
    static AboutDlg* Create(uint32_t templateId, HWND window, HWND owner);
    // The object, or null when there is none.
    static AboutDlg* Instance();
    // Deletes the object; Create makes a new one afterwards.
    static void Forget();

    uint32_t TemplateId() const { return m_templateId; }
    HWND Window() const { return m_hWindow; }
    HWND Owner() const { return m_hOwner; }

    // The box's title: language string 103.
    void SetTitle() const;
    // The box's three texts on its client area.
    void DrawTexts() const;
    // Centres the box over its owner's client area, as the box does itself.
    void CentreOverOwner() const;
    // The version text ("3.1.0.12") as a narrow string.
    std::string VersionText() const;

private:
    AboutDlg(uint32_t templateId, HWND window, HWND owner);

    uint32_t m_templateId;
    HWND m_hWindow;
    HWND m_hOwner;
};

// How much narrower than the bitmap it is drawn in its own corner.
constexpr int kCornerBitmapWidthCut = 20;

// Draws bitmap on window's client area with the pixels of transparentColour
// left out. Without area: at the top-left corner, squeezed into the bitmap's
// own height and its width less kCornerBitmapWidthCut. With area: stretched
// over the rectangle that area covers, measured from window's left edge and
// the top of its client area. FALSE when nothing could be drawn.
BOOL DrawTransparentBitmap(HWND window, HBITMAP bitmap, COLORREF transparentColour, HWND area = nullptr);

// Runs template 101 of the resource module modally over owner, with the
// About box's procedure and no parameter; returns its result.
INT_PTR ShowSmallAboutDialog(HWND owner);
// Runs the About box (template 512) over the owner that about holds, with
// the object as its parameter; returns its result.
INT_PTR ShowAboutDialogOf(const AboutDlg& about);
