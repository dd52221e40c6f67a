// The preview dialog on the virtual display, worked by a second thread as a
// user works it: selection and the move buttons, moves, deletion, drag and
// drop, the ways it ends, its keys and the About box over it.
#include <windows.h>

#include <gtest/gtest.h>

#include <commctrl.h>

#include "AboutDialog.h"
#include "LanguageText.h"
#include "MessageBoxAnswerer.h"
#include "PageThumbnails.h"
#include "PreviewAccelerators.h"
#include "PreviewDialog.h"
#include "PreviewDialogIds.h"
#include "PreviewTestSupport.h"
#include "ResourceIds.h"
#include "ScratchFolder.h"
#include "TestFiles.h"
#include "ToolTips.h"

using Order = std::vector<std::string>;

// With no job end reported and m_previewReopened left unset, Scan More and Accept stay disabled
// although five pages are held. With nothing selected, Delete is hidden and both move buttons are
// disabled. After the dialog ends, the global window handle, the accelerator hook and the
// thumbnail list must be null again, while the pages stay with the extension.
TEST_F(PreviewTest, OpensWithThePagesNumberedAndOnlyThePageListReady) {
    AddPages(5);
    HHOOK hook = nullptr;
    const INT_PTR result = RunPreview([&](HWND preview) {
        EXPECT_EQ(5, ItemCount(preview));
        EXPECT_EQ((std::vector<std::wstring>{L"1", L"2", L"3", L"4", L"5"}), ItemLabels(preview));
        EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), ItemKeys(preview));
        EXPECT_FALSE(IsShown(preview, IDC_DELETE_PAGES));
        // EXPECT_FALSE prints only the value it got, so the control id is added to tell which of
        // the four failed.
        for (int id : {IDC_MOVE_EARLIER, IDC_MOVE_LATER, IDC_SCAN_MORE, IDC_ACCEPT_PAGES})
            EXPECT_FALSE(IsEnabled(preview, id)) << id;
        wchar_t title[64] = L"";
        GetWindowTextW(preview, title, 64);
        EXPECT_STREQ(kPreviewTitle, title);
        EXPECT_TRUE(IsWindowVisible(preview));
        hook = PreviewAcceleratorHookHandle();
        EXPECT_NE(nullptr, hook);
        SelectItems(preview, {1});
        WaitFor([] { return false; }, 300);  // let it paint
        KeepScreenshot(L"preview_with_pages.png");
    });
    EXPECT_EQ(kLeftOpen, result);
    EXPECT_EQ(nullptr, g_hPreviewDialog.load());
    EXPECT_EQ(nullptr, PreviewAcceleratorHookHandle());
    EXPECT_EQ(nullptr, extension->m_thumbnailList);
    EXPECT_EQ(5u, extension->m_scannedImages.size()) << "the page set outlives the dialog";
}

TEST_F(PreviewTest, SelectionDecidesDeleteAndTheMoveButtons) {
    struct Row {
        std::vector<int> selected;
        bool deleteShown, earlier, later;
    };
    const Row rows[] = {
        {{}, false, false, false},       {{4}, true, true, false},     {{0}, true, false, true},
        {{2}, true, true, true},         {{0, 2}, true, false, false}, {{1, 2}, true, true, true},
        {{0, 1}, true, false, true},     {{3, 4}, true, true, false},  {{0, 1, 2, 3, 4}, true, false, false},
        {{1, 2, 4}, true, false, false},
    };
    AddPages(5);
    RunPreview([&](HWND preview) {
        for (const Row& row : rows) {
            SelectItems(preview, row.selected);
            SCOPED_TRACE(testing::PrintToString(row.selected));
            EXPECT_EQ(row.deleteShown, IsShown(preview, IDC_DELETE_PAGES));
            EXPECT_EQ(row.earlier, IsEnabled(preview, IDC_MOVE_EARLIER));
            EXPECT_EQ(row.later, IsEnabled(preview, IDC_MOVE_LATER));
        }
    });
}

