// The progress dialog from the resource module's template: its set-up, its
// placement beside the main dialog, and its end on the session's request,
// which must never hold up the thread that asks.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "FakeScanClient/ScriptedScanClient.h"
#include "LanguageText.h"
#include "MessagePumpWait.h"
#include "ProgressDialog.h"
#include "ProgressDialogIds.h"
#include "ResourceModules.h"
#include "ScanExtension.h"
#include "ScanSession.h"
#include "TestWatchdog.h"

namespace {

constexpr DWORD kWaitMs = 10000;

std::wstring ControlText(HWND dialog, int id) {
    wchar_t text[MAX_PATH] = {};
    GetDlgItemTextW(dialog, id, text, MAX_PATH);
    return text;
}

// Runs fn on a thread of its own; true when it returned within kWaitMs while
// this thread handled no message at all.
template <class Fn>
bool ReturnsWithoutTheDialogThread(Fn fn) {
    struct Call {
        Fn fn;
        static DWORD WINAPI Run(LPVOID self) {
            static_cast<Call*>(self)->fn();
            return 0;
        }
    } call{fn};
    HANDLE thread = CreateThread(nullptr, 0, &Call::Run, &call, 0, nullptr);
    const bool returned = WaitForSingleObject(thread, kWaitMs) == WAIT_OBJECT_0;
    if (!returned) WaitPumpingMessages(thread, INFINITE);  // let it finish before call goes
    CloseHandle(thread);
    return returned;
}

class ProgressDialogTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!g_hLanguageModule) g_hLanguageModule = LoadLibraryW(L"qrlscn_QRL_ENU.dll");
        if (!g_hResourceModule) g_hResourceModule = LoadLibraryW(L"qrlscn_QRL_RES.dll");
        InitCommonControls();
    }

    void SetUp() override {
        ASSERT_NE(nullptr, g_hResourceModule) << "the resource module is missing";
        extension = new CQRL_ScanDS();
        extension->AddRef();
        owner = CreateWindowExW(0, L"STATIC", L"Main scan dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 80, 500,
                                400, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(nullptr, owner);
    }

    void TearDown() override {
        if (HWND dialog = g_hProgressDialog.load()) DestroyWindow(dialog);
        DestroyWindow(owner);
        extension->Release();
    }

    CQRL_ScanDS* extension = nullptr;
    HWND owner = nullptr;
    TestWatchdog watchdog{60000, "ProgressDialogTest"};
};

}  // namespace

TEST_F(ProgressDialogTest, ShowsTopmostBesideItsOwnerWithItsTexts) {
    HWND dialog = LaunchProgressDialog(owner, extension);
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(dialog, g_hProgressDialog.load());
    WaitPumpingMessages(nullptr, 100);

    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_TRUE(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_TOPMOST);
    RECT ownerRect, dialogRect;
    GetWindowRect(owner, &ownerRect);
    GetWindowRect(dialog, &dialogRect);
    EXPECT_EQ(ownerRect.left + kProgressOffsetX, dialogRect.left);
    EXPECT_EQ(ownerRect.top + kProgressOffsetY, dialogRect.top);

    EXPECT_EQ(LoadLanguageString(143) + L" " + LoadLanguageString(144), ControlText(dialog, IDC_PROGRESS_LINE1));
    EXPECT_EQ(LoadLanguageString(149), ControlText(dialog, IDC_PROGRESS_LINE2));
    HWND bar = GetDlgItem(dialog, IDC_PROGRESS_BAR);
    ASSERT_NE(nullptr, bar);
    EXPECT_TRUE(GetWindowLongW(bar, GWL_STYLE) & PBS_MARQUEE);
    EXPECT_EQ(kProgressBarColor, static_cast<COLORREF>(SendMessageW(bar, PBM_GETBARCOLOR, 0, 0)));
}

TEST_F(ProgressDialogTest, WithoutExtensionNothingIsSetUp) {
    HWND dialog =
        CreateDialogParamW(g_hResourceModule, MAKEINTRESOURCEW(IDD_PROGRESS_DIALOG), owner, ProgressDialogProc, 0);
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(L"", ControlText(dialog, IDC_PROGRESS_LINE1));
    EXPECT_EQ(L"", ControlText(dialog, IDC_PROGRESS_LINE2));
    DestroyWindow(dialog);
}

TEST_F(ProgressDialogTest, EndsItselfWhenAskedFromAnotherThread) {
    HWND dialog = LaunchProgressDialog(owner, extension);
    ASSERT_NE(nullptr, dialog);
    WaitPumpingMessages(nullptr, 50);

    EXPECT_TRUE(ReturnsWithoutTheDialogThread([] { EndProgressDialog(); }));
    EXPECT_TRUE(IsWindowVisible(dialog)) << "the dialog ends on its own thread, not on the caller's";
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(dialog); }, kWaitMs));

    // The handle names the window until it is destroyed.
    EXPECT_EQ(dialog, g_hProgressDialog.load());
    DestroyWindow(dialog);
    EXPECT_EQ(nullptr, g_hProgressDialog.load());
    EndProgressDialog();  // no dialog: nothing to do
}

// The scan client ends the progress dialog through QueueNotification on its
// own thread; the dialog thread may be busy at that moment.
TEST_F(ProgressDialogTest, EndOfJobFromTheClientThreadDoesNotWaitForTheDialog) {
    ScanDialogParams params{nullptr, extension};
    extension->m_scanner->InitializeScanner(nullptr, &params);
    HWND dialog = LaunchProgressDialog(owner, extension);
    ASSERT_NE(nullptr, dialog);
    WaitPumpingMessages(nullptr, 50);

    const std::shared_ptr<QRL_FP_CALLBACK> job = extension->m_scanner->BeginJob();
    const QRL_FP_CALLBACK callback = *job;
    for (int code : {QRL_NOTIFY_CLOSEPROGRESS, QRL_NOTIFY_XFERDONE}) {
        ShowWindow(dialog, SW_SHOW);
        EXPECT_TRUE(ReturnsWithoutTheDialogThread([&] { ScriptedScanClient::Send(callback, code, ""); })) << code;
        EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(dialog); }, kWaitMs)) << code;
        // The session thread asks once more for the same record; let that pass.
        WaitPumpingMessages(nullptr, 200);
    }
    extension->m_scanner->StopScanner();
}
