// Page thumbnails of a review-mode scan: the waiting pages taken from the
// scan session with their thumbnails, and the page list of the preview.
#pragma once

#include <windows.h>
#include <commctrl.h>

class CQRL_ScanDS;

// Every page shows as a picture of this size, whatever its proportions.
constexpr int kThumbnailWidth = 140;
constexpr int kThumbnailHeight = 180;
// The thin frame every thumbnail gets, as a sheet of paper has an edge.
constexpr COLORREF kPageFrame = RGB(160, 160, 160);
// The image list starts with room for this many pictures and grows by the
// second number. Growing by one would copy every picture already held at
// each add, so that the cost of a page would grow with the page count.
constexpr int kThumbnailListInitial = 10;
constexpr int kThumbnailListGrow = 64;

// The preview's image list: 140 x 180, 24 bits per pixel, no mask.
HIMAGELIST CreateThumbnailList();

// Creates m_thumbnailList, sets up the page list with it and centres the
// dialog on the desktop.
void SetUpThumbnailList(CQRL_ScanDS& extension, HWND dialog);

// Adds page key with its thumbnail to the page list as the next item. 1 when
// the item was added; 0 for no thumbnail, a failed image-list add or a failed
// insert, and then neither list holds anything of it.
int AddPageThumbnail(CQRL_ScanDS& extension, HWND dialog, HBITMAP thumbnail, int key, HIMAGELIST list);

// Takes the pages waiting in the scan session into the page set and shows
// them. A page whose thumbnail cannot be had stays with a placeholder
// picture; the result is then 0, else 1.
int LoadScannedThumbnails(CQRL_ScanDS& extension, HWND dialog);

// Moves the pages waiting in the scan session into the page set, each with
// its thumbnail. False when a thumbnail could not be had (the page is kept
// all the same, with a placeholder).
bool TakeWaitingPages(CQRL_ScanDS& extension);

// The picture shown for a page without a thumbnail; the caller owns it.
HBITMAP CreatePlaceholderThumbnail();

// Labels the page list's items 1, 2, ... in list order.
void RenumberPageLabels(HWND dialog);