// A block moves by letting the one page beside it jump to its other side. With {1, 2} moved
// earlier, page1 passes behind page3, which gives page2, page3, page1 and the selection {0, 1}.
// The labels must still read 1 to 5 afterwards, since they number places and not pages.
TEST_F(PreviewTest, MovesExchangeNeighboursAndKeepTheBlockSelected) {
    struct Row {
        std::vector<int> selected;
        int command;
        Order order;
        std::vector<int> selectedAfter;
    };
    const Row rows[] = {
        {{1, 2}, IDC_MOVE_EARLIER, {"page2", "page3", "page1", "page4", "page5"}, {0, 1}},
        {{1, 2}, IDC_MOVE_LATER, {"page1", "page4", "page2", "page3", "page5"}, {2, 3}},
        {{4}, IDC_MOVE_EARLIER, {"page1", "page2", "page3", "page5", "page4"}, {3}},
        // No neighbour (the keys send it anyway): nothing moves, and the
        // index before the first page must not stand for every page.
        {{0}, IDC_MOVE_EARLIER, {"page1", "page2", "page3", "page4", "page5"}, {}},
        {{4}, IDC_MOVE_LATER, {"page1", "page2", "page3", "page4", "page5"}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.order));
        // The page count has to go back to zero too, or the next five pages would be named page6
        // to page10.
        ResetPages();
        AddPages(5);
        RunPreview([&](HWND preview) {
            SelectItems(preview, row.selected);
            // Sent straight to the dialog and not through ClickButton, which refuses a disabled
            // button and so could not cover the last two rows. Sending also means the move is
            // finished before the checks below.
            SendMessageW(preview, WM_COMMAND, MAKEWPARAM(row.command, 0), 0);
            EXPECT_EQ(row.order, PageOrder());
            EXPECT_EQ(row.selectedAfter, SelectedItems(preview));
            EXPECT_EQ((std::vector<std::wstring>{L"1", L"2", L"3", L"4", L"5"}), ItemLabels(preview));
        });
    }
}

// Moving {1, 2} earlier brings the block to the top, so the button that was just used has to be
// disabled while the opposite one stays usable.
TEST_F(PreviewTest, EarlierMoveOfTheSecondPageDisablesEarlierAgain) {
    AddPages(5);
    RunPreview([&](HWND preview) {
        SelectItems(preview, {1, 2});
        ClickButton(preview, IDC_MOVE_EARLIER);
        // ClickButton only posts the command, so the new selection is waited for before the
        // buttons are read.
        EXPECT_TRUE(WaitFor([&] { return SelectedItems(preview) == std::vector<int>{0, 1}; }));
        EXPECT_FALSE(IsEnabled(preview, IDC_MOVE_EARLIER)) << "item 0 is selected";
        EXPECT_TRUE(IsEnabled(preview, IDC_MOVE_LATER));
    });
}

// Deleting page2 of four must close the gap in the keys as well as in the labels: the remaining
// pages get keys 0, 1, 2 and labels 1, 2, 3. Later code can then go on using an item's index as
// its page key.
TEST_F(PreviewTest, DeleteRenumbersAndTheLastDeleteDisablesAccept) {
    AddPages(4);
    // This flag makes Accept and Scan More usable from the start, with no call to
    // NotifyPreviewJobEnded.
    extension->m_previewReopened = 1;
    RunPreview([&](HWND preview) {
        EXPECT_TRUE(IsEnabled(preview, IDC_ACCEPT_PAGES)) << "reopened with pages";
        EXPECT_TRUE(IsEnabled(preview, IDC_SCAN_MORE));
        SelectItems(preview, {1});
        ClickButton(preview, IDC_DELETE_PAGES);
        ASSERT_TRUE(WaitFor([&] { return ItemCount(preview) == 3; }));
        EXPECT_EQ((Order{"page1", "page3", "page4"}), PageOrder());
        EXPECT_EQ(3, extension->m_imageCount);
        EXPECT_EQ((std::vector<int>{0, 1, 2}), ItemKeys(preview));
        EXPECT_EQ((std::vector<std::wstring>{L"1", L"2", L"3"}), ItemLabels(preview));

        // Ctrl+A and Delete, through the accelerator keys.
        HWND list = GetDlgItem(preview, IDC_PAGE_LIST);
        // The high word 1 marks the command as coming from an accelerator, where a menu would give
        // 0.
        SendMessageW(preview, WM_COMMAND, MAKEWPARAM(IDM_SELECT_ALL_PAGES, 1), 0);
        EXPECT_EQ((std::vector<int>{0, 1, 2}), SelectedItems(preview));
        // The key is posted because accelerators are translated in the message loop. A sent key
        // would go directly to the list's window procedure and never be turned into a command.
        PostMessageW(list, WM_KEYDOWN, VK_DELETE, 0);
        ASSERT_TRUE(WaitFor([&] { return ItemCount(preview) == 0; }));
        EXPECT_EQ(0, extension->m_imageCount);
        EXPECT_FALSE(IsShown(preview, IDC_DELETE_PAGES));
        EXPECT_FALSE(IsEnabled(preview, IDC_ACCEPT_PAGES));
    });
    EXPECT_EQ(0u, extension->m_previewReopened) << "the preview clears it";
}

