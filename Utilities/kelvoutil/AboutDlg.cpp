// The About box's object and launchers, and its bitmap drawing: the work is
// the box's own (AboutDialog.cpp); this is the form the object gives it.
#include "AboutDlg.h"

#include "AboutDialog.h"
#include "ResourceIds.h"

namespace {

// Create sets this pointer, and Forget deletes the object and clears it, so a pointer kept from
// Create or Instance must not be used after Forget.
AboutDlg* g_aboutDlg = nullptr;

}  // namespace

AboutDlg::AboutDlg(uint32_t templateId, HWND window, HWND owner)
    : m_templateId(templateId), m_hWindow(window), m_hOwner(owner) {}

AboutDlg* AboutDlg::Create(uint32_t templateId, HWND window, HWND owner) {
    if (!g_aboutDlg) g_aboutDlg = new AboutDlg(templateId, window, owner);
    return g_aboutDlg;
}

AboutDlg* AboutDlg::Instance() { return g_aboutDlg; }

void AboutDlg::Forget() {
    delete g_aboutDlg;
    g_aboutDlg = nullptr;
}

void AboutDlg::SetTitle() const { SetAboutTitle(m_hWindow); }

void AboutDlg::DrawTexts() const { DrawAboutTexts(m_hWindow); }

void AboutDlg::CentreOverOwner() const { CentreAboutBox(m_hWindow, m_hOwner); }

std::string AboutDlg::VersionText() const {
    std::string narrow;
    // The cast keeps the low byte of each character, which loses nothing for a text of digits and
    // dots.
    for (const wchar_t* c = AboutVersionText(); *c; ++c) narrow.push_back(static_cast<char>(*c));
    return narrow;
}

BOOL DrawTransparentBitmap(HWND window, HBITMAP bitmap, COLORREF transparentColour, HWND area) {
    BITMAP facts = {};
    if (!window || !bitmap || !GetObjectW(bitmap, sizeof(facts), &facts)) return FALSE;
    // A 60 x 40 bitmap gets a target 40 wide and 40 high; one 20 wide gets width 0 and is refused
    // below.
    RECT target = {0, 0, facts.bmWidth - kCornerBitmapWidthCut, facts.bmHeight};
    if (area) {
        RECT frame = {};
        RECT covered = {};
        POINT clientTop = {0, 0};
        GetWindowRect(window, &frame);
        GetWindowRect(area, &covered);
        ClientToScreen(window, &clientTop);
        // For a frameless window at (200, 200) and an 80 x 30 area at (300, 250), the target runs
        // from (100, 50) to (180, 80).
        target = {covered.left - frame.left, covered.top - clientTop.y, 0, 0};
        target.right = target.left + (covered.right - covered.left);
        target.bottom = target.top + (covered.bottom - covered.top);
    }
    // Refusing here, before any device context is taken, leaves nothing to release.
    if (target.right <= target.left || target.bottom <= target.top) return FALSE;

    HDC dc = GetDC(window);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(source, bitmap);
    const BOOL drawn =
        TransparentBlt(dc, target.left, target.top, target.right - target.left, target.bottom - target.top, source, 0,
                       0, facts.bmWidth, facts.bmHeight, transparentColour);
    // The bitmap stays the caller's, and GDI won't delete one that is still selected into a device
    // context, so the earlier object goes back first.
    SelectObject(source, previous);
    DeleteDC(source);
    ReleaseDC(window, dc);
    return drawn;
}

INT_PTR ShowSmallAboutDialog(HWND owner) { return RunAboutBox(IDD_ABOUT_SMALL, owner, 0); }

INT_PTR ShowAboutDialogOf(const AboutDlg& about) {
    // The box receives the object's address, not a copy, so Forget must wait until this modal call
    // has returned.
    return RunAboutBox(IDD_ABOUT, about.Owner(), reinterpret_cast<LPARAM>(&about));
}
