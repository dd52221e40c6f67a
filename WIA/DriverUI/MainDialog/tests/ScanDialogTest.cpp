// The main scan dialog as a WIA caller and a user meet it: DeviceDialog on
// the registered COM class, a network device on loopback, the device client
// stand-in playing scripted jobs, and a user clicking from another thread.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LanguageText.h"
#include "MessageBoxAnswerer.h"
#include "PreviewDialogIds.h"
#include "ResourceModules.h"
#include "SNMPManager.h"
#include "ScanDialog.h"
#include "ScanDialogIds.h"
#include "ScanDialogTestSupport.h"
#include "Screenshot.h"
#include "TestFiles.h"
#include "TestWatchdog.h"

namespace {

class ScanDialogTest : public MainDialogTest {
protected:
    ScanDialogTest() : MainDialogTest("ScanDialogTest") {}
    void SetUp() override {
        MainDialogTest::SetUp();
        // The device speaks plain http: no version probes needed.
        CSNMPManager::SetSslResponder([](const std::wstring&, const std::wstring&) { return kSslDisabled; });
        ASSERT_TRUE(caller.ok()) << "the COM class could not be created";
    }
    void ExpectCallerGot(const std::vector<std::string>& pages) {
        const std::vector<std::wstring> files = caller.ReportedFiles();
        ASSERT_EQ(pages.size(), files.size());
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(caller.PageBytes(pages[i]), ReadWholeFile(files[i])) << "page " << i + 1;
            EXPECT_EQ(0u, files[i].rfind(caller.CallerFolder(), 0)) << "in the caller's folder";
        }
    }

    // One dialog in which the user chooses direct mode and scans once.
    HRESULT ScanInDirectMode() {
        User user([](User& u) {
            HWND dialog = u.ReadyDialog();
            ASSERT_NE(nullptr, dialog);
            u.ChooseDirectMode(dialog);
            u.Click(dialog, IDC_SCAN_BUTTON);
        });
        return caller.RunDialog();
    }

    WiaCaller caller;
};

// One direct-mode job as the device client plays it: what reaches the caller.
struct DirectCase {
    const char* name;
    std::vector<int> pagesScanned;  // page numbers of the job, in order
    NotificationType end;
    int retryAfterPage;  // a jam the user answered Retry after this page; 0: none
    size_t pagesDelivered;
};

const DirectCase kDirectCases[] = {
    {"three pages", {1, 2, 3}, QRL_NOTIFY_XFERDONE, 0, 3},
    {"jam, Retry", {1, 2}, QRL_NOTIFY_XFERDONE, 1, 2},
    {"jam, Cancel: the job is closed after page 1", {1}, QRL_NOTIFY_CLOSEDSREQ, 0, 1},
};

}  // namespace

TEST_F(ScanDialogTest, DirectModeHandsEachPageToTheCaller) {
    for (const DirectCase& c : kDirectCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> pages;
        for (int number : c.pagesScanned)
            pages.push_back(caller.Page(L"direct" + std::to_wstring(number) + L".jpg", static_cast<BYTE>(40 * number)));
        ScanScript script = JobScript(pages, c.end);
        if (c.retryAfterPage)
            script.notifications.insert(script.notifications.begin() + 1 + c.retryAfterPage,
                                        {QRL_NOTIFY_SCANNERJAM_RETRY, "", 100});
        DeviceClientInterface::SetScanScript(script);

        bool answeredDuringJob = false;
        HRESULT hr = E_UNEXPECTED;
        {
            User user([&](User& u) {
                HWND dialog = u.ReadyDialog();
                ASSERT_NE(nullptr, dialog);
                u.ChooseDirectMode(dialog);
                if (c.retryAfterPage == 0 && c.end == QRL_NOTIFY_XFERDONE) {
                    Sleep(300);  // the panel repaints after the mode change
                    u.Screenshot(L"main_dialog_direct.png");
                }
                u.Click(dialog, IDC_SCAN_BUTTON);
                u.WaitUntil([&] { return !IsWindowEnabled(GetDlgItem(dialog, IDC_SCAN_BUTTON)); });
                answeredDuringJob = u.Answers(dialog);
            });
            hr = caller.RunDialog();
        }
        EXPECT_EQ(S_OK, hr);
        EXPECT_TRUE(answeredDuringJob) << "the dialog must answer the system during the job";
        std::vector<std::string> delivered(pages.begin(), pages.begin() + static_cast<long>(c.pagesDelivered));
        ExpectCallerGot(delivered);
    }
}

