// Opening the main scan dialog against devices that do not give it what it
// needs, as the user meets them: a device that accepts and never answers
// (the window shows, busy, and answers while both probes run; the user is
// told; nothing goes to the device client), and a model the catalogue lacks
// (named as not supported, while the other installed device opens).
#include <windows.h>
#include <strsafe.h>

#include <gtest/gtest.h>

#include <string>

#include "LanguageText.h"
#include "LoopbackResponder.h"
#include "MainDialogSteps.h"
#include "MessageBoxAnswerer.h"
#include "ResourceModules.h"
#include "SNMPManager.h"
#include "ScanDialogIds.h"
#include "ScanDialogTestSupport.h"
#include "TestWatchdog.h"

namespace {

// The tests open the real dialog with WiaCaller::RunDialog while a User's lambda plays the person
// at the screen, then check the HRESULT it returned, the boxes and, for the silent device, the
// calls the client recorded. Each User lives in an inner block, so it is gone before the checks
// read what its lambda wrote by reference. Responder, ports and recorded calls are static state
// shared by the tests, which the fixture clears before or resets after each one.
constexpr DWORD kWatchdogMs = 120000;
// The value RunDialogStart leaves in m_dialogFailure when the device has no data. Its top bit is
// set, so FAILED() holds for it.
constexpr HRESULT kNoDeviceAvailable = static_cast<HRESULT>(0x80210015);

std::wstring Text(UINT id) { return LoadLanguageString(id); }

class DialogOpeningTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!g_hLanguageModule) g_hLanguageModule = LoadLibraryW(L"qrlscn_QRL_ENU.dll");
    }
    void SetUp() override {
        // The tests expect exact call counts or none at all, so calls left by an earlier test
        // would spoil them.
        DeviceClientInterface::ClearRecordedCalls();
        DeviceClientInterface::SetScanScript(ScanScript{});
    }
    void TearDown() override {
        // Done here because TearDown also runs after a failed ASSERT has left the test body early.
        CSNMPManager::SetSslResponder(nullptr);
        DeviceClientInterface::SetSchemePorts(0, 0);
    }
    // A fixture member is built anew for each test, so the limit covers one test and not the whole
    // suite.
    TestWatchdog watchdog{kWatchdogMs, "DialogOpeningTest"};
};

TEST_F(DialogOpeningTest, SilentDeviceIsReportedAndNothingIsHandedToTheClient) {
    LoopbackResponder silent("127.0.0.1", ResponderMode::Silent);
    ASSERT_TRUE(silent.ok());
    // Both ports lead to the one listener, so it receives both probes whichever scheme they use.
    DeviceClientInterface::SetSchemePorts(silent.Port(), silent.Port());
    // The TLS question gets no answer: the dialog probes the device itself.
    CSNMPManager::SetSslResponder([](const std::wstring&, const std::wstring&) { return kSslUndecided; });
    WiaCaller caller;
    ASSERT_TRUE(caller.ok());
    ULONGLONG shownMs = 0;
    bool answeredWhileProbing = false;
    SeenBox told;
    const ULONGLONG start = GetTickCount64();
    // A start value no check accepts: a run that never assigned hr cannot pass for S_FALSE.
    HRESULT hr = E_UNEXPECTED;
    {
        User user([&](User& u) {
            HWND dialog = u.VisibleDialog();
            ASSERT_NE(nullptr, dialog) << "the window shows before the device answers";
            shownMs = GetTickCount64() - start;
            // The order matters: fewer than two requests counted after the answer shows that the
            // second probe had not yet arrived when the window answered.
            answeredWhileProbing = u.Answers(dialog) && silent.Requests().size() < 2;
            u.Screenshot(L"scan_dialog_opening_busy.png");
            told = u.LookAtBoxAndPressOk(Text(kStrMessageCaption), L"scan_dialog_no_connectivity.png");
            ASSERT_TRUE(told.seen);
            // The message box disables its owner, so the dialog takes input again only once the
            // box is gone.
            ASSERT_TRUE(u.WaitUntil([&] { return IsWindowEnabled(dialog) != FALSE; }));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_SCAN_BUTTON))) << "Scan stays unusable";
            u.Click(dialog, IDC_SCAN_BUTTON);
            EXPECT_TRUE(u.Answers(dialog));
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        });
        hr = caller.RunDialog();
    }
    // Without a box this is 0, which makes the lower bound below fail.
    const ULONGLONG toldMs = told.seen ? told.seenAt - start : 0;
    printf("[ INFO     ] silent device: window shown after %llu ms, the user told after %llu ms\n", shownMs, toldMs);
    EXPECT_EQ(S_FALSE, hr) << "closed by the user";
    EXPECT_EQ(Text(kStrNoProtocolText), told.text);
    EXPECT_TRUE(answeredWhileProbing) << "the window answered while the probes ran";
    // With a budget of 3000 ms, say, and the window shown at 200 ms, the box must come after 3200
    // ms and before 7500 ms.
    EXPECT_LT(shownMs + kVersionQueryBudgetMs, toldMs) << "shown before the probes, not after them";
    EXPECT_LT(toldMs, 2 * kVersionQueryBudgetMs + 1500) << "the opening costs the two bounded probes";
    EXPECT_EQ(2u, DeviceClientCalls("ScanInterfaceVersion ").size());
    EXPECT_EQ(2u, silent.Requests().size()) << "both probes reached the device";
    EXPECT_TRUE(DeviceClientCalls("SetScanConfig ").empty()) << "no address without a scheme is handed on";
    EXPECT_TRUE(DeviceClientCalls("Scan ").empty());
}

