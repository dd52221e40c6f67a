// Drag and drop of pages: one drag image built from every selected item,
// moved over the desktop; only the first selected page takes part in a drop.
#include "PreviewDrag.h"

#include "PageListView.h"
#include "PreviewDialogIds.h"

namespace {

struct DragState {
    bool dragging = false;
    HIMAGELIST image = nullptr;
    HWND list = nullptr;
    HCURSOR overPage = nullptr;
    HCURSOR elsewhere = nullptr;
};
DragState g_drag;

// Stacks the drag image of item below the image built so far.
HIMAGELIST AddItemImage(HWND list, HIMAGELIST built, int item) {
    POINT origin = {};
    HIMAGELIST itemImage = ListView_CreateDragImage(list, item, &origin);
    if (!built) return itemImage;
    if (!itemImage) return built;
    IMAGEINFO info = {};
    ImageList_GetImageInfo(built, 0, &info);
    HIMAGELIST merged = ImageList_Merge(built, 0, itemImage, 0, 0, info.rcImage.bottom);
    ImageList_Destroy(built);
    ImageList_Destroy(itemImage);
    return merged;
}

// The page item under point (dialog client coordinates), or -1.
int PageAt(HWND dialog, POINT point) {
    LVHITTESTINFO hit = {};
    hit.pt = point;
    MapWindowPoints(dialog, g_drag.list, &hit.pt, 1);
    // The index alone tells: Wine reports items it placed by position with
    // LVHT_NOWHERE in the flags.
    const int item = ListView_HitTest(g_drag.list, &hit);
    return item >= 0 ? item : -1;
}

}  // namespace

void BeginPageDrag(HWND dialog, const NMLISTVIEW& notification) {
    g_drag.list = GetDlgItem(dialog, IDC_PAGE_LIST);
    g_drag.overPage = LoadCursorW(nullptr, IDC_CROSS);
    g_drag.elsewhere = LoadCursorW(nullptr, IDC_ARROW);
    HIMAGELIST image = nullptr;
    for (int item : SelectedPageItems(dialog)) image = AddItemImage(g_drag.list, image, item);
    if (!image) return;
    g_drag.image = image;
    POINT start = notification.ptAction;
    ClientToScreen(g_drag.list, &start);
    ImageList_BeginDrag(image, 0, 0, 0);
    ImageList_DragEnter(GetDesktopWindow(), start.x, start.y);
    g_drag.dragging = true;
    SetCapture(dialog);
}

bool IsDraggingPages() { return g_drag.dragging; }

void DragPagesTo(HWND dialog, POINT point) {
    POINT screen = point;
    ClientToScreen(dialog, &screen);
    ImageList_DragMove(screen.x, screen.y);
    SetCursor(PageAt(dialog, point) >= 0 ? g_drag.overPage : g_drag.elsewhere);
}

void CancelPageDrag() {
    if (!g_drag.dragging) return;
    g_drag.dragging = false;
    ImageList_DragLeave(GetDesktopWindow());
    ImageList_EndDrag();
    if (g_drag.image) ImageList_Destroy(g_drag.image);
    g_drag.image = nullptr;
    ReleaseCapture();
}

void DropPages(CQRL_ScanDS& extension, HWND dialog, POINT point) {
    CancelPageDrag();
    const int target = PageAt(dialog, point);
    // A drop outside any page, or onto a selected one, changes nothing.
    if (target < 0 || ListView_GetItemState(g_drag.list, target, LVIS_SELECTED)) return;
    ExchangeWithSelectedPage(extension, dialog, target);
}
