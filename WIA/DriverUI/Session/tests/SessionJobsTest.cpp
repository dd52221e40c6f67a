// The session's jobs: each job's records are its own, a second job after one
// without images is heard, what a job's client calls into outlives the dialog
// until the job's last notification, and stopping keeps the dialog painting.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "FakeScanClient/ScriptedScanClient.h"
#include "JobKeeper.h"
#include "MessageBoxAnswerer.h"
#include "LanguageText.h"
#include "ModuleLock.h"
#include "ResourceModules.h"
#include "ScanExtension.h"
#include "ScanSession.h"
#include "SessionWait.h"
#include "TestWatchdog.h"

namespace {

constexpr DWORD kWatchdogMs = 60000;

std::mutex g_messagesLock;
std::vector<unsigned> g_messages;

int RecordMessage(ScanDialogParams*, unsigned message) {
    std::lock_guard<std::mutex> guard(g_messagesLock);
    g_messages.push_back(message);
    return 1;
}

size_t CountOf(unsigned message) {
    std::lock_guard<std::mutex> guard(g_messagesLock);
    size_t count = 0;
    for (unsigned m : g_messages) count += m == message ? 1 : 0;
    return count;
}

// Stands for a device client: says when it is destroyed.
struct ClientSentinel {
    explicit ClientSentinel(std::atomic<bool>* flag) : destroyed(flag) {}
    ~ClientSentinel() { *destroyed = true; }
    ClientSentinel(const ClientSentinel&) = delete;
    ClientSentinel& operator=(const ClientSentinel&) = delete;
    std::atomic<bool>* destroyed;
};

class SessionJobsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!g_hLanguageModule) g_hLanguageModule = LoadLibraryW(L"qrlscn_QRL_ENU.dll");
    }
    void SetUp() override {
        {
            std::lock_guard<std::mutex> guard(g_messagesLock);
            g_messages.clear();
        }
        extension = new CQRL_ScanDS();
        extension->AddRef();
        params = ScanDialogParams{nullptr, extension};
        session = extension->m_scanner;
    }
    void TearDown() override {
        if (extension) {
            session->StopScanner();
            extension->Release();
        }
        ReleaseEndedJobs();
    }
    void StartDialog() { session->InitializeScanner(RecordMessage, &params); }

    CQRL_ScanDS* extension = nullptr;
    ScanDialogParams params{};
    CQRL_Scanner* session = nullptr;
    TestWatchdog watchdog{kWatchdogMs, "SessionJobsTest"};
};

}  // namespace

TEST_F(SessionJobsTest, SecondJobAfterAJobWithoutImagesIsHeard) {
    StartDialog();
    MessageBoxAnswerer answerer(LoadLanguageString(21), IDOK);
    auto first = session->BeginJob();
    ScriptedScanClient::Send(*first, 1004, "");
    ScriptedScanClient::Send(*first, 1006, "");
    ASSERT_TRUE(answerer.WaitForAnswers(1, kWaitMs)) << "the no-image box";
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(session->m_hThread, kWaitMs))
        << "a job without images ends the thread";
    EXPECT_FALSE(session->IsThreadRunning());

    auto second = session->BeginJob();
    EXPECT_TRUE(session->IsThreadRunning());
    ScriptedScanClient client(*second);
    client.Start({{1004, ""}, {1005, "C:\\scan\\page1.jpg"}, {1006, ""}});
    ASSERT_TRUE(client.Join(kWaitMs));
    ASSERT_TRUE(WaitUntil([&] { return session->GetImageCount() == 1; }));
    char path[kImagePathBufferBytes] = {};
    EXPECT_EQ(0, session->GetCurrentImageFilename(path, kImagePathBufferBytes));
    EXPECT_TRUE(WaitUntil([&] { return CountOf(SM_QRL_XFERDONEMSG) == 1; }));
    EXPECT_EQ(2u, CountOf(SM_QRL_XFERREADYMSG));
}