// The user reorders and deletes pages in the preview: the caller gets what
// was accepted, in the order shown.
TEST_F(ScanDialogTest, ReviewModeHandsTheAcceptedPagesInOrder) {
    // The pages are the files the notifications name, whatever their names:
    // a taken name's unique form ("... (2).jpg") as well.
    const std::vector<std::string> pages = {caller.Page(L"review1.jpg", 30), caller.Page(L"review1 (2).jpg", 90),
                                            caller.Page(L"review3.jpg", 150)};
    ScanScript script = JobScript(pages);
    // Slow enough for a look at the progress dialog over the main dialog.
    script.notifications.front().delayMs = 1500;
    DeviceClientInterface::SetScanScript(script);
    HRESULT hr = E_UNEXPECTED;
    {
        User user([&](User& u) {
            HWND dialog = u.ReadyDialog();
            ASSERT_NE(nullptr, dialog);
            // Anyone on the desktop can send this; the pointer it carries is not used.
            DWORD_PTR answer = 0;
            EXPECT_TRUE(SendMessageTimeoutW(dialog, SM_QRL_ENABLESCANMSG, 0, 0xDEADBEEF, SMTO_NORMAL, 2000, &answer));
            u.Screenshot(L"main_dialog_review.png");
            u.Click(dialog, IDC_SCAN_BUTTON);
            Sleep(700);
            u.Screenshot(L"progress_over_main_dialog.png");
            HWND preview = u.PreviewWithPages(3);
            ASSERT_NE(nullptr, preview);
            EXPECT_FALSE(IsWindowVisible(dialog)) << "the preview takes the main dialog's place";
            u.SelectPage(preview, 2);
            u.Click(preview, IDC_MOVE_EARLIER);  // 1, 3, 2
            ASSERT_TRUE(u.WaitUntil([&] { return u.PageCount(preview) == 3; }));
            u.SelectPage(preview, 0);
            u.Click(preview, IDC_DELETE_PAGES);  // 3, 2
            ASSERT_TRUE(u.WaitUntil([&] { return u.PageCount(preview) == 2; }));
            u.Click(preview, IDC_ACCEPT_PAGES);
        });
        hr = caller.RunDialog();
    }
    EXPECT_EQ(S_OK, hr);
    ExpectCallerGot({pages[2], pages[1]});
}

// A second dialog on the same extension object scans with what its own
// controls show, not with what the first one collected.
TEST_F(ScanDialogTest, NextDialogScansWithTheValuesOnScreen) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const std::string page = caller.Page(L"kept" + std::to_wstring(round) + L".jpg", static_cast<BYTE>(60 * round));
        DeviceClientInterface::SetScanScript(JobScript({page}));
        std::wstring onScreen;
        HRESULT hr = E_UNEXPECTED;
        {
            User user([&](User& u) {
                HWND dialog = u.ReadyDialog();
                ASSERT_NE(nullptr, dialog);
                u.ChooseDirectMode(dialog);
                u.ChooseResolution(dialog, round + 1);
                onScreen = u.ResolutionText(dialog);
                u.Click(dialog, IDC_SCAN_BUTTON);
            });
            hr = caller.RunDialog();
        }
        EXPECT_EQ(S_OK, hr);
        ExpectCallerGot({page});
        // "    300 x 300" on screen is "300x300" in the presets.
        std::string ticket;
        for (wchar_t c : onScreen)
            if (c != L' ') ticket.push_back(static_cast<char>(c));
        ASSERT_FALSE(ticket.empty());
        for (const wchar_t* preset : {L"\\LastUsedSettings.xml", L"\\UISettings.xml"}) {
            const std::string saved = ReadWholeFile(caller.DeviceFolder() + preset);
            EXPECT_NE(std::string::npos, saved.find(">" + ticket + "<")) << Narrow(preset) << ":\n" << saved;
        }
    }
}

// The first dialog's job goes on sending after its end; the next dialog on
// the same extension object takes none of it.
TEST_F(ScanDialogTest, LateNotificationsOfAFinishedJobChangeNothing) {
    const std::string first = caller.Page(L"first.jpg", 20);
    const std::string late = caller.Page(L"late.jpg", 120);
    const std::string second = caller.Page(L"second.jpg", 220);
    ScanScript script = JobScript({first});
    script.notifications.push_back({QRL_NOTIFY_IMAGEREADY, late, 1500});
    script.notifications.push_back({QRL_NOTIFY_XFERDONE, "", 0});
    for (const auto& job : {std::make_pair(script, first), std::make_pair(JobScript({second}), second)}) {
        DeviceClientInterface::SetScanScript(job.first);
        EXPECT_EQ(S_OK, ScanInDirectMode());
        ExpectCallerGot({job.second});
    }
}

// The job cannot start: the box names the preset, the caller hears S_FALSE.
// Before it, a job that brought no image left the dialog ready.
TEST_F(ScanDialogTest, ScanFailureNamesThePresetAlsoAfterAJobWithoutImages) {
    ASSERT_TRUE(WriteWholeFile(caller.DeviceFolder() + L"\\Office.xml",
                               ReadWholeFile(L"" KELVO_MAINDIALOG_TESTDATA L"\\Office.xml")));
    for (bool noImageFirst : {false, true}) {
        SCOPED_TRACE(noImageFirst ? "after a job without images" : "first scan");
        MessageBoxAnswerer failureBox(Text(112), IDOK);
        MessageBoxAnswerer noImageBox(Text(21), IDOK);
        HRESULT hr = E_UNEXPECTED;
        {
            User user([&](User& u) {
                HWND dialog = u.ReadyDialog();
                ASSERT_NE(nullptr, dialog);
                u.ChooseDirectMode(dialog);
                u.ChooseUserPreset(dialog);
                if (noImageFirst) {
                    DeviceClientInterface::SetScanScript(JobScript({}));
                    u.Click(dialog, IDC_SCAN_BUTTON);
                    ASSERT_TRUE(noImageBox.WaitForAnswers(1, 20000)) << "the no-image box must be able to open";
                    dialog = u.ReadyDialog();
                    ASSERT_NE(nullptr, dialog) << "a job without images leaves the dialog ready";
                }
                DeviceClientInterface::SetScanScript(FailingScanScript());
                u.Click(dialog, IDC_SCAN_BUTTON);
            });
            hr = caller.RunDialog();
        }
        EXPECT_EQ(S_FALSE, hr);
        ASSERT_EQ(1, failureBox.AnsweredCount());
        EXPECT_NE(std::wstring::npos, failureBox.AnsweredTexts().front().find(L"Office")) << "the box names the preset";
        EXPECT_EQ(0, caller.Data().lNumFiles);
    }
}

