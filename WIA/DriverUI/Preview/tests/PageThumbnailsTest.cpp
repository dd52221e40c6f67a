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
#include "PageThumbnails.h"
#include "PreviewDialog.h"
#include "PreviewDialogIds.h"
#include "PreviewTestSupport.h"
#include "ScanSession.h"
#include "StillImageDevice.h"
#include "TestFiles.h"
#include "TestImages.h"

namespace {

// The part of the main dialog's answer to the session that concerns the
// preview: job ends and failures reach it by posted messages.
int PreviewSideOfTheMainDialog(ScanDialogParams*, unsigned message) {
    // A finished job, a jam and a close request leave the preview open with its buttons enabled;
    // only the closed message ends it, with kPreviewEndedByJob.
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

// Page pictures A4-like: their thumbnails are 127 x 180, a placeholder 140 x 180.
constexpr UINT kPageWidth = 248;
constexpr UINT kPageHeight = 351;
constexpr LONG kPageThumbnailWidth = 127;

// Gives each test an initialised scanner with a job already begun. A scripted client plays the
// scanner through the copied callback, and the pages travel through the real session to the
// preview.
class ThumbnailTest : public PreviewTest {
protected:
    void SetUp() override {
        PreviewTest::SetUp();
        params = ScanDialogParams{nullptr, extension};
        // The session is given the address of params, so it is a member that lasts beyond
        // StopScanner and not a local of SetUp.
        extension->m_scanner->InitializeScanner(PreviewSideOfTheMainDialog, &params);
        job = extension->m_scanner->BeginJob();
        // The copy holds only plain values; the shared pointer in job keeps the record and its
        // context alive while clients call back.
        callback = *job;
    }
    void TearDown() override {
        // The session stops first, while params and the extension still exist; the base class is
        // taken down last, in the reverse order of SetUp.
        extension->m_scanner->StopScanner();
        PreviewTest::TearDown();
    }
    std::string Page(const wchar_t* name) {
        const std::wstring path = folder.File(name);
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(WriteTestImage(path, GUID_ContainerFormatJpeg, kPageWidth, kPageHeight, {30, 160, 220}));
        return Narrow(path);
    }
    std::string NotAPicture(const wchar_t* name) {
        const std::wstring path = folder.File(name);
        EXPECT_TRUE(WriteWholeFile(path, "no picture"));
        return Narrow(path);
    }
    LONG ThumbnailWidth(int key) {
        // The facts start zeroed, so a page without a bitmap yields width 0 and matches neither
        // expected width; a missing key makes at() throw.
        BITMAP facts = {};
        GetObjectW(extension->m_scannedImages.at(key).thumbnail, sizeof(facts), &facts);
        return facts.bmWidth;
    }

    ScratchFolder folder;
    ScanDialogParams params{nullptr, nullptr};
    std::shared_ptr<QRL_FP_CALLBACK> job;  // the job's record and its context
    QRL_FP_CALLBACK callback{nullptr, nullptr};
};

// Builds the script of a whole job: ready, one step for each page, then the end code. Two pages
// make four steps.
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
            // Checked before the client starts, so that the later visibility can only come from
            // the arriving pages.
            EXPECT_FALSE(IsWindowVisible(preview)) << "hidden until pages arrive";
            client.Start(Job(pages), 50);
            ASSERT_TRUE(WaitFor([&] { return ItemCount(preview) == 3; }, 10000));
            EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(preview) != FALSE; }));
            EXPECT_EQ((std::vector<std::wstring>{L"1", L"2", L"3"}), ItemLabels(preview));
            EXPECT_EQ((std::vector<int>{0, 1, 2}), ItemKeys(preview));
            // The job's end reaches the dialog as a posted message, so Accept has to be waited
            // for. OnJobEnded enables Scan more before Accept, so the next line can test it
            // without waiting.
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
    const std::vector<std::string> pages = {Page(L"p1.jpg"), NotAPicture(L"p2.jpg"), Page(L"p3.jpg")};
    ScriptedScanClient client(callback);
    RunPreview([&](HWND preview) {
        client.Start(Job(pages), 50);
        EXPECT_TRUE(WaitFor([&] { return ItemCount(preview) == 3; }, 10000));
    });
    EXPECT_EQ(pages, PageOrder()) << "the page is transferred like the others";
    EXPECT_EQ(kPageThumbnailWidth, ThumbnailWidth(0));
    // 140 against the 127 of its neighbours: the middle file could not be decoded, yet the page
    // keeps its place and its key.
    EXPECT_EQ(kThumbnailWidth, ThumbnailWidth(1)) << "the placeholder";
    EXPECT_EQ(kPageThumbnailWidth, ThumbnailWidth(2));
    EXPECT_TRUE(client.Join(10000));
}