TEST_F(SessionJobsTest, RecordsOfAnotherJobAreDropped) {
    StartDialog();
    auto earlier = session->BeginJob();
    auto current = session->BeginJob();
    EXPECT_EQ(0, ScriptedScanClient::Send(*earlier, 1005, "C:\\scan\\late.jpg"));
    EXPECT_EQ(1, ScriptedScanClient::Send(*current, 1005, "C:\\scan\\page1.jpg"));
    ASSERT_TRUE(WaitUntil([&] { return session->GetImageCount() == 1; }));
    char path[kImagePathBufferBytes] = {};
    ASSERT_EQ(0, session->GetCurrentImageFilename(path, kImagePathBufferBytes));
    EXPECT_STREQ("C:\\scan\\page1.jpg", path);

    // The next dialog on the same extension object reuses the session: the
    // earlier dialog's job is not heard there either.
    session->StopScanner();
    StartDialog();
    EXPECT_EQ(0, ScriptedScanClient::Send(*current, 1005, "C:\\scan\\late.jpg"));
    EXPECT_EQ(0, ScriptedScanClient::Send(*current, 1006, ""));
    auto next = session->BeginJob();
    EXPECT_EQ(1, ScriptedScanClient::Send(*next, 1012, ""));
    EXPECT_TRUE(WaitUntil([&] { return CountOf(SM_QRL_USERCANCELMSG) == 1; }));
    Sleep(100);
    EXPECT_EQ(0u, session->GetImageCount());
    EXPECT_EQ(0u, CountOf(SM_QRL_XFERDONEMSG));
}

// The rules of the job state, each row a move the session makes or refuses.
TEST(SessionJobStateTest, MovesFollowTheRules) {
    using S = SessionJobState;
    constexpr uint32_t kJob = 7;
    constexpr uint32_t kOtherJob = 8;
    struct Row {
        const char* move;
        SessionJob from;
        S to;
        uint32_t generation;
        bool allowed;
    };
    const Row rows[] = {
        {"a dialog's session starts", {0, S::Stopped}, S::Ready, kJob, true},
        {"a job begins", {kJob, S::Ready}, S::Running, kOtherJob, true},
        {"the next job begins after an end", {kJob, S::Ended}, S::Running, kOtherJob, true},
        {"a stopped session begins no job", {kJob, S::Stopped}, S::Running, kOtherJob, false},
        {"a stopping session begins no job", {kJob, S::Stopping}, S::Running, kOtherJob, false},
        {"the running job is discarded", {kJob, S::Running}, S::Discarding, kJob, true},
        {"an ended job is not discarded", {kJob, S::Ended}, S::Discarding, kJob, false},
        {"the running job ends", {kJob, S::Running}, S::Ended, kJob, true},
        {"the discarded job ends", {kJob, S::Discarding}, S::Ended, kJob, true},
        {"an earlier job's end ends nothing", {kOtherJob, S::Running}, S::Ended, kJob, false},
        {"no end without a job", {kJob, S::Ready}, S::Ended, kJob, false},
        {"no end once stopping", {kJob, S::Stopping}, S::Ended, kJob, false},
        {"a running session stops", {kJob, S::Running}, S::Stopping, kJob, true},
        {"a stopped session is not stopped again", {kJob, S::Stopped}, S::Stopping, kJob, false},
        {"the stop completes", {kJob, S::Stopping}, S::Stopped, kJob, true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.allowed, MayMoveJobState(row.from, row.to, row.generation))
            << row.move << ": " << static_cast<int>(row.from.state) << " -> " << static_cast<int>(row.to);
    }
}

namespace {

// A dialog that is slow to take the first job's ready message: meanwhile the
// first job's end is queued and the next job begins.
HANDLE g_releaseReady = nullptr;
HANDLE g_inReady = nullptr;

int HoldOnReady(ScanDialogParams* context, unsigned message) {
    RecordMessage(context, message);
    if (message == SM_QRL_XFERREADYMSG && CountOf(SM_QRL_XFERREADYMSG) == 1) {
        SetEvent(g_inReady);
        WaitForSingleObject(g_releaseReady, kWaitMs);
    }
    return 1;
}

}  // namespace

TEST_F(SessionJobsTest, AnEarlierJobsLateEndLeavesTheCurrentJobRunning) {
    g_inReady = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_releaseReady = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    session->InitializeScanner(HoldOnReady, &params);
    auto first = session->BeginJob();
    ScriptedScanClient::Send(*first, 1004, "");
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(g_inReady, kWaitMs));
    ScriptedScanClient::Send(*first, 1002, "");

    auto second = session->BeginJob();
    const uint32_t secondJob = CQRL_Scanner::JobNumberOf(second.get());
    SetEvent(g_releaseReady);
    ASSERT_TRUE(WaitUntil([&] { return CountOf(SM_QRL_CLOSEUIMSG) == 1; })) << "the first job's close request";
    EXPECT_TRUE(session->IsJobRunning()) << "the first job's end ended the second";
    EXPECT_FALSE(session->HasJobEnded(secondJob));

    ScriptedScanClient::Send(*second, 1002, "");
    EXPECT_TRUE(WaitUntil([&] { return session->HasJobEnded(secondJob); }));
    EXPECT_FALSE(session->IsJobRunning());
    CloseHandle(g_inReady);
    CloseHandle(g_releaseReady);
}

