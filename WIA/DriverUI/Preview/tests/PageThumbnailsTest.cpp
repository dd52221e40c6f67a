// Pages arriving through the scan session while the preview is open: their
// thumbnails from the utilities module or from the driver's escape, a page
// without a thumbnail kept with a placeholder, the job's end and failure,
// and the page list kept in step with the image list when an add fails.
#include <windows.h>

#include <gtest/gtest.h>

#include <commctrl.h>
#include <wincodec.h>

#include <memory>

#include "FakeScanClient/ScriptedScanClient.h"
#include "FakeStillImage.h"
#include "LanguageText.h"
#include "MessageBoxAnswerer.h"
#include "PageThumbnails.h"
#include "PreviewDialog.h"
#include "PreviewDialogIds.h"
#include "PreviewTestSupport.h"
#include "ProgressDialog.h"
#include "ScanSession.h"
#include "StillImageDevice.h"
#include "TestFiles.h"
#include "TestImages.h"

namespace {

// The part of the main dialog's answer to the session that concerns the
// preview: job ends and failures reach it by posted messages.
int PreviewSideOfTheMainDialog(ScanDialogParams*, unsigned message) {
    // The first three messages leave the preview open and let the user decide about the pages
    // held; SM_QRL_CLOSEDSMSG takes the preview down with a result that does not accept them.
    switch (message) {
    case SM_QRL_XFERDONEMSG:
    case SM_QRL_SCANNERJAMMSG:
    case SM_QRL_CLOSEDSREQMSG:
        NotifyPreviewJobEnded();
        break;
    case SM_QRL_CLOSEDSMSG:
        EndPreviewDialog(kPreviewEndedByJob);
        break;
    default:
        break;
    }
    return 1;
}

// Caption of the session's error boxes.
constexpr UINT kStrSessionErrorCaption = 21;

// Page pictures A4-like: their thumbnails are 127 x 180, a placeholder 140 x 180.
constexpr UINT kPageWidth = 248;
// Scaled to the thumbnail height of 180, the width is 248 * 180 / 351 = 127.2, so 127. It differs
// from the placeholder's 140, and the tests tell the two apart by width alone.
constexpr UINT kPageHeight = 351;
constexpr LONG kPageThumbnailWidth = 127;

// Runs a real scan session behind the preview. A ScriptedScanClient plays the scanner's side
// through callback, the session answers through PreviewSideOfTheMainDialog, and the preview takes
// the pages at its timer.
class ThumbnailTest : public PreviewTest {
protected:
    // The base class comes first because extension is used right after it. The session gets the
    // address of params, a member, so it stays valid until TearDown stops the scanner. BeginJob
    // comes last and yields the record that the scripted clients report to.
    void SetUp() override {
        PreviewTest::SetUp();
        params = ScanDialogParams{nullptr, extension};
        extension->m_scanner->InitializeScanner(PreviewSideOfTheMainDialog, &params);
        job = extension->m_scanner->BeginJob();
        callback = *job;
    }
    // The session is stopped while extension and params still exist; the base class cleans up
    // after that.
    void TearDown() override {
        extension->m_scanner->StopScanner();
        PreviewTest::TearDown();
    }
    // Writes a real JPEG and returns its path in the narrow form that the page set keeps, so the
    // result can be compared with PageOrder directly.
    std::string Page(const wchar_t* name) {
        const std::wstring path = folder.File(name);
        EXPECT_TRUE(WriteTestImage(path, GUID_ContainerFormatJpeg, kPageWidth, kPageHeight, {30, 160, 220}));
        return Narrow(path);
    }
    // The file exists and can be transferred like a page, but no image decoder can read it.
    std::string NotAPicture(const wchar_t* name) {
        const std::wstring path = folder.File(name);
        EXPECT_TRUE(WriteWholeFile(path, "no picture"));
        return Narrow(path);
    }
    // A page with no thumbnail gives 0, since GetObjectW then leaves facts zeroed. A key that is
    // not in the set throws from at() and fails the test.
    LONG ThumbnailWidth(int key) {
        BITMAP facts = {};
        GetObjectW(extension->m_scannedImages.at(key).thumbnail, sizeof(facts), &facts);
        return facts.bmWidth;
    }