// No device installed: only the root item's own address, of no model.
class ScanDialogWithoutDevice : public MainDialogTest {
protected:
    ScanDialogWithoutDevice() : MainDialogTest("ScanDialogWithoutDevice") {}
};

TEST_F(ScanDialogWithoutDevice, NoDeviceIsAFailureForTheCaller) {
    WiaCaller bare(false);
    ASSERT_TRUE(bare.ok());
    MessageBoxAnswerer noDeviceBox(Text(111), IDOK);
    const HRESULT hr = bare.RunDialog();
    EXPECT_EQ(kNoDeviceAvailable, hr);
    EXPECT_EQ(1, noDeviceBox.AnsweredCount());
    EXPECT_EQ(Text(136), noDeviceBox.AnsweredTexts().front());
    EXPECT_EQ(0, bare.Data().lNumFiles);
    EXPECT_EQ(nullptr, bare.Data().pbstrFilePaths);
}

// Pages that cannot be handed over: the user hears where and why, the
// caller's folder holds exactly the files it is told about, and the caller
// hears S_OK with the pages it got, or the failure when it got none.
struct HandOverCase {
    const char* name;
    bool review;
    int pages;
    void (*arrange)(WiaCaller& caller);
    HRESULT expected;
    std::vector<int> delivered;  // page numbers the caller gets, in order
};

const HandOverCase kHandOverCases[] = {
    {"direct: the driver refuses the page",
     false,
     1,
     [](WiaCaller& c) { c.Feeder()->m_downloadResult = E_ACCESSDENIED; },
     E_ACCESSDENIED,
     {}},
    {"review: the caller's folder does not exist",
     true,
     2,
     [](WiaCaller& c) { c.UseFolder(c.CallerFolder() + L"\\missing"); },
     HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND),
     {}},
    {"review: the driver takes no transfer",
     true,
     1,
     [](WiaCaller& c) { c.Feeder()->m_offerTransfer = false; },
     E_NOINTERFACE,
     {}},
    {"review: the driver refuses page 2 of 3",
     true,
     3,
     [](WiaCaller& c) { c.Feeder()->m_refusedDownload = 2; },
     S_OK,
     {1}},
    {"direct: the driver refuses page 2 of 3",
     false,
     3,
     [](WiaCaller& c) { c.Feeder()->m_refusedDownload = 2; },
     S_OK,
     {1, 3}},
};

TEST(ScanDialogHandOver, FailureIsToldAndTheCallerGetsExactlyItsPages) {
    if (!g_hLanguageModule) g_hLanguageModule = LoadLibraryW(L"qrlscn_QRL_ENU.dll");
    CSNMPManager::SetSslResponder([](const std::wstring&, const std::wstring&) { return kSslDisabled; });
    for (const HandOverCase& c : kHandOverCases) {
        SCOPED_TRACE(c.name);
        TestWatchdog watchdog{kDialogTestWatchdogMs, "ScanDialogHandOver"};
        WiaCaller caller;
        ASSERT_TRUE(caller.ok());
        std::vector<std::string> pages;
        for (int i = 1; i <= c.pages; ++i)
            pages.push_back(caller.Page(L"handover" + std::to_wstring(i) + L".jpg", static_cast<BYTE>(50 * i)));
        DeviceClientInterface::SetScanScript(JobScript(pages));
        c.arrange(caller);
        std::wstring box;
        HRESULT hr = E_UNEXPECTED;
        {
            User user([&](User& u) {
                HWND dialog = u.StartScan(c.review);
                ASSERT_NE(nullptr, dialog);
                if (c.review) {
                    HWND preview = u.PreviewWithPages(c.pages);
                    ASSERT_NE(nullptr, preview);
                    u.Click(preview, IDC_ACCEPT_PAGES);
                }
                const SeenBox shown =
                    u.LookAtBoxAndPressOk(Text(112), &c == &kHandOverCases[3] ? L"hand_over_failure_box.png" : nullptr);
                ASSERT_TRUE(shown.seen) << "the user must hear that pages were not saved";
                box = shown.text;
            });
            hr = caller.RunDialog();
        }
        EXPECT_EQ(c.expected, hr);
        const std::wstring folder = caller.Data().bstrFolderName;
        EXPECT_NE(std::wstring::npos, box.find(folder)) << Narrow(box);
        EXPECT_EQ(std::wstring::npos, box.find(L"()")) << Narrow(box);
        const std::vector<std::wstring> files = caller.ReportedFiles();
        ASSERT_EQ(c.delivered.size(), files.size());
        for (size_t i = 0; i < files.size(); ++i)
            EXPECT_EQ(caller.PageBytes(pages[static_cast<size_t>(c.delivered[i] - 1)]), ReadWholeFile(files[i]));
        // Nothing lies in the caller's folder beside what it was told about.
        EXPECT_EQ(c.delivered.size(), FilesIn(caller.CallerFolder(), L"*.TIF").size());
    }
    CSNMPManager::SetSslResponder(nullptr);
    DeviceClientInterface::SetScanScript(ScanScript{});
}

