// Opening the main scan dialog against devices that do not give it what it
// needs, as the user meets them: a device that accepts and never answers
// (the window shows, busy, and answers while both probes run; the user is
// told; nothing goes to the device client), and a model the catalogue lacks
// (named as not supported, while the other installed device opens).
#include <windows.h>
#include <strsafe.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "FakeNameLookup.h"
#include "LanguageText.h"
#include "LoopbackResponder.h"
#include "MainDialogSteps.h"
#include "MessageBoxAnswerer.h"
#include "ProgressDialogIds.h"
#include "ResourceModules.h"
#include "SNMPManager.h"
#include "ScanDialogIds.h"
#include "ScanDialogTestSupport.h"
#include "TestWatchdog.h"

namespace {

class DialogOpeningTest : public MainDialogTest {
protected:
    DialogOpeningTest() : MainDialogTest("DialogOpeningTest") {}
};

TEST_F(DialogOpeningTest, SilentDeviceIsReportedAndNothingIsHandedToTheClient) {
    LoopbackResponder silent("127.0.0.1", ResponderMode::Silent);
    ASSERT_TRUE(silent.ok());
    DeviceClientInterface::SetSchemePorts(silent.Port(), silent.Port());
    // The TLS question gets no answer: the dialog probes the device itself.
    CSNMPManager::SetSslResponder([](const std::wstring&, const std::wstring&) { return kSslUndecided; });
    WiaCaller caller;
    ASSERT_TRUE(caller.ok());
    ULONGLONG shownMs = 0;
    bool answeredWhileProbing = false;
    SeenBox told;
    const ULONGLONG start = GetTickCount64();
    HRESULT hr = E_UNEXPECTED;
    {
        User user([&](User& u) {
            HWND dialog = u.VisibleDialog();
            ASSERT_NE(nullptr, dialog) << "the window shows before the device answers";
            shownMs = GetTickCount64() - start;
            answeredWhileProbing = u.Answers(dialog) && silent.Requests().size() < 2;
            u.Screenshot(L"scan_dialog_opening_busy.png");
            told = u.LookAtBoxAndPressOk(Text(kStrMessageCaption), L"scan_dialog_no_connectivity.png");
            ASSERT_TRUE(told.seen);
            ASSERT_TRUE(u.WaitUntil([&] { return IsWindowEnabled(dialog) != FALSE; }));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_SCAN_BUTTON))) << "Scan stays unusable";
            u.Click(dialog, IDC_SCAN_BUTTON);
            EXPECT_TRUE(u.Answers(dialog));
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        });
        hr = caller.RunDialog();
    }
    const ULONGLONG toldMs = told.seen ? told.seenAt - start : 0;
    printf("[ INFO     ] silent device: window shown after %llu ms, the user told after %llu ms\n", shownMs, toldMs);
    EXPECT_EQ(S_FALSE, hr) << "closed by the user";
    EXPECT_EQ(Text(kStrNoProtocolText), told.text);
    EXPECT_TRUE(answeredWhileProbing) << "the window answered while the probes ran";
    EXPECT_LT(shownMs + kVersionQueryBudgetMs, toldMs) << "shown before the probes, not after them";
    EXPECT_LT(toldMs, 2 * kVersionQueryBudgetMs + 1500) << "the opening costs the bounded probes";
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
    MessageBoxAnswerer anyBox(Text(kStrMessageCaption), IDOK);
    WiaCaller caller;
    ASSERT_TRUE(caller.ok());
    bool closedWhileAsked = false;
    HRESULT hr = E_UNEXPECTED;
    {
        User user([&](User& u) {
            HWND dialog = u.VisibleDialog();
            ASSERT_NE(nullptr, dialog);
            ASSERT_TRUE(u.WaitUntil([&] { return !silent.Requests().empty(); }));
            closedWhileAsked = IsWindowEnabled(GetDlgItem(dialog, IDC_SCAN_BUTTON)) == FALSE;
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        });
        hr = caller.RunDialog();
    }
    EXPECT_TRUE(closedWhileAsked);
    EXPECT_EQ(S_FALSE, hr);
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