TEST_F(ThumbnailTest, JobThatFailsEndsThePreviewWithoutAccepting) {
    const std::vector<std::string> pages = {Page(L"p1.jpg")};
    ScriptedScanClient client(callback);
    const INT_PTR result = RunPreview([&](HWND preview) {
        client.Start(Job(pages, QRL_NOTIFY_FAILURE_AND_DSCLOSE), 50);
        // Nothing in the test closes the dialog; the wait succeeds only if the failure message
        // ends it.
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(preview); }, 10000));
    });
    EXPECT_EQ(kPreviewEndedByJob, result);
    // Not implied by the line above if the two constants were ever given the same value.
    EXPECT_NE(kPreviewAccepted, result);
    EXPECT_TRUE(client.Join(10000));
}

TEST_F(ThumbnailTest, PageArrivingAfterADeleteFollowsTheLastPage) {
    AddPages(4);
    const std::vector<std::string> pages = {Page(L"p5.jpg")};
    ScriptedScanClient client(callback);
    RunPreview([&](HWND preview) {
        // Index 1 is the second of four pages, so "page2" is the one missing from the final order.
        SelectItems(preview, {1});
        ClickButton(preview, IDC_DELETE_PAGES);
        ASSERT_TRUE(WaitFor([&] { return ItemCount(preview) == 3; }));
        client.Start(Job(pages), 50);
        ASSERT_TRUE(WaitFor([&] { return ItemCount(preview) == 4; }, 10000));
        EXPECT_EQ((std::vector<std::wstring>{L"1", L"2", L"3", L"4"}), ItemLabels(preview));
        // The new page must take key 3. Had the counter stayed at 4 after the delete, the keys
        // would read 0, 1, 2, 4.
        EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), ItemKeys(preview));
    });
    EXPECT_EQ((std::vector<std::string>{"page1", "page3", "page4", pages[0]}), PageOrder());
    EXPECT_TRUE(client.Join(10000));
}

namespace {

int g_factoryCalls = 0;
// Fails without touching the output pointer and counts the attempts, so the count shows how often
// the preview tried to open the device.
HRESULT CountingFailingFactory(HINSTANCE, DWORD, IStillImageW**, IUnknown*) {
    ++g_factoryCalls;
    return E_FAIL;
}

}  // namespace

TEST_F(ThumbnailTest, MachineWithoutTheDeviceIsAskedOncePerOpening) {
    const StillImageFactory previous = SetStillImageFactory(CountingFailingFactory);
    g_factoryCalls = 0;
    for (int opening = 1; opening <= 2; ++opening) {
        // The condition is never true, so the wait lasts its full 2000 ms, room for about four
        // ticks of 500 ms.
        RunPreview([&](HWND) { WaitFor([] { return false; }, 4 * kPreviewTimerMs); });
        // The counter runs on across both openings: 1 after the first, 2 after the second. A
        // higher number means ticks retried; staying at 1 means that the second opening did not
        // try again.
        EXPECT_EQ(opening, g_factoryCalls) << "the device is opened at every timer tick";
    }
    // The factory is shared by the whole process, so the previous one is put back for the tests
    // that follow.
    SetStillImageFactory(previous);
}