// The device speaks no scan protocol: the start stops after its box, Scan
// stays unusable (a click that comes anyway does nothing), close is S_FALSE.
TEST_F(ScanDialogTest, StartThatStoppedEarlyKeepsScanUnusable) {
    CSNMPManager::SetScanProtocolResponder(
        [](const std::wstring&, bool, bool, IPVersion) { return SCAN_INTERFACE_NONE; });
    MessageBoxAnswerer noProtocolBox(Text(21), IDOK);
    HRESULT hr = S_OK;
    {
        User user([&](User& u) {
            ASSERT_TRUE(noProtocolBox.WaitForAnswers(1, 20000));
            HWND dialog = nullptr;
            ASSERT_TRUE(u.WaitUntil([&] {
                dialog = FindWindowW(L"#32770", L" Kelvo WIA");
                return dialog && IsWindowVisible(dialog);
            }));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_SCAN_BUTTON)));
            u.Click(dialog, IDC_SCAN_BUTTON);
            EXPECT_TRUE(u.Answers(dialog));
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        });
        hr = caller.RunDialog();
    }
    CSNMPManager::SetScanProtocolResponder(nullptr);
    EXPECT_EQ(S_FALSE, hr);
    EXPECT_TRUE(DeviceClientCalls("Scan ").empty()) << "no scan may start";
}

// Pages held from a first job stay through a job that cannot start, and go
// to the caller when accepted afterwards.
TEST_F(ScanDialogTest, ScanFailureKeepsTheHeldPages) {
    const std::vector<std::string> pages = {caller.Page(L"held1.jpg", 50), caller.Page(L"held2.jpg", 110)};
    DeviceClientInterface::SetScanScript(JobScript(pages));
    MessageBoxAnswerer failureBox(Text(112), IDOK);
    HRESULT hr = E_UNEXPECTED;
    {
        User user([&](User& u) {
            HWND dialog = u.ScanAndHoldPages(2);
            ASSERT_NE(nullptr, dialog);
            DeviceClientInterface::SetScanScript(FailingScanScript());
            u.Click(dialog, IDC_SCAN_BUTTON);
            ASSERT_TRUE(failureBox.WaitForAnswers(1, 20000));
            dialog = u.ReadyDialog();
            ASSERT_NE(nullptr, dialog) << "the dialog stays, ready, with its pages";
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_SHOW_PAGES_BUTTON)));
            u.Click(dialog, IDC_SHOW_PAGES_BUTTON);
            HWND preview = u.PreviewWithPages(2);
            ASSERT_NE(nullptr, preview);
            u.Click(preview, IDC_ACCEPT_PAGES);
        });
        hr = caller.RunDialog();
    }
    EXPECT_EQ(S_OK, hr);
    ExpectCallerGot(pages);
}

// The caller's name for its pages must name files in its own folder: a name
// that leads elsewhere, or none, is refused before any dialog or scan.
TEST_F(ScanDialogTest, FileNameOutsideTheCallersFolderIsRefusedUpFront) {
    for (const wchar_t* name : {L"..\\..\\escaped", L"out/scan", L"", static_cast<const wchar_t*>(nullptr)}) {
        SCOPED_TRACE(name ? Narrow(name) : "null");
        EXPECT_EQ(E_INVALIDARG, caller.RunDialog(name));
        EXPECT_TRUE(DeviceClientInterface::RecordedCalls().empty()) << "no dialog may have started";
        EXPECT_EQ(nullptr, caller.Data().pbstrFilePaths);
    }
}

namespace {

int ScanCalls() { return static_cast<int>(DeviceClientCalls("Scan ").size()); }

// A job whose device stops sending after its first page: its end comes long
// after any test has finished.
constexpr DWORD kStallMs = 30000;

ScanScript StalledScript(const std::string& firstPage) {
    ScanScript script = JobScript({firstPage});
    script.notifications.back().delayMs = kStallMs;
    return script;
}

}  // namespace

// Without a user preset the failure box names what the preset combo shows.
TEST_F(ScanDialogTest, ScanFailureWithoutUserPresetNamesTheShownPreset) {
    DeviceClientInterface::SetScanScript(FailingScanScript());
    std::wstring text;
    HRESULT hr = E_UNEXPECTED;
    {
        User user([&](User& u) {
            HWND dialog = u.StartScan(true);
            ASSERT_NE(nullptr, dialog);
            const SeenBox box = u.LookAtBoxAndPressOk(Text(112), L"scan_failure_box.png");
            ASSERT_TRUE(box.seen);
            text = box.text;
        });
        hr = caller.RunDialog();
    }
    EXPECT_EQ(S_FALSE, hr);
    EXPECT_EQ(std::wstring::npos, text.find(L"()")) << Narrow(text);
    EXPECT_NE(std::wstring::npos, text.find(Text(85))) << Narrow(text);
}

