// The page list of the preview: list index, image index and page key agree
// after every change, because each change ends in a rebuild or a renumbering.
#include "PageListView.h"

#include <commctrl.h>
#include <strsafe.h>

#include <string>

#include "DeviceText.h"
#include "PageSet.h"
#include "PageThumbnails.h"
#include "PreviewDialogIds.h"
#include "ScanExtension.h"

namespace {

HWND PageList(HWND dialog) { return GetDlgItem(dialog, IDC_PAGE_LIST); }

void Enable(HWND dialog, int id, bool enable) { EnableWindow(GetDlgItem(dialog, id), enable ? TRUE : FALSE); }

void ShowDeleteButton(HWND dialog, bool show) {
    HWND button = GetDlgItem(dialog, IDC_DELETE_PAGES);
    ShowWindow(button, show ? SW_SHOW : SW_HIDE);
    if (show) EnableWindow(button, TRUE);
}

// A failed read leaves lParam at 0, which is also the key of the first page, so index must name an
// existing item.
int KeyOfItem(HWND list, int index) {
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return static_cast<int>(item.lParam);
}

// Needs ascending indexes: 2, 3, 4 is one block, 2, 4 is not. An empty or single selection counts
// as contiguous.
bool IsContiguous(const std::vector<int>& selected) {
    for (size_t i = 1; i < selected.size(); ++i) {
        if (selected[i] != selected[i - 1] + 1) return false;
    }
    return true;
}

// Takes one page out of the list and the page set but leaves a gap in the keys, so items still
// listed keep finding their pages. With pages 0 to 4 and items 1 and 2 selected, removing item 1
// moves the other one up to index 1, yet it still carries key 2. Callers renumber once they have
// finished removing.
void RemovePageOfItem(CQRL_ScanDS& extension, HWND list, int index, bool deleteFile) {
    // Read before the item goes: afterwards the same index names the next page.
    const int key = KeyOfItem(list, index);
    ListView_DeleteItem(list, index);
    auto page = extension.m_scannedImages.find(key);
    if (page == extension.m_scannedImages.end()) return;
    // The path lives in the map entry, so the file must be deleted before RemovePage erases that
    // entry.
    if (deleteFile) DeleteFileW(AnsiToWide(page->second.imagePath).c_str());
    RemovePage(extension.m_scannedImages, key);
    --extension.m_imageCount;
}

// Item i holds key i and picture i again after an item went.
void RenumberItems(HWND list) {
    // Relies on pages and pictures having closed up already, so that position, key and picture
    // number are the same again.
    const int count = ListView_GetItemCount(list);
    for (int i = 0; i < count; ++i) {
        LVITEMW item = {};
        item.mask = LVIF_PARAM | LVIF_IMAGE;
        item.iItem = i;
        item.lParam = i;
        item.iImage = i;
        SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
}

}  // namespace

// Each search starts behind the index passed in, and -1 starts at the top. The result is therefore
// ascending, and callers use front and back as the ends of the selection.
std::vector<int> SelectedPageItems(HWND dialog) {
    std::vector<int> selected;
    HWND list = PageList(dialog);
    for (int index = ListView_GetNextItem(list, -1, LVNI_SELECTED); index >= 0;
         index = ListView_GetNextItem(list, index, LVNI_SELECTED))
        selected.push_back(index);
    return selected;
}

void UpdatePageButtons(HWND dialog) {
    const std::vector<int> selected = SelectedPageItems(dialog);
    const int count = ListView_GetItemCount(PageList(dialog));
    const int s = static_cast<int>(selected.size());
    if (s == 0) {
        ShowDeleteButton(dialog, false);
        Enable(dialog, IDC_MOVE_EARLIER, false);
        Enable(dialog, IDC_MOVE_LATER, false);
        return;
    }
    ShowDeleteButton(dialog, true);
    const int first = selected.front();
    bool earlier = false;
    bool later = false;
    if (s == 1) {
        earlier = first >= 1;
        later = first + 1 < count;
    } else if (s < count) {
        // Several pages move only as one unbroken block that has a neighbour on that side. Of 5
        // pages, 3 and 4 can go earlier but not later; 0 and 2 can do neither. With every page
        // selected this branch is skipped and both moves stay off.
        earlier = later = IsContiguous(selected);
        if (first == 0) earlier = false;
        if (selected.back() == count - 1) later = false;
    }
    Enable(dialog, IDC_MOVE_EARLIER, earlier);
    Enable(dialog, IDC_MOVE_LATER, later);
}

// The new items start unselected, so a caller that wants to keep a selection must set it again
// afterwards.
void RebuildPageList(CQRL_ScanDS& extension, HWND dialog) {
    HWND list = PageList(dialog);
    // Each add scrolls to its page; the user's view is put back afterwards,
    // so that a move or a delete does not carry the pages away under them.
    POINT before = {};
    ListView_GetOrigin(list, &before);
    ImageList_RemoveAll(extension.m_thumbnailList);
    ListView_DeleteAllItems(list);
    for (const auto& page : extension.m_scannedImages)
        AddPageThumbnail(extension, dialog, page.second.thumbnail, page.first, extension.m_thumbnailList);
    POINT after = {};
    ListView_GetOrigin(list, &after);
    // The scroll is relative: with the origin at 400 before and 900 after the adds, the list moves
    // by -500, back to where it was.
    if (after.x != before.x || after.y != before.y) ListView_Scroll(list, before.x - after.x, before.y - after.y);
}

void SelectPageItems(HWND dialog, int from, int to) {
    HWND list = PageList(dialog);
    const int count = ListView_GetItemCount(list);
    // A negative start is raised to 0, because -1 would reach the list view as "every item".
    for (int index = from < 0 ? 0 : from; index <= to && index < count; ++index)
        ListView_SetItemState(list, index, LVIS_SELECTED, LVIS_SELECTED);
}

// Only the first index and the number of pages are passed on, so the selection must be one
// unbroken block; UpdatePageButtons enables the moves under that condition.
void MoveSelectedPages(CQRL_ScanDS& extension, HWND dialog, bool earlier) {
    const std::vector<int> selected = SelectedPageItems(dialog);
    if (selected.empty()) return;
    HWND list = PageList(dialog);
    const int first = selected.front();
    const int count = static_cast<int>(selected.size());
    const int firstKey = KeyOfItem(list, first);
    if (earlier)
        MovePagesEarlier(extension.m_scannedImages, firstKey, count);
    else
        MovePagesLater(extension.m_scannedImages, firstKey, count);

    RebuildPageList(extension, dialog);
    SetFocus(list);
    // The block shifts by one place: pages 2 and 3 moved later become items 3 and 4, and these are
    // selected again.
    const int newFirst = earlier ? first - 1 : first + 1;
    if (newFirst >= 0 && newFirst < ListView_GetItemCount(list)) ListView_EnsureVisible(list, newFirst, FALSE);
    SelectPageItems(dialog, newFirst, newFirst + count - 1);
}

void DeleteSelectedPages(CQRL_ScanDS& extension, HWND dialog) {
    HWND list = PageList(dialog);
    if (ListView_GetNextItem(list, -1, LVNI_SELECTED) < 0) return;
    // The search restarts from the top each time, because a deletion shifts the indexes of all
    // items behind it.
    for (int index = ListView_GetNextItem(list, -1, LVNI_SELECTED); index >= 0;
         index = ListView_GetNextItem(list, -1, LVNI_SELECTED))
        RemovePageOfItem(extension, list, index, extension.m_isLegacyWindows != 0);
    // Must come before the rebuild, which copies the page keys into the new items.
    RenumberPages(extension.m_scannedImages);
    RebuildPageList(extension, dialog);
    SetFocus(list);
    if (extension.m_imageCount == 0) {
        ShowDeleteButton(dialog, false);
        Enable(dialog, IDC_ACCEPT_PAGES, false);
    }
}

void SelectAllPages(HWND dialog) {
    HWND list = PageList(dialog);
    SetFocus(list);
    // Index -1 is the list view's "every item", wanted only here.
    ListView_SetItemState(list, -1, LVIS_SELECTED, LVIS_SELECTED);
    Enable(dialog, IDC_DELETE_PAGES, true);
}

void ExchangeWithSelectedPage(CQRL_ScanDS& extension, HWND dialog, int target) {
    const std::vector<int> selected = SelectedPageItems(dialog);
    if (selected.empty() || target < 0) return;
    HWND list = PageList(dialog);
    // List indexes are translated to keys while the old items still exist. Just the first selected
    // page takes part, however many are selected.
    ExchangePages(extension.m_scannedImages, KeyOfItem(list, selected.front()), KeyOfItem(list, target));
    RebuildPageList(extension, dialog);
    SetFocus(list);
    // The rebuild has dropped the selection, so there is nothing left to delete.
    ShowDeleteButton(dialog, false);
}

// Deletes in place instead of rebuilding, so item, picture, page key and label each have to be
// brought back in step here.
LRESULT CALLBACK PageListSubclassProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR referenceData) {
    auto* extension = reinterpret_cast<CQRL_ScanDS*>(referenceData);
    // Notifications of the list's own children (an edit box, a header) are
    // commands too: they must never cost a page.
    const bool ownCommand = message == WM_COMMAND && lParam == 0 && HIWORD(wParam) == 0;
    const int index = LOWORD(wParam);
    if (!extension || !ownCommand || index >= ListView_GetItemCount(list))
        return DefSubclassProc(list, message, wParam, lParam);

    // The page's file stays on disk on this path.
    RemovePageOfItem(*extension, list, index, false);
    // Item and picture share an index. Removing the picture moves later ones down by one, which
    // RenumberItems then relies on.
    ImageList_Remove(extension->m_thumbnailList, index);
    RenumberPages(extension->m_scannedImages);
    RenumberItems(list);
    RenumberPageLabels(GetParent(list));
    if (ListView_GetItemCount(list) == 0) Enable(GetParent(list), IDC_ACCEPT_PAGES, false);
    return 0;
}