// A drop exchanges the two pages and does not insert one before the other. Dragging index 3 onto
// index 0 gives page4, page2, page3, page1, whereas an insertion would give page4, page1, page2,
// page3.
TEST_F(PreviewTest, DraggingPageFourOntoPageOneExchangesThem) {
    AddPages(4);
    RunPreview([&](HWND preview) {
        HWND list = GetDlgItem(preview, IDC_PAGE_LIST);
        SelectItems(preview, {3});
        RECT from = {}, to = {};
        ListView_GetItemRect(list, 3, &from, LVIR_ICON);
        ListView_GetItemRect(list, 0, &to, LVIR_ICON);
        POINT start = {(from.left + from.right) / 2, (from.top + from.bottom) / 2};
        POINT drop = {(to.left + to.right) / 2, (to.top + to.bottom) / 2};
        // Item rectangles are in the list's client coordinates, but the mouse messages below go to
        // the dialog, so the drop point is converted. The start point stays as it is, because
        // ptAction of a list view notification is relative to the list.
        MapWindowPoints(list, preview, &drop, 1);

        // The list view reports the drag; the dialog follows the mouse.
        NMLISTVIEW begin = {};
        begin.hdr.hwndFrom = list;
        begin.hdr.idFrom = IDC_PAGE_LIST;
        begin.hdr.code = LVN_BEGINDRAG;
        begin.iItem = 3;
        begin.ptAction = start;
        // The structure can be passed by pointer from this thread because both threads share one
        // address space, and SendMessageW keeps it alive until the dialog has handled it.
        SendMessageW(preview, WM_NOTIFY, IDC_PAGE_LIST, reinterpret_cast<LPARAM>(&begin));
        SendMessageW(preview, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(drop.x, drop.y));
        SendMessageW(preview, WM_LBUTTONUP, 0, MAKELPARAM(drop.x, drop.y));
        EXPECT_EQ((Order{"page4", "page2", "page3", "page1"}), PageOrder());
        EXPECT_FALSE(IsShown(preview, IDC_DELETE_PAGES));

        // A drop outside every page changes nothing.
        SelectItems(preview, {1});
        // The same notification is used again, so it still names item 3 as the dragged one
        // although item 1 is now selected.
        SendMessageW(preview, WM_NOTIFY, IDC_PAGE_LIST, reinterpret_cast<LPARAM>(&begin));
        SendMessageW(preview, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        EXPECT_EQ((Order{"page4", "page2", "page3", "page1"}), PageOrder());
    });
}

// The first run answers No and must leave the dialog and its three pages untouched. The second run
// starts with those same pages, answers Yes and must discard them.
TEST_F(PreviewTest, ClosingWithPagesAsksAndNoKeepsEverything) {
    AddPages(3);
    const std::wstring caption = LoadLanguageString(kStrCloseCaption);
    {
        MessageBoxAnswerer no(caption, IDNO);
        const INT_PTR result = RunPreview([&](HWND preview) {
            // Sending returns only after the question has been answered and the close handled, so
            // the count and the window can be checked directly.
            SendMessageW(preview, WM_CLOSE, 0, 0);
            EXPECT_EQ(1, no.AnsweredCount());
            EXPECT_TRUE(IsWindow(preview));
        });
        EXPECT_EQ(kLeftOpen, result);
        EXPECT_EQ(3u, extension->m_scannedImages.size());
        EXPECT_EQ(std::vector<std::wstring>{LoadLanguageString(kStrCloseQuestion)}, no.AnsweredTexts());
    }
    // Both values are set to the opposite of what a confirmed close leaves behind, so the checks
    // below fail if the dialog does not write them.
    extension->m_freshScan = 0;
    g_scanMoreRequested = 1;
    MessageBoxAnswerer yes(caption, IDYES);
    const INT_PTR result = RunPreview([&](HWND preview) { SendMessageW(preview, WM_CLOSE, 0, 0); });
    EXPECT_EQ(kPreviewNotAccepted, result);
    EXPECT_TRUE(extension->m_scannedImages.empty());
    EXPECT_EQ(0, extension->m_imageCount);
    EXPECT_EQ(1, extension->m_freshScan);
    EXPECT_EQ(0, g_scanMoreRequested);
}

TEST_F(PreviewTest, EachWayOutHasItsOwnResult) {
    struct Row {
        const char* what;
        std::function<void(HWND)> act;
        INT_PTR result;
        uint8_t scanMore;
    };
    const Row rows[] = {
        {"close without pages", [](HWND p) { PostMessageW(p, WM_CLOSE, 0, 0); }, kPreviewNotAccepted, 0},
        {"scan more",
         [](HWND p) {
             NotifyPreviewJobEnded();
             WaitFor([&] { return IsEnabled(p, IDC_SCAN_MORE); });
             ClickButton(p, IDC_SCAN_MORE);
         },
         kPreviewNotAccepted, 1},
        {"ended by the job from another thread", [](HWND) { EndPreviewDialog(kPreviewEndedByJob); }, kPreviewEndedByJob,
         0},
    };
    for (const Row& row : rows) {
        g_scanMoreRequested = 0;
        EXPECT_EQ(row.result, RunPreview(row.act)) << row.what;
        EXPECT_EQ(row.scanMore, g_scanMoreRequested) << row.what;
    }
}

// Accept has two conditions, and each run leaves out one of them: first the job has ended but
// there is no page, then there are pages while the job still runs. Only when both hold does the
// button work and end the dialog with kPreviewAccepted.
TEST_F(PreviewTest, AcceptWaitsForTheJobsEndAndForPages) {
    RunPreview([&](HWND preview) {
        NotifyPreviewJobEnded();
        // Scan More becoming enabled shows that the dialog has handled the job's end. Without this
        // wait the next check could pass merely because the notice had not arrived yet.
        EXPECT_TRUE(WaitFor([&] { return IsEnabled(preview, IDC_SCAN_MORE); }));
        EXPECT_FALSE(IsEnabled(preview, IDC_ACCEPT_PAGES)) << "no page is held";
    });
    AddPages(2);
    const INT_PTR result = RunPreview([&](HWND preview) {
        EXPECT_FALSE(IsEnabled(preview, IDC_ACCEPT_PAGES)) << "the job still runs";
        NotifyPreviewJobEnded();
        ASSERT_TRUE(WaitFor([&] { return IsEnabled(preview, IDC_ACCEPT_PAGES); }));
        ClickButton(preview, IDC_ACCEPT_PAGES);
    });
    EXPECT_EQ(kPreviewAccepted, result);
}

// The About box runs on the same thread as the preview, so its keys pass through the same message
// hook. A Delete meant for the box must not be translated into the preview's delete command, even
// with a page selected.
TEST_F(PreviewTest, DeleteKeyInTheAboutBoxLosesNoPage) {
    AddPages(3);
    RunPreview([&](HWND preview) {
        SelectItems(preview, {0});
        ClickButton(preview, IDC_PREVIEW_ABOUT);
        HWND about = FindDialog(LoadLanguageString(kStrAboutTitle));
        ASSERT_NE(nullptr, about);
        WaitFor([] { return false; }, 300);
        KeepScreenshot(L"about_over_preview.png");
        PostMessageW(about, WM_KEYDOWN, VK_DELETE, 0);
        PostMessageW(about, WM_KEYUP, VK_DELETE, 0);
        // Nothing is expected to happen, so there is no condition to wait for; the fixed pause
        // gives a wrong deletion time to show itself.
        WaitFor([] { return false; }, 300);
        EXPECT_EQ(3u, extension->m_scannedImages.size()) << "a key of the About box reached the preview";
        // A click inside the box closes it, and the preview has to be active again before the next
        // key is tried.
        PostMessageW(about, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
        ASSERT_TRUE(WaitFor([&] { return !IsWindow(about); }));

        // The same key in the preview deletes the selected page.
        PostMessageW(GetDlgItem(preview, IDC_PAGE_LIST), WM_KEYDOWN, VK_DELETE, 0);
        EXPECT_TRUE(WaitFor([&] { return ItemCount(preview) == 2; }));
    });
    EXPECT_EQ((Order{"page2", "page3"}), PageOrder());
}

// Three openings in a row show that the hook and the accelerator table are made anew each time and
// given back at the end, so repeated previews do not pile them up.
TEST_F(PreviewTest, EachOpeningHasOneTableAndOneHookAndLeavesNone) {
    AddPages(2);
    std::vector<HACCEL> tables;
    for (int cycle = 0; cycle < 3; ++cycle) {
        HHOOK hook = nullptr;
        HACCEL table = nullptr;
        RunPreview([&](HWND preview) {
            hook = PreviewAcceleratorHookHandle();
            table = PreviewAcceleratorTable();
            HWND list = GetDlgItem(preview, IDC_PAGE_LIST);
            // Shift is bound to nothing the test looks at, but each message still takes the path
            // on which the table is used. Five rounds would reveal a table that is loaded again
            // per message.
            for (int key = 0; key < 5; ++key) {
                PostMessageW(list, WM_KEYDOWN, VK_SHIFT, 0);
                PostMessageW(list, WM_KEYUP, VK_SHIFT, 0);
            }
            // Sent messages overtake posted ones, so this does not prove that the keys were
            // handled; the pause after it gives them the time.
            SendMessageW(list, WM_NULL, 0, 0);
            WaitFor([] { return false; }, 100);
            EXPECT_EQ(table, PreviewAcceleratorTable()) << "the table is loaded once per opening";
        });
        // Both handles are taken inside the script, so a null here also shows up a script that
        // never ran.
        ASSERT_NE(nullptr, hook);
        ASSERT_NE(nullptr, table);
        EXPECT_EQ(nullptr, PreviewAcceleratorHookHandle());
        EXPECT_EQ(nullptr, PreviewAcceleratorTable());
        // Removing a hook that is already gone fails, so FALSE is the wanted answer. The getter
        // returning null would not prove it, since the variable could be cleared with the hook
        // still installed.
        EXPECT_FALSE(UnhookWindowsHookEx(hook)) << "cycle " << cycle << ": the hook stayed installed";
        EXPECT_FALSE(DestroyAcceleratorTable(table)) << "cycle " << cycle << ": the table was left behind";
        tables.push_back(table);
    }
}

// The list takes WM_COMMAND with a zero high word as an order to delete the page whose index is in
// the low word. Child controls report through the same message with a notification code there, and
// accelerators with 1, so neither may be taken for a deletion.
TEST_F(PreviewTest, ListCommandsFromItsChildrenCostNoPage) {
    AddPages(4);
    RunPreview([&](HWND preview) {
        HWND list = GetDlgItem(preview, IDC_PAGE_LIST);
        // In icon view the list may have no header child; the list itself then stands in as the
        // sender.
        HWND header = GetWindow(list, GW_CHILD);
        // As an edit box or another child of the list reports to it.
        SendMessageW(list, WM_COMMAND, MAKEWPARAM(1, EN_CHANGE), reinterpret_cast<LPARAM>(header ? header : list));
        SendMessageW(list, WM_COMMAND, MAKEWPARAM(1, 1), 0);  // an accelerator's command
        EXPECT_EQ(4, ItemCount(preview));

        // The list's own command deletes the page at that index.
        SendMessageW(list, WM_COMMAND, MAKEWPARAM(1, 0), 0);
        EXPECT_EQ((Order{"page1", "page3", "page4"}), PageOrder());
        EXPECT_EQ((std::vector<std::wstring>{L"1", L"2", L"3"}), ItemLabels(preview));
        EXPECT_EQ((std::vector<int>{0, 1, 2}), ItemKeys(preview));
        // The thumbnail has to leave the image list along with its page, or the pictures would no
        // longer match the item numbers.
        EXPECT_EQ(3, ImageList_GetImageCount(extension->m_thumbnailList));
    });
}

// Both rounds delete the page that owns a real file. With m_isLegacyWindows at 0 the file must
// still be there after the dialog has ended, and with 1 it must be gone.
TEST_F(PreviewTest, DeletedPagesFileGoesAtOnceOnlyBelowWindowsSix) {
    ScratchFolder folder;
    for (uint32_t legacy : {0u, 1u}) {
        ResetPages();
        const std::wstring file = folder.File(legacy ? L"legacy.jpg" : L"modern.jpg");
        folder.Create(legacy ? L"legacy.jpg" : L"modern.jpg");
        AddPages(2);
        // AddPages gives only a made-up name as the path, so the first page is pointed at the file
        // just created. Key 0 exists because ResetPages restarted the numbering.
        extension->m_scannedImages[0].imagePath = Narrow(file);
        extension->m_isLegacyWindows = legacy;
        RunPreview([&](HWND preview) {
            SelectItems(preview, {0});
            ClickButton(preview, IDC_DELETE_PAGES);
            EXPECT_TRUE(WaitFor([&] { return ItemCount(preview) == 1; }));
        });
        EXPECT_EQ(legacy == 0, FileExists(file)) << "legacy " << legacy;
    }
}

namespace {

// The text of the first of the dialog's tooltips that has a tool for control id.
std::wstring ToolTipOf(HWND dialog, int id) {
    for (HWND tip : ToolTipsOwnedBy(dialog, GetWindowThreadProcessId(dialog, nullptr))) {
        const std::wstring text = ToolText(tip, dialog, GetDlgItem(dialog, id));
        // An empty text means that this tooltip has no tool for the control, so the search goes
        // on; if none has one, the caller gets an empty string.
        if (!text.empty()) return text;
    }
    return std::wstring();
}

}  // namespace

// Delete carries a bitmap and the other four buttons carry icons, so they are asked for different
// image types. A picture hides the caption, which is why the text has to be reachable as a tooltip
// and still be set on the window.
TEST_F(PreviewTest, PictureButtonsShowTheirPicturesAndKeepTheirTextAsTooltip) {
    AddPages(2);
    RunPreview([&](HWND preview) {
        // The Delete button is shown only while a page is selected.
        SelectItems(preview, {0});
        ASSERT_TRUE(WaitFor([&] { return IsShown(preview, IDC_DELETE_PAGES); }));
        EXPECT_NE(0, SendDlgItemMessageW(preview, IDC_DELETE_PAGES, BM_GETIMAGE, IMAGE_BITMAP, 0));
        for (int id : {IDC_MOVE_EARLIER, IDC_MOVE_LATER, IDC_PREVIEW_HELP, IDC_PREVIEW_ABOUT})
            EXPECT_NE(0, SendDlgItemMessageW(preview, id, BM_GETIMAGE, IMAGE_ICON, 0)) << id;
        const std::wstring deleteText = LoadLanguageString(kStrDeletePages);
        // Without this check a missing string and a missing tooltip would both be empty and
        // compare as equal.
        ASSERT_FALSE(deleteText.empty());
        EXPECT_EQ(deleteText, ToolTipOf(preview, IDC_DELETE_PAGES));
        wchar_t shown[128] = L"";
        GetDlgItemTextW(preview, IDC_DELETE_PAGES, shown, 128);
        EXPECT_EQ(deleteText, shown) << "the button keeps its text for readers of the window";
        EXPECT_EQ(LoadLanguageString(kStrAbout), ToolTipOf(preview, IDC_PREVIEW_ABOUT));
        WaitFor([] { return false; }, 300);  // let it paint
        KeepScreenshot(L"preview_picture_buttons.png");
    });
}

// A white page on the list's white background: the thumbnail has the thin
// frame of a sheet, and the page itself inside it.
TEST_F(PreviewTest, EachThumbnailHasTheFrameOfASheet) {
    HDC screen = GetDC(nullptr);
    HBITMAP white = CreateCompatibleBitmap(screen, 70, 90);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(dc, white);
    PatBlt(dc, 0, 0, 70, 90, WHITENESS);
    SelectObject(dc, previous);
    extension->m_scannedImages[0] = ScannedImage{"white page", white};
    extension->m_imageCount = 1;
    COLORREF corner = 0, edge = 0, inside = 0;
    RunPreview([&](HWND) {
        HBITMAP drawn = CreateCompatibleBitmap(screen, kThumbnailWidth, kThumbnailHeight);
        previous = SelectObject(dc, drawn);
        ImageList_Draw(extension->m_thumbnailList, 0, dc, 0, 0, ILD_NORMAL);
        corner = GetPixel(dc, 0, 0);
        edge = GetPixel(dc, kThumbnailWidth - 1, kThumbnailHeight / 2);
        inside = GetPixel(dc, kThumbnailWidth / 2, kThumbnailHeight / 2);
        SelectObject(dc, previous);
        DeleteObject(drawn);
        WaitFor([] { return false; }, 300);
        KeepScreenshot(L"preview_white_page.png");
    });
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(kPageFrame, corner);
    EXPECT_EQ(kPageFrame, edge);
    EXPECT_EQ(RGB(255, 255, 255), inside);
}
