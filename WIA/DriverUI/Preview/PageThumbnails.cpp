// Thumbnails for the pages of the preview: from the scanner's driver through
// the still-image escape when its device is open, else from the utilities
// module; and the 140 x 180 pictures of the page list.
#include "PageThumbnails.h"

#include <strsafe.h>

#include <string>

#include "DeviceText.h"
#include "DialogUtilities.h"
#include "ModuleLog.h"
#include "PageSet.h"
#include "PreviewDialog.h"
#include "PreviewDialogIds.h"
#include "ProgressDialog.h"
#include "ScanExtension.h"
#include "ScanNotification.h"
#include "ScanSession.h"
#include "StillImageDevice.h"
#include "ThumbNailUtil.h"

namespace {

// Labels are decimal page numbers.
constexpr size_t kLabelChars = MAX_PATH;
// Colour of the placeholder picture: a blank page.
constexpr COLORREF kPlaceholderPaper = RGB(255, 255, 255);

HBITMAP ThumbnailFromUtilities(const std::string& path) {
    SIZE size = {};
    HBITMAP bitmap = nullptr;
    CThumbNailUtil thumbnails;
    if (thumbnails.GetThumbnailData(AnsiToWide(path), size, bitmap) < 0) return nullptr;
    return bitmap;
}

// The driver's thumbnail, or the utilities module's when no device is open.
HBITMAP ObtainThumbnail(CQRL_ScanDS& extension, const std::string& path) {
    if (!extension.m_pStiDevice) return ThumbnailFromUtilities(path);
    // The escape block holds 259 characters and a NUL: a longer path would
    // reach the driver cut, naming another file.
    if (path.size() >= kStiEscapeBlockBytes) return nullptr;
    return GetThumbnailFromDevice(extension.m_pStiDevice, path.c_str());
}

HBITMAP StretchToThumbnail(HBITMAP page, int width, int height) {
    HDC screen = GetDC(nullptr);
    HBITMAP stretched = CreateCompatibleBitmap(screen, kThumbnailWidth, kThumbnailHeight);
    HDC source = CreateCompatibleDC(screen);
    HDC target = CreateCompatibleDC(screen);
    if (stretched && source && target) {
        HGDIOBJ oldSource = SelectObject(source, page);
        HGDIOBJ oldTarget = SelectObject(target, stretched);
        SetStretchBltMode(target, COLORONCOLOR);
        StretchBlt(target, 0, 0, kThumbnailWidth, kThumbnailHeight, source, 0, 0, width, height, SRCCOPY);
        // A white page on the list's white background would have no edge.
        RECT edge = {0, 0, kThumbnailWidth, kThumbnailHeight};
        HBRUSH frame = CreateSolidBrush(kPageFrame);
        FrameRect(target, &edge, frame);
        DeleteObject(frame);
        SelectObject(source, oldSource);
        SelectObject(target, oldTarget);
    }
    if (source) DeleteDC(source);
    if (target) DeleteDC(target);
    ReleaseDC(nullptr, screen);
    return stretched;
}

void ShowPreviewInsteadOfProgress(CQRL_ScanDS& extension, HWND dialog) {
    // The progress dialog belongs to this thread: it can go at once.
    if (HWND progress = g_hProgressDialog.load()) DestroyWindow(progress);
    g_hProgressDialog = nullptr;
    if (HWND main = extension.m_hMainDialog.load()) ShowWindow(main, SW_HIDE);
    g_previewShowState = 1;
    ShowWindow(dialog, SW_SHOW);
}

}  // namespace

bool TakeWaitingPages(CQRL_ScanDS& extension) {
    CQRL_Scanner& session = *extension.m_scanner;
    bool allThumbnails = true;
    while (session.GetImageCount() != 0) {
        // A buffer that holds every path the notification record can carry.
        char path[kScanNotificationTextSize] = "";
        if (session.GetCurrentImageFilename(path, sizeof(path)) != 0) break;
        HBITMAP thumbnail = ObtainThumbnail(extension, path);
        if (!thumbnail) {
            WriteLog(L"No thumbnail for %S, showing a placeholder", path);
            allThumbnails = false;
            thumbnail = CreatePlaceholderThumbnail();
        }
        extension.m_scannedImages[extension.m_imageCount] = ScannedImage{path, thumbnail};
        ++extension.m_imageCount;
        // The job's end stops the taking; the signal is consumed here.
        if (session.GetImageCount() == 0 || WaitForSingleObject(session.m_hScanCompleteEvent, 0) == WAIT_OBJECT_0)
            break;
    }
    return allThumbnails;
}

HIMAGELIST CreateThumbnailList() {
    return ImageList_Create(kThumbnailWidth, kThumbnailHeight, ILC_COLOR24, kThumbnailListInitial, kThumbnailListGrow);
}