// A job's end is told to that job's waits only: an end nobody waited for
// (the auto-reset event left set) is cleared when the next job begins, and
// the end signalled for one job does not count as the next one's.
TEST_F(SessionJobsTest, AJobsEndIsToldToThatJobOnly) {
    StartDialog();
    auto first = session->BeginJob();
    const uint32_t firstJob = CQRL_Scanner::JobNumberOf(first.get());
    ScriptedScanClient::Send(*first, 1004, "");
    ScriptedScanClient::Send(*first, 1005, "C:\\scan\\page1.jpg");
    session->DiscardJobImages();
    ScriptedScanClient::Send(*first, 1006, "");
    ASSERT_TRUE(WaitUntil([&] { return session->HasJobEnded(firstJob); }));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(session->m_hScanCompleteEvent, 0)) << "nobody took the end";
    SetEvent(session->m_hScanCompleteEvent);  // it stays set, as it does for a review job nobody waits on
    SetEvent(session->m_hImageScannedEvent);

    auto second = session->BeginJob();
    const uint32_t secondJob = CQRL_Scanner::JobNumberOf(second.get());
    EXPECT_NE(firstJob, secondJob);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(session->m_hScanCompleteEvent, 0)) << "the earlier end is gone";
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(session->m_hImageScannedEvent, 0));
    EXPECT_FALSE(session->HasJobEnded(secondJob));
    ScriptedScanClient::Send(*second, 1002, "");
    EXPECT_TRUE(WaitUntil([&] { return session->HasJobEnded(secondJob); }));
    EXPECT_FALSE(session->HasJobEnded(firstJob));
}

// The client thread calls the record's function with its context until its
// last notification; neither the final Release nor the next dialog may free
// what it calls into before that.
TEST_F(SessionJobsTest, JobOutlivesTheExtensionUntilItsLastNotification) {
    const size_t keptBefore = KeptJobCount();
    const LONG locksBefore = ModuleLockCount();
    StartDialog();
    std::atomic<bool> clientDestroyed{false};
    extension->m_notifyCallback = session->BeginJob();
    const QRL_FP_CALLBACK record = *extension->m_notifyCallback;
    KeepJobAlive(record.context, extension->m_notifyCallback, std::make_shared<ClientSentinel>(&clientDestroyed));
    EXPECT_EQ(keptBefore + 1, KeptJobCount());
    EXPECT_EQ(locksBefore + 1, ModuleLockCount()) << "the library must stay loaded under the client's thread";

    session->StopScanner();
    extension->Release();
    extension = nullptr;
    EXPECT_FALSE(clientDestroyed);

    // The job goes on sending into a session that is gone.
    ScriptedScanClient client(record);
    client.Start({{1005, "C:\\scan\\late.jpg"}, {1005, "C:\\scan\\late2.jpg"}});
    ASSERT_TRUE(client.Join(kWaitMs));
    ReleaseEndedJobs();
    EXPECT_FALSE(clientDestroyed) << "the job has not ended";
    EXPECT_EQ(keptBefore + 1, KeptJobCount());

    ScriptedScanClient last(record);
    last.Start({{1006, ""}});
    ASSERT_TRUE(last.Join(kWaitMs));
    EXPECT_FALSE(clientDestroyed) << "never freed on the client's own thread";
    ReleaseEndedJobs();
    EXPECT_TRUE(clientDestroyed);
    EXPECT_EQ(keptBefore, KeptJobCount());
    EXPECT_EQ(locksBefore - 1, ModuleLockCount()) << "the extension's own lock went with its final Release";
}

TEST_F(SessionJobsTest, AJobThatStartedNoThreadIsLetGoAtOnce) {
    const size_t keptBefore = KeptJobCount();
    StartDialog();
    std::atomic<bool> clientDestroyed{false};
    auto record = session->BeginJob();
    KeepJobAlive(record->context, record, std::make_shared<ClientSentinel>(&clientDestroyed));
    LetJobGo(record->context);
    EXPECT_TRUE(clientDestroyed);
    EXPECT_EQ(keptBefore, KeptJobCount());
}