// The session closes a job (a failure at the device) that brought no page:
// the caller hears S_OK only when it has pages.
TEST_F(ScanDialogTest, JobClosedBySessionIsSuccessOnlyWithPages) {
    struct Row {
        const char* name;
        bool review;
        bool withPage;
        HRESULT expected;
        LONG files;
    };
    const Row rows[] = {
        {"direct, no page", false, false, S_FALSE, 0},
        {"review, no page", true, false, S_FALSE, 0},
        {"direct, one page", false, true, S_OK, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> pages;
        if (row.withPage) pages.push_back(caller.Page(L"closed.jpg", 80));
        DeviceClientInterface::SetScanScript(JobScript(pages, QRL_NOTIFY_FAILURE_AND_DSCLOSE));
        HRESULT hr = E_UNEXPECTED;
        {
            User user([&](User& u) {
                HWND dialog = u.StartScan(row.review);
                ASSERT_NE(nullptr, dialog);
            });
            hr = caller.RunDialog();
        }
        EXPECT_EQ(row.expected, hr);
        EXPECT_EQ(row.files, static_cast<LONG>(caller.ReportedFiles().size()));
    }
}

// Scan pressed twice before the dialog could act: one job, its pages once.
TEST_F(ScanDialogTest, SecondPressOfScanStartsNoSecondJob) {
    const std::vector<std::string> pages = {caller.Page(L"twice1.jpg", 60), caller.Page(L"twice2.jpg", 160)};
    DeviceClientInterface::SetScanScript(JobScript(pages));
    int callsDuringJob = -1;
    HRESULT hr = E_UNEXPECTED;
    {
        User user([&](User& u) {
            HWND dialog = u.StartScan(true);
            ASSERT_NE(nullptr, dialog);
            u.Click(dialog, IDC_SCAN_BUTTON);
            HWND preview = u.PreviewWithPages(2);
            ASSERT_NE(nullptr, preview);
            callsDuringJob = ScanCalls();
            u.Click(preview, IDC_ACCEPT_PAGES);
        });
        hr = caller.RunDialog();
    }
    EXPECT_EQ(1, callsDuringJob);
    EXPECT_EQ(S_OK, hr);
    ExpectCallerGot(pages);
}

// Closing the main dialog while pages are held asks first: No keeps the
// dialog and its pages, Yes ends it without handing any over.
TEST_F(ScanDialogTest, CloseWithHeldPagesAsksFirst) {
    const std::vector<std::string> pages = {caller.Page(L"held.jpg", 40)};
    DeviceClientInterface::SetScanScript(JobScript(pages));
    HRESULT hr = E_UNEXPECTED;
    {
        User user([&](User& u) {
            HWND dialog = u.ScanAndHoldPages(1);
            ASSERT_NE(nullptr, dialog);
            {
                MessageBoxAnswerer no(Text(139), IDNO);
                PostMessageW(dialog, WM_CLOSE, 0, 0);
                ASSERT_TRUE(no.WaitForAnswers(1, 20000)) << "no question asked";
                EXPECT_EQ(Text(140), no.AnsweredTexts().front());
            }
            EXPECT_TRUE(u.Answers(dialog));
            EXPECT_TRUE(IsWindow(dialog) && IsWindowVisible(GetDlgItem(dialog, IDC_SHOW_PAGES_BUTTON)))
                << "No keeps the dialog with its pages";
            MessageBoxAnswerer yes(Text(139), IDYES);
            PostMessageW(dialog, WM_CLOSE, 0, 0);
            ASSERT_TRUE(yes.WaitForAnswers(1, 20000));
        });
        hr = caller.RunDialog();
    }
    EXPECT_EQ(S_FALSE, hr);
    EXPECT_EQ(0, caller.Data().lNumFiles);
}

// The pages are discarded while the job still runs: the rest of the job's
// pages go nowhere, and the dialog is ready again once the job has ended.
TEST_F(ScanDialogTest, DiscardDuringTheJobLeavesTheDialogReadyAtItsEnd) {
    std::vector<std::string> pages;
    for (int i = 1; i <= 4; ++i) pages.push_back(caller.Page(L"slow" + std::to_wstring(i) + L".jpg", 30 * i));
    ScanScript script = JobScript(pages);
    for (auto& step : script.notifications) step.delayMs = 700;
    DeviceClientInterface::SetScanScript(script);
    HRESULT hr = E_UNEXPECTED;
    {
        User user([&](User& u) {
            HWND dialog = u.StartScan(true);
            ASSERT_NE(nullptr, dialog);
            HWND preview = nullptr;
            ASSERT_TRUE(u.WaitUntil([&] {
                preview = FindWindowW(L"#32770", L" Kelvo WIA");
                return preview && GetDlgItem(preview, IDC_PAGE_LIST) && IsWindowVisible(preview) &&
                       u.PageCount(preview) >= 1;
            }));
            {
                MessageBoxAnswerer discard(Text(139), IDYES);
                PostMessageW(preview, WM_CLOSE, 0, 0);
                ASSERT_TRUE(discard.WaitForAnswers(1, 20000));
            }
            dialog = u.ReadyDialog(30000);
            ASSERT_NE(nullptr, dialog) << "Scan must come back when the job ends";
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_SHOW_PAGES_BUTTON))) << "no page of the job is held";
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        });
        hr = caller.RunDialog();
    }
    EXPECT_EQ(S_FALSE, hr);
    EXPECT_EQ(0, caller.Data().lNumFiles);
}

