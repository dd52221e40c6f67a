// The page set of a review-mode scan: pages keyed 0 to n - 1 in page order.
// Moving pages exchanges entries and keeps the keys; removing renumbers.
#pragma once

#include <map>
#include <string>

#include "ScanExtension.h"

using PageSet = std::map<int, ScannedImage>;

// Exchanges path and thumbnail of the pages at keys a and b.
void ExchangePages(PageSet& pages, int a, int b);

// The page before the count pages from first moves behind them; they each
// move one place earlier. False (nothing moves) when there is no such page.
bool MovePagesEarlier(PageSet& pages, int first, int count);
// The page after the count pages from first moves before them; they each
// move one place later. False (nothing moves) when there is no such page.
bool MovePagesLater(PageSet& pages, int first, int count);

// Removes the page at key, deleting its thumbnail; the keys keep a gap.
void RemovePage(PageSet& pages, int key);
// Gives the pages, in order, the keys 0 to n - 1 again.
void RenumberPages(PageSet& pages);
// Removes every page, deleting the thumbnails.
void DiscardPages(PageSet& pages);
