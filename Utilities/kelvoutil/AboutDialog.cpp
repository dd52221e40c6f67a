// The About box: centred over its owner, its three texts drawn after every
// paint in fonts derived from the dialog's own, closed by a click.
#include "AboutDialog.h"
#include "DialogMessages.h"
#include "DialogUtilities.h"

#include <strsafe.h>

#include <string>

#include "LanguageText.h"
#include "ResourceIds.h"
#include "ResourceModules.h"

namespace {

// Longest texts the box draws, terminator included.
constexpr size_t kHeadingChars = 520;
constexpr size_t kProductChars = 520;  // 519 characters and the terminator
constexpr size_t kVersionLineChars = MAX_PATH;
// Font sizes in points and weights of the three texts (0: the dialog's).
constexpr int kHeadingPoints = 23;
constexpr int kProductPoints = 9;
constexpr int kProductWeight = FW_NORMAL;
constexpr int kVersionPoints = 10;
constexpr int kVersionWeight = FW_BOLD;
// Layout of the texts in pixels.
constexpr int kTextLeft = 15;
constexpr int kProductTop = 10;
constexpr int kProductRightMargin = 30;
constexpr int kProductBottomExtra = 15;
constexpr int kLineGap = 40;

// One brush per colour for as long as a box is open.
HBRUSH g_backgroundBrush = nullptr;
HBRUSH g_staticBrush = nullptr;

HBRUSH BrushOf(HBRUSH& brush, COLORREF colour) {
    if (!brush) brush = CreateSolidBrush(colour);
    return brush;
}

void DeleteBrushes() {
    for (HBRUSH* brush : {&g_backgroundBrush, &g_staticBrush}) {
        if (*brush) DeleteObject(*brush);
        *brush = nullptr;
    }
}

// The dialog's font with another height (in points) and, unless 0, weight.
HFONT DerivedFont(HWND dialog, HDC dc, int points, int weight) {
    LOGFONTW font = {};
    HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
    if (!dialogFont || !GetObjectW(dialogFont, sizeof(font), &font))
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    font.lfHeight = -MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72);
    if (weight) font.lfWeight = weight;
    return CreateFontIndirectW(&font);
}

void DrawLine(HDC dc, HFONT font, const std::wstring& text, int x, int y) {
    HGDIOBJ previous = SelectObject(dc, font);
    TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
    SelectObject(dc, previous);
}

int TextHeight(HDC dc, HFONT font) {
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    return metrics.tmHeight;
}

}  // namespace

POINT CentredOverOwner(SIZE owner, SIZE box) {
    // Signed division rounds towards zero, as for an owner smaller than the box.
    return POINT{(owner.cx - box.cx) / 2, (owner.cy - box.cy) / 2};
}

void CentreAboutBox(HWND box, HWND owner) {
    RECT ownerClient = {};
    RECT frame = {};
    GetClientRect(owner, &ownerClient);
    GetWindowRect(box, &frame);
    POINT position = CentredOverOwner({ownerClient.right - ownerClient.left, ownerClient.bottom - ownerClient.top},
                                      {frame.right - frame.left, frame.bottom - frame.top});
    if (!(GetWindowLongW(box, GWL_STYLE) & WS_CHILD)) ClientToScreen(owner, &position);
    SetWindowPos(box, nullptr, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void SetAboutTitle(HWND dialog) { SetWindowTextW(dialog, LoadLanguageString(kStrAboutTitle).c_str()); }

INT_PTR RunAboutBox(UINT templateId, HWND owner, LPARAM parameter) {
    // The box may open before the scan dialog loaded the modules. Loading
    // them again would only take another reference on each and, in a host
    // that keeps them elsewhere, replace good handles by null ones.
    if (!g_hLanguageModule || !g_hResourceModule) LoadResourceModules();
    return DialogBoxParamW(g_hResourceModule, MAKEINTRESOURCEW(templateId), owner, AboutDialogProc, parameter);
}

const wchar_t* AboutVersionText() {
    static wchar_t text[32] = L"";
    if (!text[0])
        StringCchPrintfW(text, ARRAYSIZE(text), L"%d.%d.%d.%d", kAboutVersion[0], kAboutVersion[1], kAboutVersion[2],
                         kAboutVersion[3]);
    return text;
}

void ShowAboutDialog(CQRL_ScanDS* extension, HWND owner) {
    RunAboutBox(IDD_ABOUT, owner, reinterpret_cast<LPARAM>(extension));
}

void DrawAboutTexts(HWND dialog) {
    HDC dc = GetDC(dialog);
    RECT client = {};
    GetClientRect(dialog, &client);
    SetTextColor(dc, kAboutTextColour);
    SetBkMode(dc, TRANSPARENT);

    HFONT heading = DerivedFont(dialog, dc, kHeadingPoints, 0);
    const int headingTop = client.bottom / 3 - TextHeight(dc, heading) + kLineGap;
    DrawLine(dc, heading, LoadLanguageString(kStrAboutHeading, kHeadingChars), kTextLeft, headingTop);
    DeleteObject(heading);

    wchar_t product[kProductChars] = L"";
    // A longer text is cut: StringCchPrintf truncates and terminates.
    StringCchPrintfW(product, ARRAYSIZE(product), LoadLanguageString(kStrAboutProduct).c_str(), kAboutProductText);
    HFONT productFont = DerivedFont(dialog, dc, kProductPoints, kProductWeight);
    HGDIOBJ previous = SelectObject(dc, productFont);
    RECT productArea = {kTextLeft, kProductTop, client.right - kProductRightMargin,
                        client.bottom + kProductBottomExtra};
    DrawTextW(dc, product, -1, &productArea, DT_WORDBREAK);
    SelectObject(dc, previous);
    DeleteObject(productFont);

    wchar_t versionLine[kVersionLineChars] = L"";
    StringCchPrintfW(versionLine, kVersionLineChars, L"%s %s", LoadLanguageString(kStrAboutVersionLabel).c_str(),
                     AboutVersionText());
    HFONT versionFont = DerivedFont(dialog, dc, kVersionPoints, kVersionWeight);
    const int versionTop = headingTop + TextHeight(dc, versionFont) / 3 + kLineGap;
    DrawLine(dc, versionFont, versionLine, kTextLeft, versionTop);
    DeleteObject(versionFont);
    ReleaseDC(dialog, dc);
}

INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        HWND owner = GetWindow(dialog, GW_OWNER);
        CentreAboutBox(dialog, owner ? owner : GetParent(dialog));
        SetAboutTitle(dialog);
        return TRUE;
    }
    case WM_PAINT:
        PostMessageW(dialog, SM_QRL_DRAWABOUTTEXTSMSG, 0, 0);
        return FALSE;
    case SM_QRL_DRAWABOUTTEXTSMSG:
        DrawAboutTexts(dialog);
        return TRUE;
    case WM_CTLCOLORDLG:
        return reinterpret_cast<INT_PTR>(BrushOf(g_backgroundBrush, kScanDialogsBackground));
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<INT_PTR>(BrushOf(g_staticBrush, kAboutStaticBackground));
    case WM_COMMAND:
        // Escape and Enter reach the box as IDCANCEL and IDOK: it has
        // nothing to choose, so either closes it as a click does.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 1);
        return TRUE;
    case WM_LBUTTONUP:
    case WM_CLOSE:
        EndDialog(dialog, 1);
        return FALSE;
    case WM_DESTROY:
        DeleteBrushes();
        return FALSE;
    default:
        return FALSE;
    }
}