TEST_F(ThumbnailTest, OpenDeviceGivesEveryThumbnailThroughItsEscape) {
    const StillImageFactory previous = SetStillImageFactory(FakeStillImageFactory);
    auto* sti = new FakeStillImage();
    auto* device = new FakeStiDevice();
    // Keeps the fake alive after the extension lets go of the device, since its calls and lock
    // state are read later.
    device->AddRef();  // the test's own reference
    sti->m_devices = {{L"{net}\\0001", L"Kelvo Updated Traditional WIA"}};
    sti->m_device = device;
    HDC screen = GetDC(nullptr);
    device->m_thumbnail = CreateCompatibleBitmap(screen, 50, 60);
    ReleaseDC(nullptr, screen);
    SetFakeStillImage(sti);

    // Files the utilities module could not read: only the driver can answer.
    const std::vector<std::string> pages = {NotAPicture(L"p1.jpg")};
    ScriptedScanClient client(callback);
    RunPreview([&](HWND preview) {
        client.Start(Job(pages), 50);
        ASSERT_TRUE(WaitFor([&] { return ItemCount(preview) == 1; }, 10000));
        // The first job must be over before the fake's answers change, or its page could get the
        // failing result.
        EXPECT_TRUE(client.Join(10000));
        // The driver fails the next page's escape: it is unlocked again.
        device->m_escapeResult = E_FAIL;
        // Leaves only the calls made for the second page in the record that is compared at the
        // end.
        device->m_calls.clear();
        ScriptedScanClient second(callback);
        second.Start(Job({NotAPicture(L"p2.jpg")}), 50);
        ASSERT_TRUE(WaitFor([&] { return ItemCount(preview) == 2; }, 10000));
        EXPECT_TRUE(second.Join(10000));
    });
    // The very handle the driver returned is stored with the page, not a copy of it.
    EXPECT_EQ(device->m_thumbnail, extension->m_scannedImages.at(0).thumbnail);
    EXPECT_EQ(kThumbnailWidth, ThumbnailWidth(1)) << "a placeholder, not the utilities module's answer";
    // The exact sequence shows one escape without a retry, and an unlock even though the escape
    // failed.
    EXPECT_EQ((std::vector<std::string>{"Lock(4000)", "Escape(0x1001,260,8)", "Unlock"}), device->m_calls);
    EXPECT_FALSE(device->m_locked);

    // The extension gives up its device before the fakes are unhooked and the test's own
    // references are released.
    extension->ReleaseStillImage();
    SetFakeStillImage(nullptr);
    SetStillImageFactory(previous);
    sti->Release();
    device->Release();
}

TEST_F(ThumbnailTest, FailedAddLeavesNeitherListWithAnythingOfThePage) {
    HWND host = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    // The list carries the id of the preview's page list, so AddPageThumbnail finds it in this
    // plain window as it would in the dialog.
    HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | LVS_ICON, 0, 0, 400, 300, host,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PAGE_LIST)), nullptr, nullptr);
    // A dialog whose page list takes no item: a plain control under its id.
    HWND noList = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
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
    // The images list is the one just offered with a valid bitmap, so 0 here means that a picture
    // added before the failed item was taken out again.
    EXPECT_EQ(0, ImageList_GetImageCount(images)) << "the picture stayed without its item";

    EXPECT_EQ(1, AddPageThumbnail(*extension, host, page, 0, images));
    // The same bitmap goes in under a second key, so the checks below expect 1 and not a 0 that an
    // unfilled structure would also show.
    EXPECT_EQ(1, AddPageThumbnail(*extension, host, page, 1, images));
    EXPECT_EQ(2, ListView_GetItemCount(list));
    EXPECT_EQ(2, ImageList_GetImageCount(images));
    LVITEMW item = {};
    item.mask = LVIF_IMAGE | LVIF_PARAM;
    item.iItem = 1;
    ListView_GetItem(list, &item);
    EXPECT_EQ(1, item.iImage);
    EXPECT_EQ(1, item.lParam);
    int width = 0, height = 0;
    ImageList_GetIconSize(images, &width, &height);
    EXPECT_EQ(kThumbnailWidth, width);
    EXPECT_EQ(kThumbnailHeight, height);

    BITMAP facts;
    // The adds copied the picture into the image list; the bitmap handle is still valid and is
    // deleted by the test itself.
    EXPECT_NE(0, GetObjectW(page, sizeof(facts), &facts)) << "the caller's thumbnail stays the caller's";
    DeleteObject(page);
    ImageList_Destroy(images);
    DestroyWindow(noList);
    DestroyWindow(host);
}