    ScratchFolder folder;
    ScanDialogParams params{nullptr, nullptr};
    std::shared_ptr<QRL_FP_CALLBACK> job;  // the job's record and its context
    QRL_FP_CALLBACK callback{nullptr, nullptr};
};

// The steps of one job: ready, one step per page, then end. Two pages give four steps; another end
// code makes the same job finish as a failure.
std::vector<ScriptStep> Job(const std::vector<std::string>& pages, int end = QRL_NOTIFY_XFERDONE) {
    std::vector<ScriptStep> script{{QRL_NOTIFY_XFERREADY, ""}};
    for (const std::string& page : pages) script.push_back({QRL_NOTIFY_IMAGEREADY, page});
    script.push_back({end, ""});
    return script;
}

}  // namespace

TEST_F(ThumbnailTest, ArrivingPagesAppearAndTheHiddenPreviewShowsItself) {
    const std::vector<std::string> pages = {Page(L"p1.jpg"), Page(L"p2.jpg"), Page(L"p3.jpg")};
    ScriptedScanClient client(callback);
    const INT_PTR result = RunPreview(
        [&](HWND preview) {
            // A condition that is never true turns WaitFor into a plain wait, here 1000 ms or
            // about two timer ticks. That gives a preview that shows itself too early the time to
            // do so.
            WaitFor([] { return false; }, 2 * kPreviewTimerMs);
            EXPECT_FALSE(IsWindowVisible(preview)) << "hidden until pages arrive";
            client.Start(Job(pages), 50);
            ASSERT_TRUE(WaitFor([&] { return ItemCount(preview) == 3; }, 10000));
            EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(preview) != FALSE; }));
            // Labels count from 1 for the user, while the keys behind the items count from 0 as in
            // the page set.
            EXPECT_EQ((std::vector<std::wstring>{L"1", L"2", L"3"}), ItemLabels(preview));
            EXPECT_EQ((std::vector<int>{0, 1, 2}), ItemKeys(preview));
            // Accept becomes available when the job has ended, which comes after the third item;
            // clicking as soon as the items are there would be too early.
            ASSERT_TRUE(WaitFor([&] { return IsEnabled(preview, IDC_ACCEPT_PAGES); }, 10000));
            EXPECT_TRUE(IsEnabled(preview, IDC_SCAN_MORE));
            KeepScreenshot(L"preview_arrived_pages.png");
            ClickButton(preview, IDC_ACCEPT_PAGES);
        },
        false);
    EXPECT_EQ(kPreviewAccepted, result);
    EXPECT_EQ(pages, PageOrder());
    EXPECT_EQ(3, extension->m_imageCount);
    for (int key = 0; key < 3; ++key) EXPECT_EQ(kPageThumbnailWidth, ThumbnailWidth(key)) << key;
    EXPECT_TRUE(client.Join(10000));
}

TEST_F(ThumbnailTest, PageWithoutAThumbnailStaysWithAPlaceholder) {
    // The unreadable file stands between two good ones, so the test also shows that the page after
    // it gets its own thumbnail.
    const std::vector<std::string> pages = {Page(L"p1.jpg"), NotAPicture(L"p2.jpg"), Page(L"p3.jpg")};
    ScriptedScanClient client(callback);
    RunPreview([&](HWND preview) {
        client.Start(Job(pages), 50);
        EXPECT_TRUE(WaitFor([&] { return ItemCount(preview) == 3; }, 10000));
    });
    EXPECT_EQ(pages, PageOrder()) << "the page is transferred like the others";
    EXPECT_EQ(kPageThumbnailWidth, ThumbnailWidth(0));
    EXPECT_EQ(kThumbnailWidth, ThumbnailWidth(1)) << "the placeholder";
    EXPECT_EQ(kPageThumbnailWidth, ThumbnailWidth(2));
    EXPECT_TRUE(client.Join(10000));
}