// A jam notice does not end the job: Scan stays unusable until it has ended,
// and every page of the job reaches the caller.
TEST_F(ScanDialogTest, JamNoticeStartsNoSecondJob) {
    const std::vector<std::string> pages = {caller.Page(L"jam1.jpg", 20), caller.Page(L"jam2.jpg", 90),
                                            caller.Page(L"jam3.jpg", 170)};
    ScanScript script = JobScript(pages);
    // The jam comes once the preview shows the first two pages.
    script.notifications.insert(script.notifications.begin() + 3, {QRL_NOTIFY_SCANNERJAM_RETRY, "", 1200});
    script.notifications[4].delayMs = 2500;  // page 3 comes once the jam is cleared
    DeviceClientInterface::SetScanScript(script);
    bool scanUsableDuringJob = true;
    HRESULT hr = E_UNEXPECTED;
    {
        User user([&](User& u) {
            HWND dialog = u.StartScan(true);
            ASSERT_NE(nullptr, dialog);
            HWND preview = u.PreviewWithPages(2);
            ASSERT_NE(nullptr, preview);
            ASSERT_TRUE(u.WaitUntil([&] { return IsWindowEnabled(GetDlgItem(preview, IDC_SCAN_MORE)) != FALSE; }));
            u.Click(preview, IDC_SCAN_MORE);
            ASSERT_TRUE(u.WaitUntil([&] { return IsWindowVisible(dialog) != FALSE; }));
            u.Click(dialog, IDC_SCAN_BUTTON);
            Sleep(300);
            scanUsableDuringJob = IsWindowEnabled(GetDlgItem(dialog, IDC_SCAN_BUTTON)) != FALSE || ScanCalls() != 1;
            dialog = u.ReadyDialog();
            ASSERT_NE(nullptr, dialog);
            u.Click(dialog, IDC_SHOW_PAGES_BUTTON);
            preview = u.PreviewWithPages(3);
            ASSERT_NE(nullptr, preview) << "the page after the jam is held too";
            u.Click(preview, IDC_ACCEPT_PAGES);
        });
        hr = caller.RunDialog();
    }
    EXPECT_FALSE(scanUsableDuringJob) << "a second job could start while the first went on";
    EXPECT_EQ(1, ScanCalls());
    EXPECT_EQ(S_OK, hr);
    ExpectCallerGot(pages);
}