namespace {

// A window that counts its paints.
std::atomic<int> g_paints{0};

LRESULT CALLBACK CountingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        ++g_paints;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

struct StopObservation {
    HWND window;
    QRL_FP_CALLBACK record;
    std::atomic<bool> enabledDuringStop{true};
    std::atomic<bool> answeredDuringStop{false};
    std::atomic<int> paintsDuringStop{0};
};

// While the dialog thread stops the session, this thread plays the system
// and the user: repaint requests, a sent message, then the job's end.
DWORD WINAPI ObserveStop(LPVOID param) {
    auto* seen = static_cast<StopObservation*>(param);
    Sleep(300);
    const int before = g_paints.load();
    InvalidateRect(seen->window, nullptr, TRUE);
    for (int i = 0; i < 100 && g_paints.load() == before; ++i) Sleep(10);
    seen->paintsDuringStop = g_paints.load() - before;
    DWORD_PTR answer = 0;
    seen->answeredDuringStop = SendMessageTimeoutW(seen->window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer) != 0;
    seen->enabledDuringStop = IsWindowEnabled(seen->window) != FALSE;
    ScriptedScanClient::Send(seen->record, QRL_NOTIFY_CLOSEDSREQ, "");
    return 0;
}

}  // namespace

TEST_F(SessionJobsTest, StoppingKeepsTheDialogPaintingWithInputHeld) {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = CountingWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"KelvoStopPaintTest";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"dialog", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                                  200, 120, nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(nullptr, window);
    UpdateWindow(window);

    StartDialog();
    auto record = session->BeginJob();
    // A running transfer: StopScanner waits for its end.
    ScriptedScanClient::Send(*record, 1004, "");
    ASSERT_EQ(0u, session->m_idle.load());

    StopObservation seen{window, *record};
    HANDLE observer = CreateThread(nullptr, 0, ObserveStop, &seen, 0, nullptr);
    session->StopScanner();
    WaitForSingleObject(observer, kWaitMs);
    CloseHandle(observer);

    EXPECT_GE(seen.paintsDuringStop.load(), 1) << "the dialog must keep painting while the session stops";
    EXPECT_TRUE(seen.answeredDuringStop.load()) << "the dialog must answer sent messages while the session stops";
    EXPECT_FALSE(seen.enabledDuringStop.load()) << "no input while the session stops";
    EXPECT_TRUE(IsWindowEnabled(window)) << "input again once stopped";
    DestroyWindow(window);
    UnregisterClassW(windowClass.lpszClassName, windowClass.hInstance);
}

// The extension (or the next dialog) may still hold the client after the
// job's end; its thread may play on into the record, which stays as long.
TEST_F(SessionJobsTest, RecordOfAnEndedJobStaysWhileItsClientIsHeld) {
    StartDialog();
    std::atomic<bool> clientDestroyed{false};
    auto record = session->BeginJob();
    std::weak_ptr<QRL_FP_CALLBACK> recordSeen = record;
    auto client = std::make_shared<ClientSentinel>(&clientDestroyed);
    KeepJobAlive(record->context, record, client);
    const QRL_FP_CALLBACK copy = *record;
    record.reset();
    ScriptedScanClient::Send(copy, QRL_NOTIFY_XFERDONE, "");
    ReleaseEndedJobs();
    EXPECT_FALSE(recordSeen.expired()) << "the client is still held: its thread may still call";
    client.reset();
    ReleaseEndedJobs();
    EXPECT_TRUE(clientDestroyed);
    EXPECT_TRUE(recordSeen.expired());
}