// Nothing is clicked here: the script's last step closes the preview, and the body just waits
// until its window is gone.
TEST_F(ThumbnailTest, JobThatFailsEndsThePreviewWithoutAccepting) {
    const std::vector<std::string> pages = {Page(L"p1.jpg")};
    ScriptedScanClient client(callback);
    const INT_PTR result = RunPreview([&](HWND preview) {
        client.Start(Job(pages, QRL_NOTIFY_FAILURE_AND_DSCLOSE), 50);
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(preview); }, 10000));
    });
    EXPECT_EQ(kPreviewEndedByJob, result);
    // This is the point that matters for WIA: with any result but kPreviewAccepted the page
    // already received is not handed over.
    EXPECT_NE(kPreviewAccepted, result);
    EXPECT_TRUE(client.Join(10000));
}

TEST_F(ThumbnailTest, PageArrivingAfterADeleteFollowsTheLastPage) {
    AddPages(4);
    const std::vector<std::string> pages = {Page(L"p5.jpg")};
    ScriptedScanClient client(callback);
    RunPreview([&](HWND preview) {
        SelectItems(preview, {1});
        ClickButton(preview, IDC_DELETE_PAGES);
        // The delete has to be finished before the job starts, or the new page could arrive among
        // the old keys.
        ASSERT_TRUE(WaitFor([&] { return ItemCount(preview) == 3; }));
        client.Start(Job(pages), 50);
        ASSERT_TRUE(WaitFor([&] { return ItemCount(preview) == 4; }, 10000));
        EXPECT_EQ((std::vector<std::wstring>{L"1", L"2", L"3", L"4"}), ItemLabels(preview));
        // After the delete the three pages hold keys 0 to 2, so the new one must get 3. A page
        // counter left at 4 would give 0, 1, 2, 4.
        EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), ItemKeys(preview));
    });
    EXPECT_EQ((std::vector<std::string>{"page1", "page3", "page4", pages[0]}), PageOrder());
    EXPECT_TRUE(client.Join(10000));
}

namespace {

// Counts the attempts to open the device; the test that installs the factory sets it back to 0
// first.
int g_factoryCalls = 0;
HRESULT CountingFailingFactory(HINSTANCE, DWORD, IStillImageW**, IUnknown*) {
    ++g_factoryCalls;
    return E_FAIL;
}

}  // namespace

// Each opening lasts 4 * 500 = 2000 ms, about four timer ticks, yet the count may grow by one
// only: 1 after the first opening, 2 after the second. A failed attempt is thus remembered while
// the preview is open and tried again at the next opening.
TEST_F(ThumbnailTest, MachineWithoutTheDeviceIsAskedOncePerOpening) {
    // The factory is shared by the whole process, so the earlier one is kept and put back at the
    // end for the tests that follow.
    const StillImageFactory previous = SetStillImageFactory(CountingFailingFactory);
    g_factoryCalls = 0;
    for (int opening = 1; opening <= 2; ++opening) {
        RunPreview([&](HWND) { WaitFor([] { return false; }, 4 * kPreviewTimerMs); });
        EXPECT_EQ(opening, g_factoryCalls) << "the device is opened at every timer tick";
    }
    SetStillImageFactory(previous);
}

