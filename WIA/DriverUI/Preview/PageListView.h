// The preview's page list and the commands that change the page set through
// it: selection and button states, moves, deletion, rebuilding.
#pragma once

#include <windows.h>

#include <vector>

class CQRL_ScanDS;

// Indexes of the selected items, in list order.
std::vector<int> SelectedPageItems(HWND dialog);

// Shows, hides, enables and disables delete and the two moves for the
// current selection.
void UpdatePageButtons(HWND dialog);

// Empties the page list and its image list and adds every page in key order.
void RebuildPageList(CQRL_ScanDS& extension, HWND dialog);

// Selects items from to to (inclusive); indexes outside the list are left
// out, so that no index ever stands for "every item".
void SelectPageItems(HWND dialog, int from, int to);

// The selected pages one place earlier or later, the neighbour taking the
// other end of the block; the list is rebuilt and the block stays selected.
void MoveSelectedPages(CQRL_ScanDS& extension, HWND dialog, bool earlier);

// Deletes the selected pages from the page set (and, below Windows 6, their
// files); renumbers and rebuilds the list.
void DeleteSelectedPages(CQRL_ScanDS& extension, HWND dialog);

// Selects every page.
void SelectAllPages(HWND dialog);

// The first selected page and page item target exchange places.
void ExchangeWithSelectedPage(CQRL_ScanDS& extension, HWND dialog, int target);

// Subclass of the page list. Its own command, a WM_COMMAND that comes from no
// control (lParam 0, notification code 0), deletes the page whose list index
// is the low word; every other message goes on. Reference data: the extension.
LRESULT CALLBACK PageListSubclassProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR subclassId,
                                      DWORD_PTR referenceData);