// A job runs from BeginJob until the session has handled its end; a jam is
// no end. The flag is down before the dialog hears of the end.
TEST_F(SessionJobsTest, JobRunsUntilItsEndAndAJamIsNoEnd) {
    struct Row {
        int end;
        bool withImage;
        unsigned heard;  // the message that tells the dialog of the end
    };
    const Row rows[] = {
        {QRL_NOTIFY_XFERDONE, true, SM_QRL_XFERDONEMSG},
        {QRL_NOTIFY_CLOSEDSREQ, false, SM_QRL_CLOSEDSREQMSG},
        {QRL_NOTIFY_CONNFAILURE, false, SM_QRL_CLOSEDSREQMSG},
        {QRL_NOTIFY_FAILURE_AND_DSCLOSE, false, SM_QRL_CLOSEDSMSG},
        {QRL_NOTIFY_XFERDONE, false, SM_QRL_CLOSEUIMSG},  // a job without images, after its box
    };
    MessageBoxAnswerer noImageBox(LoadLanguageString(21), IDOK);
    StartDialog();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.end);
        {
            std::lock_guard<std::mutex> guard(g_messagesLock);
            g_messages.clear();
        }
        auto job = session->BeginJob();
        EXPECT_TRUE(session->IsJobRunning());
        ScriptedScanClient::Send(*job, 1004, "");
        ScriptedScanClient::Send(*job, QRL_NOTIFY_SCANNERJAM_RETRY, "");
        ASSERT_TRUE(WaitUntil([&] { return CountOf(SM_QRL_SCANNERJAMMSG) == 1; }));
        EXPECT_TRUE(session->IsJobRunning()) << "a jam notice ends nothing";
        if (row.withImage) {
            ScriptedScanClient::Send(*job, 1005, "C:\\scan\\page1.jpg");
            ASSERT_TRUE(WaitUntil([&] { return session->GetImageCount() == 1; }));
            char path[kImagePathBufferBytes] = {};
            ASSERT_EQ(0, session->GetCurrentImageFilename(path, kImagePathBufferBytes));
        }
        ScriptedScanClient::Send(*job, row.end, "");
        ASSERT_TRUE(WaitUntil([&] { return CountOf(row.heard) >= 1; }));
        EXPECT_FALSE(session->IsJobRunning());
        EXPECT_EQ(SessionJobState::Ended, session->CurrentJob().state);
    }
}

// Pages the user discarded while the job runs: the list is emptied and the
// job's later pages are dropped, so that its end is not held up by them.
TEST_F(SessionJobsTest, DiscardedJobEndsWithoutWaitingForItsPages) {
    StartDialog();
    auto job = session->BeginJob();
    ScriptedScanClient::Send(*job, 1004, "");
    ScriptedScanClient::Send(*job, 1005, "C:\\scan\\page1.jpg");
    ASSERT_TRUE(WaitUntil([&] { return session->GetImageCount() == 1; }));
    session->DiscardJobImages();
    EXPECT_EQ(0u, session->GetImageCount());
    ScriptedScanClient::Send(*job, 1005, "C:\\scan\\page2.jpg");
    ScriptedScanClient::Send(*job, 1006, "");
    ASSERT_TRUE(WaitUntil([&] { return CountOf(SM_QRL_XFERDONEMSG) == 1; })) << "the end waits for dropped pages";
    EXPECT_EQ(0u, session->GetImageCount());
    EXPECT_EQ(1u, CountOf(SM_QRL_IMAGEADDEDMSG)) << "only the page before the discard was added";

    // The next job's pages are heard again.
    auto next = session->BeginJob();
    ScriptedScanClient::Send(*next, 1004, "");
    ScriptedScanClient::Send(*next, 1005, "C:\\scan\\page3.jpg");
    ASSERT_TRUE(WaitUntil([&] { return session->GetImageCount() == 1; }));
    char path[kImagePathBufferBytes] = {};
    EXPECT_EQ(0, session->GetCurrentImageFilename(path, kImagePathBufferBytes));
    EXPECT_STREQ("C:\\scan\\page3.jpg", path);
    ScriptedScanClient::Send(*next, 1006, "");
    EXPECT_TRUE(WaitUntil([&] { return CountOf(SM_QRL_XFERDONEMSG) == 2; }));
}

// A job that never ends: once the session is told to stop, the stop does not
// wait for the job, and a restart leaves a session ready for the next job.
TEST_F(SessionJobsTest, StopOfAStalledJobDoesNotWaitForIt) {
    StartDialog();
    auto job = session->BeginJob();
    ScriptedScanClient::Send(*job, 1004, "");
    ASSERT_TRUE(WaitUntil([&] { return CountOf(SM_QRL_XFERREADYMSG) == 1; }));
    ASSERT_EQ(0u, session->m_idle.load());
    const ULONGLONG start = GetTickCount64();
    session->StopJobAndRestart();
    printf("stop and restart of a stalled job: %llu ms\n", GetTickCount64() - start);
    EXPECT_FALSE(session->IsJobRunning());
    EXPECT_TRUE(session->IsThreadRunning());
    EXPECT_EQ(0, ScriptedScanClient::Send(*job, 1006, "")) << "the stopped job is not heard";
    auto next = session->BeginJob();
    EXPECT_EQ(1, ScriptedScanClient::Send(*next, 1004, ""));

    extension->m_sessionStopping = 1;
    session->StopScanner();
    EXPECT_FALSE(session->IsThreadRunning());
}