TEST_F(ThumbnailTest, OpenDeviceGivesEveryThumbnailThroughItsEscape) {
    const StillImageFactory previous = SetStillImageFactory(FakeStillImageFactory);
    auto* sti = new FakeStillImage();
    auto* device = new FakeStiDevice();
    // It keeps the device alive after the extension lets go of it, so that its recorded calls can
    // still be read and the last Release is the test's.
    device->AddRef();  // the test's own reference
    sti->m_devices = {{L"{net}\\0001", L"Kelvo Updated Traditional WIA"}};
    sti->m_device = device;
    HDC screen = GetDC(nullptr);
    // At 50 x 60 the bitmap has neither the width of a page's thumbnail nor that of the
    // placeholder. The page set ends up holding this very handle, so the test does not delete it.
    device->m_thumbnail = CreateCompatibleBitmap(screen, 50, 60);
    ReleaseDC(nullptr, screen);
    SetFakeStillImage(sti);

    // Files the utilities module could not read: only the driver can answer.
    const std::vector<std::string> pages = {NotAPicture(L"p1.jpg")};
    ScriptedScanClient client(callback);
    RunPreview([&](HWND preview) {
        client.Start(Job(pages), 50);
        ASSERT_TRUE(WaitFor([&] { return ItemCount(preview) == 1; }, 10000));
        EXPECT_TRUE(client.Join(10000));
        // The driver fails the next page's escape: it is unlocked again.
        device->m_escapeResult = E_FAIL;
        // With the first page's calls gone, the list compared at the end holds just what the
        // failing page caused.
        device->m_calls.clear();
        // The second client reports to the same job record as the first, so its page joins the
        // pages already held in the open preview.
        ScriptedScanClient second(callback);
        second.Start(Job({NotAPicture(L"p2.jpg")}), 50);
        ASSERT_TRUE(WaitFor([&] { return ItemCount(preview) == 2; }, 10000));
        EXPECT_TRUE(second.Join(10000));
    });
    // Compares the handles, not the sizes: the driver's bitmap is taken as it is, without a copy.
    EXPECT_EQ(device->m_thumbnail, extension->m_scannedImages.at(0).thumbnail);
    EXPECT_EQ(kThumbnailWidth, ThumbnailWidth(1)) << "a placeholder, not the utilities module's answer";
    // Unlock must follow the escape even when it failed; otherwise the device would stay locked
    // for its next user.
    EXPECT_EQ((std::vector<std::string>{"Lock(4000)", "Escape(0x1001,260,8)", "Unlock"}), device->m_calls);
    EXPECT_FALSE(device->m_locked);

    // The extension gives up its device while the fakes are still installed. The fakes are
    // unhooked next, and the test's own references go last.
    extension->ReleaseStillImage();
    SetFakeStillImage(nullptr);
    SetStillImageFactory(previous);
    sti->Release();
    device->Release();
}

// AddPageThumbnail is called directly here, with bare windows in place of the preview, because a
// running preview gives no way to make an add fail. Each failing call must return 0 and leave the
// picture count and the item count equal.
TEST_F(ThumbnailTest, FailedAddLeavesNeitherListWithAnythingOfThePage) {
    // A plain window can stand in for the dialog, as the page list is looked up among its children
    // by the id IDC_PAGE_LIST. For a child window the menu argument of CreateWindowExW is that id.
    HWND host = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | LVS_ICON, 0, 0, 400, 300, host,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PAGE_LIST)), nullptr, nullptr);
    // A dialog whose page list takes no item: a plain control under its id.
    HWND noList = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // A STATIC control does not know the list view messages and answers an insert with 0 without
    // adding anything, so the add has to count the items to notice.
    CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, noList,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PAGE_LIST)), nullptr, nullptr);
    HIMAGELIST images = CreateThumbnailList();
    HDC screen = GetDC(nullptr);
    HBITMAP page = CreateCompatibleBitmap(screen, 100, 120);
    ReleaseDC(nullptr, screen);

    EXPECT_EQ(0, AddPageThumbnail(*extension, host, nullptr, 0, images)) << "no thumbnail";
    EXPECT_EQ(0, AddPageThumbnail(*extension, host, page, 0, nullptr)) << "no image list to add to";
    EXPECT_EQ(0, ListView_GetItemCount(list));
    EXPECT_EQ(0, AddPageThumbnail(*extension, noList, page, 0, images)) << "a page list that takes no item";
    // A picture left behind would shift all later ones: the next page would be item 0 but picture
    // 1.
    EXPECT_EQ(0, ImageList_GetImageCount(images)) << "the picture stayed without its item";

    EXPECT_EQ(1, AddPageThumbnail(*extension, host, page, 0, images));
    EXPECT_EQ(1, AddPageThumbnail(*extension, host, page, 1, images));
    EXPECT_EQ(2, ListView_GetItemCount(list));
    EXPECT_EQ(2, ImageList_GetImageCount(images));
    LVITEMW item = {};
    item.mask = LVIF_IMAGE | LVIF_PARAM;
    // The second item is read back because index 0 would also pass with fields that were never
    // set. Its picture index and its key must both be 1.
    item.iItem = 1;
    ListView_GetItem(list, &item);
    EXPECT_EQ(1, item.iImage);
    EXPECT_EQ(1, item.lParam);
    int width = 0, height = 0;
    ImageList_GetIconSize(images, &width, &height);
    EXPECT_EQ(kThumbnailWidth, width);
    EXPECT_EQ(kThumbnailHeight, height);

    BITMAP facts;
    // The image list works on its own copy of the picture, so the bitmap must outlive the add, and
    // the caller deletes it.
    EXPECT_NE(0, GetObjectW(page, sizeof(facts), &facts)) << "the caller's thumbnail stays the caller's";
    DeleteObject(page);
    ImageList_Destroy(images);
    DestroyWindow(noList);
    DestroyWindow(host);
}