// The WIA root item names the device by a text that gives no usable
// address: the dialog keeps that record, opens no installed device in its
// place (neither is asked anything) and tells the user there is no
// connectivity.
TEST_F(DialogOpeningTest, UnusableRootAddressOpensNoOtherDevice) {
    LoopbackResponder second("127.0.0.2", ResponderMode::VersionReply);
    ASSERT_TRUE(second.ok());
    LoopbackResponder first("127.0.0.1", ResponderMode::VersionReply, second.Port());
    ASSERT_TRUE(first.ok());
    DeviceClientInterface::SetSchemePorts(second.Port(), second.Port());
    CSNMPManager::SetSslResponder([](const std::wstring&, const std::wstring&) { return kSslUndecided; });
    const struct {
        const char* what;
        const wchar_t* rootAddress;
    } rows[] = {{"not a host name", L"scanner one"}, {"a name that does not resolve", L"nowhere.test"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        DeviceClientInterface::ClearRecordedCalls();
        WiaCaller caller({NetworkEntry(L"127.0.0.1", kTestDeviceModel), NetworkEntry(L"127.0.0.2", kTestDeviceModel)},
                         row.rootAddress);
        ASSERT_TRUE(caller.ok());
        // The extension's own lookups answer here: no name leaves the machine.
        FakeNameLookup names(GetModuleHandleW(L"qrlscn_wia2driverui.dll"));
        ASSERT_TRUE(names.ok());
        SeenBox told;
        HRESULT hr = E_UNEXPECTED;
        {
            User user([&](User& u) {
                told = u.LookAtBoxAndPressOk(Text(kStrMessageCaption), nullptr);
                if (HWND dialog = u.VisibleDialog()) PostMessageW(dialog, WM_CLOSE, 0, 0);
            });
            hr = caller.RunDialog();
        }
        ASSERT_TRUE(told.seen) << "the user is told";
        EXPECT_EQ(Text(kStrNoProtocolText), told.text);
        EXPECT_EQ(S_FALSE, hr);
        EXPECT_TRUE(first.Requests().empty()) << "the first installed device was not asked";
        EXPECT_TRUE(second.Requests().empty()) << "the second installed device was not asked";
        EXPECT_TRUE(DeviceClientCalls("ScanInterfaceVersion ").empty()) << "no URL from the root's text";
        EXPECT_TRUE(DeviceClientCalls("SetScanConfig ").empty());
    }
}

// The real scan client in this process against a device on loopback at the
// ports that URLs without a port name (80 and 443), which only root may take.
// The addresses are this file's own.
constexpr char kSilentRoadAddress[] = "127.0.0.47";
constexpr char kStallingRoadAddress[] = "127.0.0.48";
// The client's bound on one version probe is its receive time-out (5 s);
// both in a row cost 10 s and more.
constexpr ULONGLONG kOneProbeBoundMs = 8000;

struct DeviceAtStandardPorts {
    DeviceAtStandardPorts(const char* address, ResponderMode mode)
        : http(address, mode, 80), https(address, mode, 443) {}
    bool ok() const { return http.ok() && https.ok(); }
    LoopbackResponder http;
    LoopbackResponder https;
};

std::wstring Wide(const char* text) { return std::wstring(text, text + strlen(text)); }

BOOL CALLBACK FindProgressDialog(HWND window, LPARAM found) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId() || !IsWindowVisible(window) || !GetDlgItem(window, IDC_PROGRESS_BAR))
        return TRUE;
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
}

