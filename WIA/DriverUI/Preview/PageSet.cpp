// Operations on the page set that keep its keys equal to the page positions,
// so that list index, image index and key always agree.
#include "PageSet.h"

#include <utility>

// Both keys are looked up before anything changes, so a missing one leaves the set as it was.
void ExchangePages(PageSet& pages, int a, int b) {
    auto first = pages.find(a);
    auto second = pages.find(b);
    if (first == pages.end() || second == pages.end()) return;
    std::swap(first->second, second->second);
}

bool MovePagesEarlier(PageSet& pages, int first, int count) {
    if (count <= 0 || !pages.count(first - 1)) return false;
    // The neighbour is passed along the block: with first 2 and count 2, A B C D becomes A C B D,
    // then A C D B.
    for (int key = first - 1; key < first + count - 1; ++key) ExchangePages(pages, key, key + 1);
    return true;
}

bool MovePagesLater(PageSet& pages, int first, int count) {
    if (count <= 0 || !pages.count(first + count)) return false;
    // Runs downwards: with first 1 and count 2, A B C D becomes A B D C, then A D B C.
    for (int key = first + count; key > first; --key) ExchangePages(pages, key, key - 1);
    return true;
}

void RemovePage(PageSet& pages, int key) {
    auto page = pages.find(key);
    if (page == pages.end()) return;
    if (page->second.thumbnail) DeleteObject(page->second.thumbnail);
    pages.erase(page);
}

void RenumberPages(PageSet& pages) {
    PageSet renumbered;
    int key = 0;
    // The map iterates in key order, so page order survives; thumbnail handles move along and none
    // is deleted.
    for (auto& page : pages) renumbered.emplace(key++, std::move(page.second));
    pages.swap(renumbered);
}

void DiscardPages(PageSet& pages) {
    for (auto& page : pages) {
        if (page.second.thumbnail) DeleteObject(page.second.thumbnail);
    }
    pages.clear();
}