TEST_F(ThumbnailTest, JobWithoutPagesShowsTheEmptyPreviewInsteadOfTheProgressDialog) {
    // The session reports the job that brought no image in a box of its own.
    MessageBoxAnswerer noImageBox(LoadLanguageString(kStrSessionErrorCaption), IDOK);
    // The progress dialog is opened before the preview, as in a scan that is still running, so the
    // test can see the preview take its place when the job ends.
    HWND progress = LaunchProgressDialog(nullptr, extension);
    ASSERT_NE(nullptr, progress);
    ScriptedScanClient client(callback);
    RunPreview(
        [&](HWND preview) {
            WaitFor([] { return false; }, 2 * kPreviewTimerMs);
            EXPECT_FALSE(IsWindowVisible(preview)) << "hidden while the job runs";
            // The script goes from ready straight to done with no page between, so the end of the
            // job alone must bring the preview up.
            client.Start({{QRL_NOTIFY_XFERREADY, ""}, {QRL_NOTIFY_XFERDONE, ""}}, 50);
            EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(preview) != FALSE; }, 10000));
            // The global handle is already cleared when the preview shows; the check after the run
            // confirms that the window itself was destroyed too.
            EXPECT_EQ(nullptr, g_hProgressDialog.load());
            EXPECT_EQ(0, ItemCount(preview));
        },
        false);
    EXPECT_FALSE(IsWindow(progress));
    // Exactly one box: the user is told once about a job without an image.
    EXPECT_EQ(1, noImageBox.AnsweredCount());
    EXPECT_TRUE(client.Join(10000));
}

namespace {

// Where each item stands in the list's whole area, however far it is
// scrolled: its place in the window plus the scrolled distance (pixels in
// icon view).
std::vector<POINT> ItemPositions(HWND preview) {
    HWND list = GetDlgItem(preview, IDC_PAGE_LIST);
    // Item rectangles are relative to the visible part. An item 50 pixels above the window's top
    // edge, in a list scrolled down by 200, gives -50 + 200 = 150, the same value as before the
    // scrolling.
    const int scrolledX = GetScrollPos(list, SB_HORZ);
    const int scrolledY = GetScrollPos(list, SB_VERT);
    std::vector<POINT> positions;
    for (int i = 0; i < ItemCount(preview); ++i) {
        // LVM_GETITEMRECT reads from the left field which rectangle is wanted and then overwrites
        // it, so the struct has to be set up anew for each item.
        RECT item = {LVIR_BOUNDS, 0, 0, 0};
        SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        positions.push_back(POINT{item.left + scrolledX, item.top + scrolledY});
    }
    return positions;
}

// True when item index of the page list lies wholly inside the list's window.
bool ItemInView(HWND preview, int index) {
    // Here the scrolled distance is left out on purpose: both rectangles are in the list's client
    // coordinates, so they compare directly. An item cut off at one edge does not count as in
    // view.
    HWND list = GetDlgItem(preview, IDC_PAGE_LIST);
    RECT item = {LVIR_BOUNDS, 0, 0, 0};
    RECT client = {};
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    GetClientRect(list, &client);
    return item.left >= client.left && item.top >= client.top && item.right <= client.right &&
           item.bottom <= client.bottom;
}

bool SameLayout(const std::vector<POINT>& a, const std::vector<POINT>& b) {
    // The sizes are compared first, since the loop indexes b by the length of a.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
    return true;
}

// Text for failure messages, such as "(0,0) (150,0) " for two items side by side.
std::string Layout(const std::vector<POINT>& positions) {
    std::string text;
    for (const POINT& at : positions) text += "(" + std::to_string(at.x) + "," + std::to_string(at.y) + ") ";
    return text;
}

}  // namespace