// The user may close the window while the device is still being asked: the
// dialog ends without a verdict, and nothing is started or handed on.
TEST_F(DialogOpeningTest, ClosedWhileTheDeviceIsAskedEndsThere) {
    LoopbackResponder silent("127.0.0.1", ResponderMode::Silent);
    ASSERT_TRUE(silent.ok());
    DeviceClientInterface::SetSchemePorts(silent.Port(), silent.Port());
    CSNMPManager::SetSslResponder([](const std::wstring&, const std::wstring&) { return kSslUndecided; });
    // Presses OK on a box that should not come, so that it is counted instead of blocking the run.
    MessageBoxAnswerer anyBox(Text(kStrMessageCaption), IDOK);
    WiaCaller caller;
    ASSERT_TRUE(caller.ok());
    bool closedWhileAsked = false;
    HRESULT hr = E_UNEXPECTED;
    {
        User user([&](User& u) {
            HWND dialog = u.VisibleDialog();
            ASSERT_NE(nullptr, dialog);
            // Closing before the first request would not test a close during the probes.
            ASSERT_TRUE(u.WaitUntil([&] { return !silent.Requests().empty(); }));
            closedWhileAsked = silent.Requests().size() < 2;
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        });
        hr = caller.RunDialog();
    }
    EXPECT_TRUE(closedWhileAsked);
    EXPECT_EQ(S_FALSE, hr);
    // RunDialogStart asks IsScanDialogEnding before it looks at the failed connection; the other
    // order would show the box.
    EXPECT_EQ(0, anyBox.AnsweredCount()) << "no verdict after the user closed";
    EXPECT_TRUE(DeviceClientCalls("SetScanConfig ").empty());
    EXPECT_TRUE(DeviceClientCalls("Scan ").empty());
}

TEST_F(DialogOpeningTest, UnsupportedModelIsNamedAndTheOtherDeviceStaysUsable) {
    CSNMPManager::SetSslResponder([](const std::wstring&, const std::wstring&) { return kSslDisabled; });
    // The message names only the part after the comma.
    const std::vector<ImagingEntry> devices = {NetworkEntry(L"127.0.0.1", L"Acme,Acme Scanmaster 9000"),
                                               NetworkEntry(L"127.0.0.2", kTestDeviceModel)};
    MessageBoxAnswerer noScannerBox(Text(kStrNoDeviceCaption), IDOK);
    {
        // With two devices listed, the size() == 1 shortcut does not apply: the entry must be
        // marked selected to count as listed.
        WiaCaller caller(devices, L"127.0.0.1");
        ASSERT_TRUE(caller.ok());
        SeenBox told;
        HRESULT hr = S_OK;
        {
            User user([&](User& u) {
                // No WM_CLOSE is needed: after OK the start ends the dialog itself.
                told = u.LookAtBoxAndPressOk(Text(kStrMessageCaption), L"scan_dialog_model_not_supported.png");
            });
            hr = caller.RunDialog();
        }
        wchar_t expected[MAX_PATH] = {};
        StringCchPrintfW(expected, MAX_PATH, Text(kStrModelNotSupportedFormat).c_str(), L"Acme Scanmaster 9000");
        ASSERT_TRUE(told.seen);
        EXPECT_EQ(expected, told.text);
        EXPECT_EQ(kNoDeviceAvailable, hr) << "no device this dialog can scan from";
        EXPECT_EQ(0, noScannerBox.AnsweredCount()) << "the device was found; it is not reported missing";
    }
    // Same list, other address: only the chosen device decides the outcome.
    WiaCaller caller(devices, L"127.0.0.2");
    ASSERT_TRUE(caller.ok());
    HRESULT hr = E_UNEXPECTED;
    {
        User user([](User& u) {
            HWND dialog = u.ReadyDialog();
            ASSERT_NE(nullptr, dialog) << "the supported device beside it opens as usual";
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        });
        hr = caller.RunDialog();
    }
    EXPECT_EQ(S_FALSE, hr);
    EXPECT_EQ(0, noScannerBox.AnsweredCount());
}

}  // namespace
