// The page set's operations on their own: moves as exchanges of neighbours,
// removal with renumbering, and moves without a neighbour that change nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PageSet.h"

namespace {

// Page n lies under key n - 1 with the text of n as its path, so Pages(5) reads "12345" and a
// changed order can be read off as a string. The thumbnails are null; a test that needs a bitmap
// puts in its own.
PageSet Pages(int count) {
    PageSet pages;
    for (int key = 0; key < count; ++key) pages[key] = ScannedImage{std::to_string(key + 1), nullptr};
    return pages;
}

std::string Order(const PageSet& pages) {
    std::string order;
    for (const auto& page : pages) order += page.second.imagePath;
    return order;
}

}  // namespace

TEST(PageSetTest, MovesShiftTheBlockAndPutTheNeighbourAtItsOtherEnd) {
    struct Row {
        int first, count;
        bool earlier;
        bool moved;
        const char* order;
    };
    // The order column is the whole set after the call. From 12345, first 1 and count 2 name the
    // block 23: moved earlier, page 1 goes behind it and gives 23145; moved later, page 4 goes in
    // front and gives 14235. The rows with moved false have their block at the edge it would have
    // to cross.
    const Row rows[] = {
        {1, 2, true, true, "23145"},   {1, 2, false, true, "14235"}, {4, 1, true, true, "12354"},
        {0, 1, false, true, "21345"},  {1, 3, true, true, "23415"},  {0, 2, true, false, "12345"},
        {3, 2, false, false, "12345"}, {0, 5, true, false, "12345"},
    };
    for (const Row& row : rows) {
        PageSet pages = Pages(5);
        const bool moved =
            row.earlier ? MovePagesEarlier(pages, row.first, row.count) : MovePagesLater(pages, row.first, row.count);
        EXPECT_EQ(row.moved, moved) << row.first << "+" << row.count;
        EXPECT_EQ(row.order, Order(pages)) << row.first << "+" << row.count << (row.earlier ? " earlier" : " later");
    }
}

TEST(PageSetTest, RemovedPagesLeaveNoGapAfterRenumbering) {
    PageSet pages = Pages(5);
    // Keys stay as they are until RenumberPages, so the second call still finds page 4 under key
    // 3. Keys 0, 2 and 4 are left and become 0, 1 and 2.
    RemovePage(pages, 1);
    RemovePage(pages, 3);
    RemovePage(pages, 9);  // no such page
    RenumberPages(pages);
    ASSERT_EQ(3u, pages.size());
    EXPECT_EQ("135", Order(pages));
    EXPECT_EQ(0, pages.begin()->first);
    EXPECT_EQ(2, pages.rbegin()->first);
}

TEST(PageSetTest, ExchangeAndDiscardDeleteOnlyWhatThePagesOwn) {
    PageSet pages = Pages(3);
    HDC screen = GetDC(nullptr);
    HBITMAP thumbnail = CreateCompatibleBitmap(screen, 4, 4);
    ReleaseDC(nullptr, screen);
    pages[0].thumbnail = thumbnail;
    ExchangePages(pages, 0, 2);
    EXPECT_EQ("321", Order(pages));
    EXPECT_EQ(thumbnail, pages[2].thumbnail) << "the thumbnail moves with its page";
    DiscardPages(pages);
    EXPECT_TRUE(pages.empty());
    BITMAP facts;
    // GetObjectW gives 0 for a handle that is no longer a GDI object, which shows that
    // DiscardPages deleted the bitmap under the key it was exchanged to.
    EXPECT_EQ(0, GetObjectW(thumbnail, sizeof(facts), &facts)) << "the thumbnail was not deleted";
}