// The device stops sending: the close box or Escape ends the job at once,
// and the caller keeps what it got. Review mode: Escape in the preview ends
// the job and keeps the pages for Done.
TEST_F(ScanDialogTest, CloseBoxOrEscapeEndsAStalledJob) {
    struct Row {
        const char* name;
        bool review;
        UINT message;
        WPARAM wParam;
    };
    const Row rows[] = {
        // First: the dialog keeps the transfer mode of the one before.
        {"review: Escape in the preview, then Done", true, WM_KEYDOWN, VK_ESCAPE},
        {"direct: Escape", false, WM_KEYDOWN, VK_ESCAPE},
        {"direct: close box", false, WM_NCLBUTTONDOWN, HTCLOSE},
        {"direct: close", false, WM_CLOSE, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string page = caller.Page(L"stalled.jpg", 100);
        DeviceClientInterface::SetScanScript(StalledScript(page));
        const int downloadsBefore = caller.Feeder()->m_downloads;
        ULONGLONG askedAt = 0;
        bool answeredAfter = false;
        HRESULT hr = E_UNEXPECTED;
        {
            User user([&](User& u) {
                HWND dialog = u.StartScan(row.review);
                ASSERT_NE(nullptr, dialog);
                HWND target = dialog;
                if (row.review) {
                    target = u.PreviewShowingPages(1);
                    ASSERT_NE(nullptr, target);
                } else {
                    ASSERT_TRUE(u.WaitUntil([&] { return caller.Feeder()->m_downloads == downloadsBefore + 1; }));
                    Sleep(200);
                    EXPECT_TRUE(u.Answers(dialog)) << "the window keeps answering during the job";
                }
                askedAt = GetTickCount64();
                PostMessageW(target, row.message, row.wParam, 0);
                if (!row.review) return;
                HWND preview = u.PreviewWithPages(1, 10000);
                ASSERT_NE(nullptr, preview) << "Done comes with the page the job brought";
                answeredAfter = u.Answers(preview);
                Sleep(300);
                u.Screenshot(L"preview_after_stalled_job.png");
                u.Click(preview, IDC_ACCEPT_PAGES);
            });
            hr = caller.RunDialog();
        }
        printf("%s: %llu ms from the request to the end of DeviceDialog\n", row.name, GetTickCount64() - askedAt);
        if (row.review) EXPECT_TRUE(answeredAfter);
        EXPECT_EQ(S_OK, hr);
        ExpectCallerGot({page});
    }
}

// Review mode: the user ends a stalled job in the preview and scans more
// while the device client's thread still asks the device. That Scan fails
// at once with its box, the dialog stays usable, and once the old job has
// really ended a Scan brings its pages after the kept one.
TEST_F(ScanDialogTest, ScanWhileAnEndedJobStillRunsFailsAtOnce) {
    constexpr DWORD kShortStallMs = 5000;
    const std::string stalled = caller.Page(L"stalled.jpg", 100);
    const std::string later = caller.Page(L"later.jpg", 180);
    ScanScript script = StalledScript(stalled);
    script.notifications.back().delayMs = kShortStallMs;
    DeviceClientInterface::SetScanScript(script);
    MessageBoxAnswerer failureBox(Text(112), IDOK);
    ULONGLONG failedIn = 0;
    bool answeredAfterFailure = false;
    HRESULT hr = E_UNEXPECTED;
    {
        User user([&](User& u) {
            HWND dialog = u.StartScan(true);
            ASSERT_NE(nullptr, dialog);
            const ULONGLONG jobStarted = GetTickCount64();
            HWND preview = u.PreviewShowingPages(1);
            ASSERT_NE(nullptr, preview);
            PostMessageW(preview, WM_KEYDOWN, VK_ESCAPE, 0);
            preview = u.PreviewWithPages(1, 10000);
            ASSERT_NE(nullptr, preview);
            ASSERT_TRUE(u.WaitUntil([&] { return IsWindowEnabled(GetDlgItem(preview, IDC_SCAN_MORE)) != FALSE; }));
            u.Click(preview, IDC_SCAN_MORE);
            dialog = u.ReadyDialog(10000);
            ASSERT_NE(nullptr, dialog);
            const ULONGLONG pressed = GetTickCount64();
            u.Click(dialog, IDC_SCAN_BUTTON);
            ASSERT_TRUE(failureBox.WaitForAnswers(1, 3000)) << "the Scan waited for the old job";
            failedIn = GetTickCount64() - pressed;
            dialog = u.ReadyDialog(5000);
            ASSERT_NE(nullptr, dialog) << "the dialog stays, with the kept page";
            answeredAfterFailure = u.Answers(dialog);
            Sleep(300);
            u.Screenshot(L"dialog_after_busy_scan.png");
            const ULONGLONG stallEnds = jobStarted + kShortStallMs + 1000;
            if (GetTickCount64() < stallEnds) Sleep(static_cast<DWORD>(stallEnds - GetTickCount64()));
            DeviceClientInterface::SetScanScript(JobScript({later}));
            dialog = u.ReadyDialog(10000);
            ASSERT_NE(nullptr, dialog);
            u.Click(dialog, IDC_SCAN_BUTTON);
            preview = u.PreviewWithPages(2);
            ASSERT_NE(nullptr, preview) << "the scan after the old job's end brings its page";
            u.Click(preview, IDC_ACCEPT_PAGES);
        });
        hr = caller.RunDialog();
    }
    printf("busy scan: the failure box came %llu ms after the press\n", failedIn);
    EXPECT_TRUE(answeredAfterFailure);
    EXPECT_EQ(S_OK, hr);
    ExpectCallerGot({stalled, later});
}

// Review mode, the device stops sending and the user discards the page it
// sent: closing the main dialog then ends the job at once.
TEST_F(ScanDialogTest, CloseAfterADiscardEndsAStalledJobAtOnce) {
    DeviceClientInterface::SetScanScript(StalledScript(caller.Page(L"stalled.jpg", 100)));
    ULONGLONG askedAt = 0;
    HRESULT hr = E_UNEXPECTED;
    {
        User user([&](User& u) {
            HWND dialog = u.StartScan(true);
            ASSERT_NE(nullptr, dialog);
            HWND preview = u.PreviewShowingPages(1);
            ASSERT_NE(nullptr, preview);
            {
                MessageBoxAnswerer discard(Text(139), IDYES);
                PostMessageW(preview, WM_CLOSE, 0, 0);
                ASSERT_TRUE(discard.WaitForAnswers(1, 20000));
            }
            ASSERT_TRUE(u.WaitUntil([&] { return IsWindowVisible(dialog) != FALSE; }));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_SCAN_BUTTON))) << "the job still runs";
            askedAt = GetTickCount64();
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        });
        hr = caller.RunDialog();
    }
    printf("close after the discard: %llu ms from the request to the end of DeviceDialog\n",
           GetTickCount64() - askedAt);
    EXPECT_EQ(S_FALSE, hr);
    EXPECT_EQ(0, caller.Data().lNumFiles);
}

namespace {

// Pixels of window on the screen that are coloured (not a shade of grey).
int ColouredPixels(HWND window) {
    int coloured = 0;
    for (uint32_t pixel : WindowPixels(window)) {
        const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
        const int spread = std::max({r, g, b}) - std::min({r, g, b});
        coloured += spread > 40;
    }
    return coloured;
}

}  // namespace

// While a direct-mode job holds the dialog's controls disabled, the About and
// logo buttons still show their coloured pictures, not a grey outline.
TEST_F(ScanDialogTest, PictureButtonsKeepTheirPicturesWhileAJobHoldsThemDisabled) {
    const std::vector<std::string> pages = {caller.Page(L"held1.jpg", 60)};
    ScanScript script = JobScript(pages);
    script.notifications.front().delayMs = 1500;
    DeviceClientInterface::SetScanScript(script);
    struct Look {
        int before = 0, during = 0;
    } about, logo;
    bool disabledDuringJob = false;
    {
        User user([&](User& u) {
            HWND dialog = u.ReadyDialog();
            ASSERT_NE(nullptr, dialog);
            u.ChooseDirectMode(dialog);
            Sleep(300);  // painted
            about.before = ColouredPixels(GetDlgItem(dialog, IDC_ABOUT_BUTTON));
            logo.before = ColouredPixels(GetDlgItem(dialog, IDC_LOGO_BUTTON));
            u.Click(dialog, IDC_SCAN_BUTTON);
            ASSERT_TRUE(u.WaitUntil([&] { return !IsWindowEnabled(GetDlgItem(dialog, IDC_ABOUT_BUTTON)); }, 5000));
            disabledDuringJob = true;
            Sleep(400);  // painted while held
            about.during = ColouredPixels(GetDlgItem(dialog, IDC_ABOUT_BUTTON));
            logo.during = ColouredPixels(GetDlgItem(dialog, IDC_LOGO_BUTTON));
            u.Screenshot(L"main_dialog_during_direct_job.png");
        });
        EXPECT_EQ(S_OK, caller.RunDialog());
    }
    ASSERT_TRUE(disabledDuringJob);
    ASSERT_GT(about.before, 20);
    ASSERT_GT(logo.before, 20);
    EXPECT_GE(about.during, about.before * 9 / 10) << "About: " << about.during << " of " << about.before;
    EXPECT_GE(logo.during, logo.before * 9 / 10) << "logo: " << logo.during << " of " << logo.before;
}