void SetUpThumbnailList(CQRL_ScanDS& extension, HWND dialog) {
    extension.m_thumbnailList = CreateThumbnailList();
    HWND list = GetDlgItem(dialog, IDC_PAGE_LIST);
    ListView_SetImageList(list, extension.m_thumbnailList, LVSIL_NORMAL);
    ListView_SetBkColor(list, RGB(255, 255, 255));
    ListView_SetTextColor(list, RGB(0, 0, 0));
    ListView_SetTextBkColor(list, CLR_NONE);
    ListView_SetExtendedListViewStyleEx(list, 0, LVS_EX_BORDERSELECT | LVS_EX_INFOTIP);
    // The list arranges the pages itself, in page order, in rows that
    // scroll down: the one layout pages arrive in and keep after every
    // move, delete and reopening. Places given item by item were kept by
    // one list view and ignored by another, so the layout changed under
    // the user as soon as the list was rebuilt.
    const LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE);
    if (!(style & LVS_AUTOARRANGE)) SetWindowLongPtrW(list, GWL_STYLE, style | LVS_AUTOARRANGE);
    CenterOnScreen(&extension, dialog);
}

HBITMAP CreatePlaceholderThumbnail() {
    HDC screen = GetDC(nullptr);
    HBITMAP picture = CreateCompatibleBitmap(screen, kThumbnailWidth, kThumbnailHeight);
    HDC dc = CreateCompatibleDC(screen);
    if (picture && dc) {
        HGDIOBJ previous = SelectObject(dc, picture);
        RECT area = {0, 0, kThumbnailWidth, kThumbnailHeight};
        HBRUSH paper = CreateSolidBrush(kPlaceholderPaper);
        HBRUSH frame = CreateSolidBrush(kPageFrame);
        FillRect(dc, &area, paper);
        FrameRect(dc, &area, frame);
        DeleteObject(paper);
        DeleteObject(frame);
        SelectObject(dc, previous);
    }
    if (dc) DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return picture;
}

int AddPageThumbnail(CQRL_ScanDS&, HWND dialog, HBITMAP thumbnail, int key, HIMAGELIST list) {
    BITMAP facts = {};
    if (!thumbnail || !GetObjectW(thumbnail, sizeof(facts), &facts)) return 0;
    HBITMAP stretched = StretchToThumbnail(thumbnail, facts.bmWidth, facts.bmHeight);
    if (!stretched) return 0;

    const int index = ImageList_Add(list, stretched, nullptr);
    if (index < 0) {
        DeleteObject(stretched);
        return 0;
    }
    wchar_t label[kLabelChars] = L"";
    StringCchPrintfW(label, kLabelChars, L"%d", index + 1);
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = index;
    item.pszText = label;
    item.iImage = index;
    item.lParam = key;
    HWND pageList = GetDlgItem(dialog, IDC_PAGE_LIST);
    // Once the list scrolls, the list view repaints all it shows on every
    // insert and again on the scroll to the new page; with its drawing held
    // back it paints once, when the dialog next paints.
    SendMessageW(pageList, WM_SETREDRAW, FALSE, 0);
    const int itemsBefore = ListView_GetItemCount(pageList);
    const int inserted = static_cast<int>(SendMessageW(pageList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    const bool added = inserted >= 0 && ListView_GetItemCount(pageList) == itemsBefore + 1;
    if (added) {
        ListView_EnsureVisible(pageList, inserted, FALSE);
    } else {
        // Left in, the picture would shift every later page's picture by one.
        ImageList_Remove(list, index);
    }
    SendMessageW(pageList, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(pageList, nullptr, TRUE);
    DeleteObject(stretched);  // the image list keeps its own copy
    return added ? 1 : 0;
}

int LoadScannedThumbnails(CQRL_ScanDS& extension, HWND dialog) {
    if (!extension.m_scanner) return 1;
    // One attempt per opening of the preview: a machine without the device
    // would otherwise be asked again every half second.
    if (!extension.m_pStiDevice && !extension.m_previewStillImageTried) {
        extension.m_previewStillImageTried = 1;
        extension.OpenStillImageDevice();
    }
    CQRL_Scanner& session = *extension.m_scanner;
    bool allThumbnails = true;
    if (session.GetImageCount() != 0) {
        allThumbnails = TakeWaitingPages(extension);
        HWND pageList = GetDlgItem(dialog, IDC_PAGE_LIST);
        const int shown = ListView_GetItemCount(pageList);
        // Keys are positions: the first page not yet shown is found directly.
        for (auto page = extension.m_scannedImages.lower_bound(shown); page != extension.m_scannedImages.end(); ++page)
            AddPageThumbnail(extension, dialog, page->second.thumbnail, page->first, extension.m_thumbnailList);
        ShowPreviewInsteadOfProgress(extension, dialog);
    }
    if (WaitForSingleObject(session.m_hScanCompleteEvent, 0) == WAIT_OBJECT_0) {
        ResetEvent(session.m_hScanCompleteEvent);
        ShowPreviewInsteadOfProgress(extension, dialog);
    }
    return allThumbnails ? 1 : 0;
}

void RenumberPageLabels(HWND dialog) {
    HWND pageList = GetDlgItem(dialog, IDC_PAGE_LIST);
    const int count = ListView_GetItemCount(pageList);
    for (int i = 0; i < count; ++i) {
        wchar_t label[kLabelChars] = L"";
        StringCchPrintfW(label, kLabelChars, L"%d", i + 1);
        ListView_SetItemText(pageList, i, 0, label);
    }
}