// The pages arrive in a grid, rows scrolling down; a move, a delete and a
// preview opened after a discarded one keep that grid, and the page just
// moved stays in view.
TEST_F(ThumbnailTest, OneLayoutThroughoutAndTheMovedPageStaysInView) {
    // Enough pages for more than one row, so that a change from rows to a single line would show.
    constexpr int kPages = 8;
    std::vector<std::string> pages;
    for (int i = 1; i <= kPages; ++i) pages.push_back(Page((L"grid" + std::to_wstring(i) + L".jpg").c_str()));
    // Declared outside the block because the grid of the first preview is compared again with the
    // one opened later.
    std::vector<POINT> arrived;
    {
        // The block ends the first client and the box answerer before the second job begins, so
        // neither can act on the second preview.
        ScriptedScanClient client(callback);
        // Answers the question that closing asks while pages are held; Yes discards them.
        MessageBoxAnswerer discard(LoadLanguageString(139), IDYES);
        RunPreview(
            [&](HWND preview) {
                client.Start(Job(pages), 20);
                // Accept is enabled once the job has ended, so the positions are taken when all
                // eight pages are in place and nothing more will move them.
                ASSERT_TRUE(WaitFor([&] { return IsEnabled(preview, IDC_ACCEPT_PAGES); }, 20000));
                arrived = ItemPositions(preview);
                ASSERT_EQ(static_cast<size_t>(kPages), arrived.size());
                // A last page lower than the first proves that the row wrapped.
                EXPECT_GT(arrived.back().y, arrived.front().y) << "rows: " << Layout(arrived);
                EXPECT_FALSE(GetWindowLongW(GetDlgItem(preview, IDC_PAGE_LIST), GWL_STYLE) & WS_HSCROLL)
                    << "no sideways scrolling";

                // Page 7 one place earlier: the view must not leave it.
                SelectItems(preview, {6});
                ClickButton(preview, IDC_MOVE_EARLIER);
                // The selection follows the page from index 6 to index 5, which also tells that
                // the move is done and the positions can be read.
                ASSERT_TRUE(WaitFor([&] { return SelectedItems(preview) == std::vector<int>{5}; }));
                EXPECT_TRUE(SameLayout(arrived, ItemPositions(preview)))
                    << "arrived " << Layout(arrived) << "\nafter the move " << Layout(ItemPositions(preview));
                EXPECT_TRUE(ItemInView(preview, 5)) << "the moved page is out of view";
                // A pause for the list to repaint, so that the picture shows the state after the
                // move.
                WaitFor([] { return false; }, 300);
                KeepScreenshot(L"preview_after_a_move.png");

                SelectItems(preview, {0});
                ClickButton(preview, IDC_DELETE_PAGES);
                ASSERT_TRUE(WaitFor([&] { return ItemCount(preview) == kPages - 1; }));
                // Positions belong to places in the grid, not to pages. With the first page gone
                // the others each move up one place, so the first seven places stay as they were
                // and only the last is left empty.
                std::vector<POINT> fewer(arrived.begin(), arrived.end() - 1);
                EXPECT_TRUE(SameLayout(fewer, ItemPositions(preview)))
                    << "after a delete " << Layout(ItemPositions(preview));
                // Posting returns at once, whereas sending would wait here until the question
                // about the pages has been answered.
                PostMessageW(preview, WM_CLOSE, 0, 0);
            },
            false);
        EXPECT_TRUE(client.Join(10000));
        EXPECT_EQ(1, discard.AnsweredCount());
    }
    // The second job must start from an empty set; pages left over would take the first places and
    // shift the new ones.
    ASSERT_TRUE(extension->m_scannedImages.empty());

    // The next job's pages, in a preview opened after the discarded one.
    job = extension->m_scanner->BeginJob();
    // Built on the new job's record: callback is a copy made in SetUp and still belongs to the
    // first job.
    ScriptedScanClient again(*job);
    RunPreview(
        [&](HWND preview) {
            again.Start(Job(pages), 20);
            ASSERT_TRUE(WaitFor([&] { return IsEnabled(preview, IDC_ACCEPT_PAGES); }, 20000));
            // Same pages, same window, so the grid must match to the pixel; a view mode or scroll
            // position carried over from the first preview would show as a difference.
            EXPECT_TRUE(SameLayout(arrived, ItemPositions(preview))) << "reopened " << Layout(ItemPositions(preview));
        },
        false);
    EXPECT_TRUE(again.Join(10000));
}