// A progress dialog of this process on screen.
bool ProgressDialogShown() {
    bool found = false;
    EnumWindows(FindProgressDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

class RealClientOpeningTest : public DialogOpeningTest {
protected:
    void SetUp() override {
        DialogOpeningTest::SetUp();
        DeviceClientInterface::ClearScripting();
        CSNMPManager::SetSslResponder([](const std::wstring&, const std::wstring&) { return kSslUndecided; });
    }
    void TearDown() override {
        DialogOpeningTest::TearDown();
        DeviceClientInterface::ClearScripting();
    }
};

// A silent device: the two version probes go out together, and the verdict
// (no connectivity, http when it answers, else https) comes within one
// probe's bound, not after both in a row.
TEST_F(RealClientOpeningTest, SilentDeviceVerdictWithinOneProbesBound) {
    DeviceAtStandardPorts device(kSilentRoadAddress, ResponderMode::Silent);
    if (!device.ok()) GTEST_SKIP() << "ports 80 and 443 of " << kSilentRoadAddress << " cannot be had here";
    WiaCaller caller({NetworkEntry(Wide(kSilentRoadAddress), kTestDeviceModel)}, Wide(kSilentRoadAddress));
    ASSERT_TRUE(caller.ok());
    SeenBox told;
    const ULONGLONG start = GetTickCount64();
    HRESULT hr = E_UNEXPECTED;
    {
        User user([&](User& u) {
            HWND dialog = u.VisibleDialog();
            ASSERT_NE(nullptr, dialog);
            told = u.LookAtBoxAndPressOk(Text(kStrMessageCaption), nullptr);
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        });
        hr = caller.RunDialog();
    }
    const ULONGLONG toldMs = told.seenAt - start;
    printf("[ INFO     ] silent device through the scan client: the verdict after %llu ms\n", toldMs);
    ASSERT_TRUE(told.seen);
    EXPECT_EQ(Text(kStrNoProtocolText), told.text);
    EXPECT_LT(toldMs, kOneProbeBoundMs) << "the probes ran at the same time";
    EXPECT_EQ(1u, device.http.Requests().size()) << "the http probe reached the device";
    EXPECT_EQ(1u, device.https.Requests().size()) << "the https probe reached the device";
    EXPECT_EQ(S_FALSE, hr);
}

// Closed while both probes wait for a device that stays silent: DeviceDialog
// returns at once; the probes end later on their own, and the module stays
// loaded under them even once its last COM object has gone.
TEST_F(RealClientOpeningTest, CloseDuringTheProbesReturnsAtOnce) {
    DeviceAtStandardPorts device(kSilentRoadAddress, ResponderMode::Silent);
    if (!device.ok()) GTEST_SKIP() << "ports 80 and 443 of " << kSilentRoadAddress << " cannot be had here";
    MessageBoxAnswerer anyBox(Text(kStrMessageCaption), IDOK);
    ULONGLONG closedAt = 0;
    ULONGLONG returnedAt = 0;
    HRESULT hr = E_UNEXPECTED;
    {
        WiaCaller caller({NetworkEntry(Wide(kSilentRoadAddress), kTestDeviceModel)}, Wide(kSilentRoadAddress));
        ASSERT_TRUE(caller.ok());
        {
            User user([&](User& u) {
                HWND dialog = u.VisibleDialog();
                ASSERT_NE(nullptr, dialog);
                ASSERT_TRUE(
                    u.WaitUntil([&] { return !device.http.Requests().empty() && !device.https.Requests().empty(); }));
                Sleep(500);
                closedAt = GetTickCount64();
                PostMessageW(dialog, WM_CLOSE, 0, 0);
            });
            hr = caller.RunDialog();
            returnedAt = GetTickCount64();
        }
    }
    // The caller has released the extension and asked COM to free unused
    // libraries: the probes' threads still run in the module.
    const bool loadedUnderProbes = GetModuleHandleW(L"qrlscn_wia2driverui.dll") != nullptr;
    printf("[ INFO     ] closed during the probes: DeviceDialog back %llu ms after the close\n", returnedAt - closedAt);
    EXPECT_EQ(S_FALSE, hr);
    EXPECT_LT(returnedAt - closedAt, 2000u) << "DeviceDialog returns at once, not after the probes";
    EXPECT_TRUE(loadedUnderProbes) << "the module stays while its probe threads run";
    EXPECT_EQ(0, anyBox.AnsweredCount()) << "no verdict after the user closed";
    EXPECT_TRUE(DeviceClientCalls("SetScanConfig ").empty());
    // The probes end within their bound; then nothing holds the module.
    const ULONGLONG deadline = GetTickCount64() + 3 * kOneProbeBoundMs;
    while (GetModuleHandleW(L"qrlscn_wia2driverui.dll") && GetTickCount64() < deadline) Sleep(100);
    printf("[ INFO     ] the module %s once the probes ended\n",
           GetModuleHandleW(L"qrlscn_wia2driverui.dll") ? "is still loaded (COM keeps it)" : "was unloaded");
}

// A device that answers the version query and then stops answering before
// it accepts the job: while the client's submission waits (its connect and
// receive time-outs, the retry over the other scheme), the dialog answers
// the messages sent to it within 100 ms and shows the job starting; the close
// box ends it at once. The submission ends later on its own.
TEST_F(RealClientOpeningTest, SubmissionToAStalledDeviceKeepsTheDialogAnswering) {
    DeviceAtStandardPorts device(kStallingRoadAddress, ResponderMode::VersionOnly);
    if (!device.ok()) GTEST_SKIP() << "ports 80 and 443 of " << kStallingRoadAddress << " cannot be had here";
    CSNMPManager::SetSslResponder([](const std::wstring&, const std::wstring&) { return kSslDisabled; });
    constexpr ULONGLONG kAnswerBoundMs = 100;
    constexpr DWORD kWatchedMs = 2000;
    ULONGLONG slowestAnswerMs = 0;
    int unanswered = 0;
    bool progressShown = false;
    ULONGLONG closedAt = 0;
    ULONGLONG returnedAt = 0;
    HRESULT hr = E_UNEXPECTED;
    {
        WiaCaller caller({NetworkEntry(Wide(kStallingRoadAddress), kTestDeviceModel)}, Wide(kStallingRoadAddress));
        ASSERT_TRUE(caller.ok());
        {
            User user([&](User& u) {
                HWND dialog = u.StartScan(true);
                ASSERT_NE(nullptr, dialog);
                // The job request reached the device, which keeps silent.
                ASSERT_TRUE(u.WaitUntil([&] { return device.http.Requests().size() >= 1; }));
                Sleep(1000);
                u.Screenshot(L"scan_dialog_job_starting.png");
                progressShown = ProgressDialogShown();
                const ULONGLONG until = GetTickCount64() + kWatchedMs;
                while (GetTickCount64() < until) {
                    DWORD_PTR result = 0;
                    const ULONGLONG asked = GetTickCount64();
                    if (!SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result)) ++unanswered;
                    slowestAnswerMs = std::max(slowestAnswerMs, GetTickCount64() - asked);
                    Sleep(50);
                }
                closedAt = GetTickCount64();
                PostMessageW(dialog, WM_NCLBUTTONDOWN, HTCLOSE, 0);
            });
            hr = caller.RunDialog();
            returnedAt = GetTickCount64();
        }
    }
    printf(
        "[ INFO     ] submission to a stalled device: slowest answer %llu ms, DeviceDialog back %llu ms after "
        "the close box\n",
        slowestAnswerMs, returnedAt - closedAt);
    EXPECT_EQ(0, unanswered);
    EXPECT_LT(slowestAnswerMs, kAnswerBoundMs) << "the dialog answered while the job was being submitted";
    EXPECT_TRUE(progressShown) << "the progress dialog shows the job starting";
    EXPECT_LT(returnedAt - closedAt, 2000u) << "the close box ends the wait at once";
    EXPECT_EQ(S_FALSE, hr) << "closed without pages";
    // Let the submission end now: the device drops its connections, the
    // client gives up over both schemes and tells the user, as it would.
    MessageBoxAnswerer clientBox(L"", IDOK);
    device.http.SwitchMode(ResponderMode::CloseAtOnce);
    device.https.SwitchMode(ResponderMode::CloseAtOnce);
    EXPECT_TRUE(clientBox.WaitForAnswers(1, 60000)) << "the submission ended with the client's box";
    Sleep(500);
}

}  // namespace