// A jam answered Cancel closes the job (the client's close request). The
// preview then offers what the job brought: with a page, Accept hands it
// over; with none, Escape (the close box) leads back to the main dialog,
// ready for the next scan.
TEST_F(ScanDialogTest, JamThenCancelLeavesAPreviewThatCanBeLeft) {
    struct Row {
        const char* name;
        bool withPage;
        HRESULT expected;
    };
    // The dialog without a page first: the extension object keeps its page
    // set from one dialog to the next.
    const Row rows[] = {{"jam before any page", false, S_FALSE}, {"jam after page 1", true, S_OK}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> pages;
        if (row.withPage) pages.push_back(caller.Page(L"beforejam.jpg", 110));
        ScanScript script = JobScript(pages, QRL_NOTIFY_CLOSEDSREQ);
        script.notifications.insert(script.notifications.end() - 1, {QRL_NOTIFY_SCANNERJAM_RETRY, "", 300});
        DeviceClientInterface::SetScanScript(script);
        HRESULT hr = E_UNEXPECTED;
        bool readyAgain = false;
        {
            User user([&](User& u) {
                HWND dialog = u.StartScan(true);
                ASSERT_NE(nullptr, dialog);
                if (row.withPage) {
                    HWND preview = u.PreviewWithPages(1);
                    ASSERT_NE(nullptr, preview) << "the page before the jam, ready to accept";
                    u.Click(preview, IDC_ACCEPT_PAGES);
                    return;
                }
                HWND preview = u.PreviewShowingPages(0);
                ASSERT_NE(nullptr, preview);
                ASSERT_TRUE(u.WaitUntil([&] { return IsWindowEnabled(GetDlgItem(preview, IDC_SCAN_MORE)) != FALSE; }));
                Sleep(300);
                u.Screenshot(L"preview_after_jam_cancel.png");
                HWND focus = GetDlgItem(preview, IDC_PAGE_LIST);
                PostMessageW(focus, WM_KEYDOWN, VK_ESCAPE, 1);
                PostMessageW(focus, WM_KEYUP, VK_ESCAPE, 0xC0000001);
                readyAgain = u.WaitUntil(
                    [&] {
                        return !IsWindow(preview) && IsWindowVisible(dialog) &&
                               IsWindowEnabled(GetDlgItem(dialog, IDC_SCAN_BUTTON));
                    },
                    5000);
                if (!readyAgain && IsWindow(preview)) PostMessageW(preview, WM_CLOSE, 0, 0);
                PostMessageW(dialog, WM_CLOSE, 0, 0);
            });
            hr = caller.RunDialog();
        }
        EXPECT_EQ(row.expected, hr);
        if (row.withPage)
            ExpectCallerGot(pages);
        else
            EXPECT_TRUE(readyAgain) << "Escape left the empty preview open";
    }
}

// The dialog's layout is fixed: its frame offers neither maximising nor
// resizing, only the close box.
TEST_F(ScanDialogTest, TheFrameHasOnlyTheCloseBox) {
    LONG style = 0;
    {
        User user([&](User& u) {
            HWND dialog = u.ReadyDialog();
            ASSERT_NE(nullptr, dialog);
            style = GetWindowLongW(dialog, GWL_STYLE);
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        });
        caller.RunDialog();
    }
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_MINIMIZEBOX) << "Windows adds a disabled maximise box to a minimise box";
    EXPECT_FALSE(style & WS_THICKFRAME);
}

// Pages handed over are the caller's: a second dialog on the same extension
// object neither shows them again nor hands them over a second time.
TEST_F(ScanDialogTest, PagesHandedOverLeaveThePageSet) {
    const std::vector<std::string> pages = {caller.Page(L"first.jpg", 40), caller.Page(L"second.jpg", 160)};
    for (size_t round = 0; round < pages.size(); ++round) {
        SCOPED_TRACE(round);
        DeviceClientInterface::SetScanScript(JobScript({pages[round]}));
        LRESULT shown = -1;
        HRESULT hr = E_UNEXPECTED;
        {
            User user([&](User& u) {
                ASSERT_NE(nullptr, u.StartScan(true));
                HWND preview = u.PreviewWithPages(1);
                ASSERT_NE(nullptr, preview);
                ASSERT_TRUE(
                    u.WaitUntil([&] { return IsWindowEnabled(GetDlgItem(preview, IDC_ACCEPT_PAGES)) != FALSE; }));
                shown = u.PageCount(preview);
                u.Click(preview, IDC_ACCEPT_PAGES);
            });
            hr = caller.RunDialog();
        }
        EXPECT_EQ(1, shown) << "the preview shows this dialog's page only";
        EXPECT_EQ(S_OK, hr);
        ExpectCallerGot({pages[round]});
    }
}
