// Drag and drop in the preview's page list: the selected pages' drag image
// follows the mouse, and a drop on another page exchanges it with the first
// selected page.
#pragma once

#include <windows.h>
#include <commctrl.h>

class CQRL_ScanDS;

// LVN_BEGINDRAG: starts the drag and captures the mouse for the dialog.
void BeginPageDrag(HWND dialog, const NMLISTVIEW& notification);
// True while a drag runs.
bool IsDraggingPages();
// WM_MOUSEMOVE of the dialog during a drag (point in dialog client coordinates).
void DragPagesTo(HWND dialog, POINT point);
// WM_LBUTTONUP of the dialog during a drag: ends it and drops.
void DropPages(CQRL_ScanDS& extension, HWND dialog, POINT point);
// Ends a drag without a drop (the dialog goes away).
void CancelPageDrag();
