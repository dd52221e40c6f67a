// The scan session against a scripted scan client on its own thread: the UI
// messages and their order, the job's events, the image list, the direct-mode
// handshake, stopping, late notifications and the clean-up of the folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "FakeScanClient/ScriptedScanClient.h"
#include "LanguageText.h"
#include "MessageBoxAnswerer.h"
#include "MessagePumpWait.h"
#include "ModuleLog.h"
#include "ResourceModules.h"
#include "ScanExtension.h"
#include "ScanSession.h"
#include "ScratchFolder.h"
#include "SessionWait.h"
#include "TestLog.h"
#include "TestWatchdog.h"

namespace {

// Writes a small file; the test only needs it to exist.
void WriteSmallFile(const std::wstring& path, const char* content = "x") {
    // The zero share mode keeps the file to this handle until it is closed. CREATE_ALWAYS empties
    // a file left there by an earlier run, so its old content cannot linger behind shorter new
    // content.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    // strlen leaves out the terminating null, so the default content makes a file of one byte.
    WriteFile(file, content, static_cast<DWORD>(strlen(content)), &written, nullptr);
    CloseHandle(file);
}

// A test that deadlocks is ended after this long.
constexpr DWORD kWatchdogMs = 60000;
// The terminating null counts too, so the longest path that TakeImage can receive has 259
// characters.
constexpr size_t kDialogBufferBytes = 260;

// No test creates files at these paths. They serve as text that must come back unchanged and in
// the order it was sent.
const std::string kPage1 = "C:\\scan\\page1.jpg";
const std::string kPage2 = "C:\\scan\\page2.jpg";
const std::string kPage3 = "C:\\scan\\page3.jpg";

// What the session told the dialog, seen from the dialog's callback.
struct UiRecorder {
    // Guards messages alone: the notification thread appends to it while the test thread reads it.
    std::mutex lock;
    std::vector<unsigned> messages;
    // Atomic because the test thread sets it and the notification thread reads it in RecordUi.
    // Non-zero stands for a dialog that took the ready message.
    std::atomic<int> xferReadyAnswer{1};
    // Runs on the notification thread after the message was recorded.
    std::function<void(unsigned)> onMessage;

    // Returns a copy, so that a comparison and its failure output run without the lock while the
    // session may still be adding messages.
    std::vector<unsigned> Messages() {
        std::lock_guard<std::mutex> guard(lock);
        return messages;
    }
    size_t Count() {
        std::lock_guard<std::mutex> guard(lock);
        return messages.size();
    }
    bool Has(unsigned message) {
        std::lock_guard<std::mutex> guard(lock);
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }
};
// The callback has no parameter that could carry the recorder, so RecordUi finds it here. SetUp
// points it at the fixture's recorder and TearDown clears it after the session has stopped;
// RecordUi uses it without a null check.
UiRecorder* g_ui = nullptr;

int RecordUi(ScanDialogParams*, unsigned message) {
    {
        // The lock ends with this block, before onMessage runs. A handler may take long or block,
        // and the test thread must be able to query the recorder meanwhile; a handler that called
        // Has under the lock would deadlock, as std::mutex is not recursive.
        std::lock_guard<std::mutex> guard(g_ui->lock);
        g_ui->messages.push_back(message);
    }
    // onMessage is read without the lock, so a test sets it before StartSession and TearDown
    // clears it after StopScanner.
    if (g_ui->onMessage) g_ui->onMessage(message);
    // The answer is variable for the ready message alone, the one whose answer the session looks
    // at. The constant 1 for the others has no effect.
    return message == SM_QRL_XFERREADYMSG ? g_ui->xferReadyAnswer.load() : 1;
}

// The zero timeout makes this a poll, and a null handle counts as not signalled. A successful wait
// would use up the signal of an auto-reset event; a manual-reset event keeps its state.
bool IsSignalled(HANDLE event) { return event && WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

// Takes the oldest path out of the list. An empty list and a path too long for the buffer both
// give "(none)", which equals none of the test paths and so fails a comparison visibly.
std::string TakeImage(CQRL_Scanner* session) {
    char buffer[kDialogBufferBytes] = {};
    if (session->GetCurrentImageFilename(buffer, kDialogBufferBytes) != 0) return "(none)";
    return buffer;
}

// Processor time the thread has used so far, in kernel and user mode together. The difference of
// two readings shows whether the thread slept or spun between them.
ULONGLONG ThreadCpuMs(HANDLE thread) {
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(thread, &created, &exited, &kernel, &user)) return 0;
    const auto ms = [](const FILETIME& time) {
        // FILETIME counts in units of 100 ns, split into two 32-bit halves. Joined and divided by
        // 10,000 they give milliseconds: 2,500,000 units are 250 ms.
        return ((static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 10000;
    };
    return ms(kernel) + ms(user);
}

// Gives each test a new extension object and works on the session inside it. The session goes with
// the extension, so the session pointer must not be used once the extension is released. A test
// that needs callbacks calls StartSession itself, which leaves room to set the review mode or
// onMessage first.
class ScanSessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The texts of the boxes and of the special resolution entry.
        if (!g_hLanguageModule) g_hLanguageModule = LoadLibraryW(L"qrlscn_QRL_ENU.dll");
    }

    void SetUp() override {
        g_ui = &ui;
        extension = new CQRL_ScanDS();
        extension->AddRef();
        params = ScanDialogParams{nullptr, extension};
        session = extension->m_scanner;
        // The main dialog's own handles on the two named events.
        imageScanned = OpenEventW(EVENT_ALL_ACCESS, FALSE, kImageScannedEventName);
        // OpenEventW finds existing events and creates none, so the two assertions also show that
        // the events are there before InitializeScanner was called.
        scanComplete = OpenEventW(EVENT_ALL_ACCESS, FALSE, kScanCompleteEventName);
        ASSERT_NE(nullptr, imageScanned);
        ASSERT_NE(nullptr, scanComplete);
        // A named event is shared by whoever opens its name and may still carry a signal. Cleared
        // here, a signal seen later was set during the test.
        ResetEvent(imageScanned);
        ResetEvent(scanComplete);
    }

    void TearDown() override {
        // Null when the test body released the extension itself; the session is then gone too and
        // must not be touched.
        if (extension) {
            // Stopping comes first: the notification thread must have ended before g_ui becomes
            // null below, since RecordUi would go through that pointer.
            session->StopScanner();
            extension->Release();
        }
        CloseHandle(imageScanned);
        CloseHandle(scanComplete);
        ui.onMessage = nullptr;
        g_ui = nullptr;
    }

    // A dialog's session with its first job.
    void StartSession() {
        // InitializeScanner must come first. It moves the job state to Ready, and MayMoveJobState
        // refuses Running for a session that is still Stopped.
        session->InitializeScanner(RecordUi, &params);
        job = session->BeginJob();
    }
    // The current job's record; its context lives as long as the fixture.
    QRL_FP_CALLBACK Callback() const { return *job; }

    // True once the thread has handled every queued record.
    bool QueueDrained() const { return !IsSignalled(session->m_NotifyEvent); }

    UiRecorder ui;
    CQRL_ScanDS* extension = nullptr;
    ScanDialogParams params{};
    CQRL_Scanner* session = nullptr;
    std::shared_ptr<QRL_FP_CALLBACK> job;
    HANDLE imageScanned = nullptr;
    HANDLE scanComplete = nullptr;
    // As a member it lives from before SetUp until after TearDown, so a StopScanner that hangs in
    // TearDown is caught as well.
    TestWatchdog watchdog{kWatchdogMs, "ScanSessionTest"};
};

// One case of the session's reaction to a job: what the client sends, how the
// dialog answers, and what the session must then have done. Each row starts
// from what most jobs do (the dialog takes the ready message and every image,
// the job does not end, nothing is left for a box) and names what differs.
struct SessionCase {
    const char* name;
    std::vector<ScriptStep> script;
    // The answer RecordUi gives to the ready message; 0 makes the session send that message again
    // before the first image.
    int xferReadyAnswer = 1;
    // When false, the test loop leaves the paths in the list, and something in the script itself
    // has to empty it.
    bool dialogTakesImages = true;
    std::vector<unsigned> expectedUi;
    // The test sets the last notification to 0 before the row, so a row that keeps this default
    // claims that its codes leave the value alone.
    uint32_t expectedLast = 0;
    // Stands for two events at once: the session's own transfer-done event and the named
    // scan-complete event must both match it.
    bool jobEnded = false;
    std::vector<std::string> expectedImages;
    bool threadEnds = false;  // a job without images ends the thread
    int errorBoxes = 0;

    explicit SessionCase(const char* caseName) : name(caseName) {}
    // The setters return a reference to the object they were called on, so a row is one chained
    // expression. The array element is copied from the temporary before that expression ends,
    // while the temporary still lives.
    SessionCase& ClientSends(std::vector<ScriptStep> steps) {
        script = std::move(steps);
        return *this;
    }
    SessionCase& DialogRefusesReady() {
        xferReadyAnswer = 0;
        return *this;
    }
    SessionCase& DialogTakesNoImage() {
        dialogTakesImages = false;
        return *this;
    }
    SessionCase& DialogHears(std::vector<unsigned> messages) {
        expectedUi = std::move(messages);
        return *this;
    }
    SessionCase& LastNotificationIs(uint32_t code) {
        expectedLast = code;
        return *this;
    }
    SessionCase& JobEnds() {
        jobEnded = true;
        return *this;
    }
    SessionCase& DialogGets(std::vector<std::string> images) {
        expectedImages = std::move(images);
        return *this;
    }
    SessionCase& ThreadEnds() {
        threadEnds = true;
        return *this;
    }
    SessionCase& ShowsTheNoImageBox() {
        errorBoxes = 1;
        return *this;
    }
};

// A record without text; the path of an image is the one text a script carries.
ScriptStep Sent(int32_t code) { return ScriptStep{code, ""}; }
ScriptStep Image(const std::string& path) { return ScriptStep{QRL_NOTIFY_IMAGEREADY, path}; }

// Codes that carry no meaning: two unused ones of the job's range and one
// outside it.
constexpr int32_t kUnusedCode1003 = 1003;
constexpr int32_t kUnusedCode1007 = 1007;
constexpr int32_t kUnknownCode = 1999;

// The rows run in this order on one extension object. The expected last notification need not be
// the last code sent: after a handled end of transfer it is still the image code in "complete
// job", and a close request leaves QRL_NOTIFY_SCANFAILED. The jam row shows that a jam sets
// neither end event, and the cancel row that the list is emptied without the dialog taking the
// page, which lets the close request go through.
const SessionCase kSessionCases[] = {
    SessionCase("complete job")
        .ClientSends({Sent(QRL_NOTIFY_XFERREADY), Image(kPage1), Image(kPage2), Sent(QRL_NOTIFY_XFERDONE)})
        .DialogHears({SM_QRL_XFERREADYMSG, SM_QRL_IMAGEADDEDMSG, SM_QRL_IMAGEADDEDMSG, SM_QRL_XFERDONEMSG})
        .DialogGets({kPage1, kPage2})
        .LastNotificationIs(QRL_NOTIFY_IMAGEREADY)
        .JobEnds(),
    SessionCase("refused ready is sent again before the first image")
        .ClientSends({Sent(QRL_NOTIFY_XFERREADY), Image(kPage1), Sent(QRL_NOTIFY_XFERDONE)})
        .DialogRefusesReady()
        .DialogHears({SM_QRL_XFERREADYMSG, SM_QRL_XFERREADYMSG, SM_QRL_IMAGEADDEDMSG, SM_QRL_XFERDONEMSG})
        .DialogGets({kPage1})
        .LastNotificationIs(QRL_NOTIFY_IMAGEREADY)
        .JobEnds(),
    SessionCase("close request waits for the images")
        .ClientSends({Sent(QRL_NOTIFY_XFERREADY), Image(kPage1), Sent(QRL_NOTIFY_CLOSEDSREQ)})
        .DialogHears({SM_QRL_XFERREADYMSG, SM_QRL_IMAGEADDEDMSG, SM_QRL_CLOSEDSREQMSG, SM_QRL_CLOSEUIMSG})
        .DialogGets({kPage1})
        .LastNotificationIs(QRL_NOTIFY_SCANFAILED)
        .JobEnds(),
    SessionCase("connection failure")
        .ClientSends({Sent(QRL_NOTIFY_CONNFAILURE)})
        .DialogHears({SM_QRL_CLOSEDSREQMSG, SM_QRL_CLOSEUIMSG})
        .LastNotificationIs(QRL_NOTIFY_SCANFAILED)
        .JobEnds(),
    SessionCase("scan failed, queued by the dialog")
        .ClientSends({Sent(QRL_NOTIFY_SCANFAILED)})
        .DialogHears({SM_QRL_CLOSEDSREQMSG, SM_QRL_CLOSEUIMSG})
        .LastNotificationIs(QRL_NOTIFY_SCANFAILED)
        .JobEnds(),
    SessionCase("job could not start")
        .ClientSends(
            {Sent(QRL_NOTIFY_CLOSEPROGRESS), Sent(QRL_NOTIFY_CONNFAILURE), Sent(QRL_NOTIFY_FAILURE_AND_DSCLOSE)})
        .DialogHears({SM_QRL_CLOSEDSREQMSG, SM_QRL_CLOSEUIMSG, SM_QRL_CLOSEDSMSG})
        .LastNotificationIs(QRL_NOTIFY_FAILURE_AND_DSCLOSE)
        .JobEnds(),
    SessionCase("scanner jam")
        .ClientSends({Sent(QRL_NOTIFY_SCANNERJAM)})
        .DialogHears({SM_QRL_SCANNERJAMMSG})
        .LastNotificationIs(QRL_NOTIFY_SCANNERJAM_RETRY),
    SessionCase("jam retry within a job")
        .ClientSends(
            {Sent(QRL_NOTIFY_XFERREADY), Sent(QRL_NOTIFY_SCANNERJAM_RETRY), Image(kPage1), Sent(QRL_NOTIFY_XFERDONE)})
        .DialogHears({SM_QRL_XFERREADYMSG, SM_QRL_SCANNERJAMMSG, SM_QRL_IMAGEADDEDMSG, SM_QRL_XFERDONEMSG})
        .DialogGets({kPage1})
        .LastNotificationIs(QRL_NOTIFY_IMAGEREADY)
        .JobEnds(),
    SessionCase("unused and unknown codes")
        .ClientSends({Sent(kUnusedCode1003), Sent(kUnknownCode), Sent(kUnusedCode1007), Sent(QRL_NOTIFY_CLOSEPROGRESS)})
        .DialogHears({}),
    SessionCase("end of job before any ready is normal")
        .ClientSends({Sent(QRL_NOTIFY_XFERDONE)})
        .DialogHears({SM_QRL_XFERDONEMSG})
        .JobEnds(),
    SessionCase("job without images")
        .ClientSends({Sent(QRL_NOTIFY_XFERREADY), Sent(QRL_NOTIFY_XFERDONE), Sent(QRL_NOTIFY_CLOSEUI)})
        .DialogHears({SM_QRL_XFERREADYMSG, SM_QRL_CLOSEUIMSG})
        .LastNotificationIs(QRL_NOTIFY_XFERREADY)
        .JobEnds()
        .ThreadEnds()
        .ShowsTheNoImageBox(),
    SessionCase("cancel clears the image list")
        .ClientSends(
            {Sent(QRL_NOTIFY_XFERREADY), Image(kPage1), Sent(QRL_NOTIFY_CANCELCLEAR), Sent(QRL_NOTIFY_CLOSEDSREQ)})
        .DialogTakesNoImage()
        .DialogHears(
            {SM_QRL_XFERREADYMSG, SM_QRL_IMAGEADDEDMSG, SM_QRL_CLOSEDSMSG, SM_QRL_CLOSEDSREQMSG, SM_QRL_CLOSEUIMSG})
        .LastNotificationIs(QRL_NOTIFY_SCANFAILED)
        .JobEnds(),
    SessionCase("cancel at the device, close")
        .ClientSends({Sent(QRL_NOTIFY_USERCANCEL), Sent(QRL_NOTIFY_CLOSEUI)})
        .DialogHears({SM_QRL_USERCANCELMSG, SM_QRL_CLOSEUIMSG})
        .LastNotificationIs(QRL_NOTIFY_CLOSEUI),
};

}  // namespace

// Plays each row as a session of its own: start, script, comparison, stop. The test thread plays
// the dialog and takes images while it waits, because the session holds back the end of a job
// until the list is empty.
TEST_F(ScanSessionTest, NotificationSequences) {
    for (const SessionCase& c : kSessionCases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard<std::mutex> guard(ui.lock);
            ui.messages.clear();
        }
        ui.xferReadyAnswer = c.xferReadyAnswer;
        // The fixture's handle keeps the named event alive between rows. A session that creates it
        // again by name gets the same object, with the signal of the previous row still on it.
        ResetEvent(scanComplete);
        // Codes that leave it unchanged must find it as the row left it.
        session->m_lastNotification = 0;
        StartSession();
        // Has to exist before the client sends: a message box holds the thread that shows it until
        // somebody answers.
        MessageBoxAnswerer answerer(LoadLanguageString(21), IDOK);

        ScriptedScanClient client(Callback());
        client.Start(c.script);
        std::vector<std::string> taken;
        // Asks for at least the expected number of messages, so that a surplus one ends the wait
        // too and shows up in the exact comparison below. Join(0) merely polls whether the script
        // has been played.
        const bool allMessages = WaitUntil([&] {
            // Taking the images must happen inside the wait. Left until afterwards, the message
            // for the end of the job would not come and the wait would run out.
            if (c.dialogTakesImages && session->GetImageCount() > 0) taken.push_back(TakeImage(session));
            return ui.Count() >= c.expectedUi.size() && client.Join(0);
        });
        EXPECT_TRUE(allMessages) << "messages so far: " << ui.Count();
        // The message count alone proves too little, as unused codes produce no message at all.
        // Either the thread's own end or an empty queue shows that the last record was handled
        // before the results are compared.
        if (c.threadEnds)
            EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(session->m_hThread, kWaitMs));
        else
            EXPECT_TRUE(WaitUntil([&] { return QueueDrained(); }));

        EXPECT_EQ(c.expectedUi, ui.Messages());
        EXPECT_EQ(c.expectedLast, session->GetLastNotification());
        // Rows whose job goes on, such as the jam, must find both end events clear; the others
        // must find both set.
        EXPECT_EQ(c.jobEnded, IsSignalled(session->m_TransferDoneEvent));
        EXPECT_EQ(c.jobEnded, IsSignalled(scanComplete));
        EXPECT_EQ(c.expectedImages, taken);
        EXPECT_EQ(0u, session->GetImageCount());
        EXPECT_EQ(1u, session->m_idle.load());
        EXPECT_FALSE(IsSignalled(imageScanned)) << "review mode never touches the image-scanned event";
        // 1 means queued: a code without meaning is accepted like the others and ignored later,
        // when the session thread handles it.
        for (int result : client.Results()) EXPECT_EQ(1, result);
        EXPECT_TRUE(answerer.WaitForAnswers(c.errorBoxes, kWaitMs));
        // The wait above ends once the expected number is reached; this comparison also catches a
        // box too many.
        EXPECT_EQ(c.errorBoxes, answerer.AnsweredCount());
        if (c.errorBoxes) {
            // The box joins two language strings, 129 before 128; the reverse order would fail
            // here.
            EXPECT_EQ(LoadLanguageString(129) + LoadLanguageString(128), answerer.AnsweredTexts().front());
        }
        // Ends the thread before the next row clears the recorder, so that no message of this row
        // can land in the next one's list.
        session->StopScanner();
    }
}

TEST_F(ScanSessionTest, TransferDoneComesOnlyAfterTheDialogTookEveryImage) {
    bool listEmptyAtDone = false;
    bool eventsSetAtDone = false;
    ui.onMessage = [&](unsigned message) {
        if (message != SM_QRL_XFERDONEMSG) return;
        listEmptyAtDone = session->GetImageCount() == 0;
        // The job's events are set before the dialog hears of its end.
        eventsSetAtDone = IsSignalled(session->m_TransferDoneEvent);
    };
    StartSession();
    ScriptedScanClient client(Callback());
    client.Start({{1004, ""}, {1005, kPage1}, {1005, kPage2}, {1005, kPage3}, {1006, ""}});
    // The client gets through its script although nobody takes an image: its calls queue the
    // records and do not wait for the dialog.
    ASSERT_TRUE(client.Join(kWaitMs));
    ASSERT_TRUE(WaitUntil([&] { return session->GetImageCount() == 3; }));

    // With three images waiting the end of the job is held back.
    Sleep(500);
    // The end record was sent before the pause began, so neither the message nor the event may be
    // there while pages are waiting.
    EXPECT_FALSE(ui.Has(SM_QRL_XFERDONEMSG));
    EXPECT_FALSE(IsSignalled(session->m_TransferDoneEvent));
    EXPECT_EQ(1u, session->m_idle.load()) << "the client's end of job makes the session idle at once";

    EXPECT_EQ(kPage1, TakeImage(session));
    EXPECT_EQ(kPage2, TakeImage(session));
    // Two of the three pages are taken here. One waiting page is enough to hold back the end.
    EXPECT_FALSE(ui.Has(SM_QRL_XFERDONEMSG));
    EXPECT_EQ(kPage3, TakeImage(session));
    ASSERT_TRUE(WaitUntil([&] { return ui.Has(SM_QRL_XFERDONEMSG); }));
    EXPECT_TRUE(listEmptyAtDone);
    EXPECT_TRUE(eventsSetAtDone);
    EXPECT_EQ(kPage3, session->m_currentImageFile);
    EXPECT_EQ(1u, session->m_newImageForPreview.load()) << "kept for the thumbnail loader";
    EXPECT_EQ(0u, session->m_imageArrived.load());
}

// Direct mode: the main dialog waits on the two named events and hands over
// each page; the session lets the next page in only after the dialog reset
// the image-scanned event, and waits for that without burning the processor.
TEST_F(ScanSessionTest, DirectModeHandsOverOnePageAtATime) {
    // Set before StartSession, so that the job runs in direct mode from its first record.
    extension->m_reviewMode = 0;
    StartSession();
    ScriptedScanClient client(Callback());
    client.Start({{1004, ""}, {1005, kPage1}, {1005, kPage2}, {1005, kPage3}, {1006, ""}});

    std::vector<std::string> handedOver;
    // The order matters: when both events are signalled, WaitForMultipleObjects reports the lower
    // index. A page that is still waiting is therefore taken before the end of the job stops the
    // loop.
    HANDLE events[2] = {imageScanned, scanComplete};
    for (;;) {
        const DWORD woken = WaitForMultipleObjects(2, events, FALSE, kWaitMs);
        ASSERT_NE(static_cast<DWORD>(WAIT_TIMEOUT), woken);
        // Index 1, the scan-complete event, leads out of the loop.
        if (woken != WAIT_OBJECT_0) break;
        handedOver.push_back(TakeImage(session));
        // The hold-back is measured once, on the first page, with the event still set and the
        // client already through its script.
        if (handedOver.size() == 1) {
            // While the dialog still holds the event, the next page waits.
            ASSERT_TRUE(client.Join(kWaitMs));
            const ULONGLONG cpuBefore = ThreadCpuMs(session->m_hThread);
            Sleep(600);
            const ULONGLONG cpuSpent = ThreadCpuMs(session->m_hThread) - cpuBefore;
            // The first page has been taken and the event not yet reset, so an empty list means
            // that the second page was not added.
            EXPECT_EQ(0u, session->GetImageCount()) << "the second page must wait for the reset";
            // Waiting costs next to nothing; polling without pause costs
            // half of the time and more.
            EXPECT_LT(cpuSpent, 100u) << "the session spins while it waits for the dialog";
        }
        // Resetting is the dialog's go-ahead for the next page. It comes after the take and the
        // measurement; done earlier, the next page could arrive during the 600 ms pause.
        ResetEvent(imageScanned);
    }
    EXPECT_EQ((std::vector<std::string>{kPage1, kPage2, kPage3}), handedOver);
    // The scan-complete event is set before the dialog hears the message, so leaving the loop does
    // not yet mean that the message was recorded.
    EXPECT_TRUE(WaitUntil([&] { return ui.Has(SM_QRL_XFERDONEMSG); }));
    EXPECT_EQ((std::vector<unsigned>{SM_QRL_XFERREADYMSG, SM_QRL_IMAGEADDEDMSG, SM_QRL_IMAGEADDEDMSG,
                                     SM_QRL_IMAGEADDEDMSG, SM_QRL_XFERDONEMSG}),
              ui.Messages());
}

// The dialog's callback enables a window of the dialog thread, which waits
// for that thread. StopScanner, called on the dialog thread meanwhile, must
// let the callback through instead of waiting for the session thread blindly.
TEST_F(ScanSessionTest, StopScannerLetsACallbackIntoTheDialogThreadFinish) {
    // Created disabled on the test thread, so that EnableWindow changes its state. The call then
    // sends WM_ENABLE to this thread and returns after this thread has handled it.
    HWND button = CreateWindowExW(0, L"BUTTON", L"Scan", WS_OVERLAPPEDWINDOW | WS_DISABLED, 0, 0, 80, 30, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, button);
    HANDLE inCallback = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ui.onMessage = [&](unsigned message) {
        if (message != SM_QRL_XFERDONEMSG) return;
        // Signals before EnableWindow, which blocks the callback until the test thread handles
        // messages. The other way round, the test thread would wait here and the callback there.
        SetEvent(inCallback);
        EnableWindow(button, TRUE);
    };
    StartSession();
    ScriptedScanClient client(Callback());
    client.Start({{1006, ""}});
    // The test thread handles no message from here on until StopScanner.
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(inCallback, kWaitMs));
    {
        // A tighter limit than the fixture's 60 seconds, with a text that names the call which
        // blocked.
        TestWatchdog stopWatchdog(kWaitMs, "StopScanner blocked by a UI callback");
        session->StopScanner();
    }
    EXPECT_EQ(nullptr, session->m_hThread);
    // Shows that the callback ran to its end during the stop; without WM_ENABLE being let through
    // it would still be waiting.
    EXPECT_TRUE(IsWindowEnabled(button));
    DestroyWindow(button);
    CloseHandle(inCallback);
}

TEST_F(ScanSessionTest, StopScannerTwiceOrBeforeAnyJobReturnsAtOnce) {
    // Called before InitializeScanner, when there is no thread to end.
    session->StopScanner();  // before any session: only the named events go
    EXPECT_EQ(nullptr, session->m_hImageScannedEvent);
    EXPECT_EQ(nullptr, session->m_hScanCompleteEvent);

    StartSession();
    EXPECT_NE(nullptr, session->m_hImageScannedEvent) << "a new session makes the named events again";
    session->StopScanner();
    // The second stop finds the thread and the events already gone and must leave everything as it
    // is.
    session->StopScanner();
    EXPECT_EQ(nullptr, session->m_hThread);
    EXPECT_EQ(nullptr, session->m_NotifyEvent);
    EXPECT_EQ(nullptr, session->m_WakeEvent);
    EXPECT_EQ(1u, session->m_idle.load());
    // The flag stays set after the stop, and the next session has to clear it, as checked below;
    // otherwise that session would count as stopping from its start.
    EXPECT_EQ(1u, extension->m_sessionStopping.load());

    // A fresh session after a stop works as the first one did.
    StartSession();
    EXPECT_EQ(0u, extension->m_sessionStopping.load());
    ScriptedScanClient client(Callback());
    client.Start({{1012, ""}});
    EXPECT_TRUE(WaitUntil([&] { return ui.Has(SM_QRL_USERCANCELMSG); }));
}

// StopScanner gives up on a job after its waits; the client may call on.
TEST_F(ScanSessionTest, LateNotificationsAfterStopAreDropped) {
    StartSession();
    session->StopScanner();

    // An event made now may well get the stopped session's old handle value.
    HANDLE bystander = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The record still names the stopped session's job. 0 tells the client that nobody took the
    // notification.
    EXPECT_EQ(0, ScriptedScanClient::Send(Callback(), 1005, kPage1));
    EXPECT_EQ(0, ScriptedScanClient::Send(Callback(), 1006, ""));
    EXPECT_FALSE(IsSignalled(bystander));
    CloseHandle(bystander);
    EXPECT_EQ(0u, session->GetImageCount());
    EXPECT_TRUE(ui.Messages().empty());

    // And after the session itself is gone with its extension object.
    const QRL_FP_CALLBACK stale = Callback();
    // The copied record still points at the job's context, which the fixture's job pointer keeps
    // alive although the session it names is gone.
    extension->Release();
    // Tells TearDown that neither the session nor the extension is left to stop or release.
    extension = nullptr;
    EXPECT_EQ(0, ScriptedScanClient::Send(stale, 1005, kPage1));
    EXPECT_EQ(0, ScriptedScanClient::Send(stale, 1002, ""));
}

namespace {

// A client thread that sends without pause until told to stop.
struct FloodingClient {
    QRL_FP_CALLBACK callback;
    std::atomic<bool> stop{false};
    // Counts refused records as well, so it goes on rising after the session has stopped and shows
    // that the calls still return.
    std::atomic<int> sent{0};
    HANDLE thread = nullptr;

    explicit FloodingClient(QRL_FP_CALLBACK cb) : callback(cb) {
        // The thread starts in the constructor's body, when the members it uses already have their
        // values.
        thread = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~FloodingClient() {
        // The thread uses this object's members, so it is told to stop and waited for before they
        // go.
        stop = true;
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    static DWORD WINAPI Run(LPVOID self) {
        auto* client = static_cast<FloodingClient*>(self);
        while (!client->stop) {
            ScriptedScanClient::Send(client->callback, 1012, "");
            ++client->sent;
        }
        return 0;
    }
};

}  // namespace

TEST_F(ScanSessionTest, ClientStillSendingWhileTheSessionStopsAndGoes) {
    StartSession();
    FloodingClient client(Callback());
    // More than 100 sends prove that the client is in full flow when the stop begins, not just
    // starting up.
    ASSERT_TRUE(WaitUntil([&] { return client.sent.load() > 100; }));
    {
        TestWatchdog stopWatchdog(kWaitMs, "StopScanner kept busy by a sending client");
        session->StopScanner();
    }
    extension->Release();
    extension = nullptr;
    // Read after the release, so the next 100 sends are calls made when the session no longer
    // exists.
    const int sentAtRelease = client.sent.load();
    EXPECT_TRUE(WaitUntil([&] { return client.sent.load() > sentAtRelease + 100; }));
}

TEST_F(ScanSessionTest, QueueNotificationRefusesANullRecord) {
    StartSession();
    // The context passed is the session itself and not a SessionJobContext, so the refusal has to
    // rest on the null record alone.
    EXPECT_EQ(0, CQRL_Scanner::QueueNotification(nullptr, session));
}

TEST_F(ScanSessionTest, GetCurrentImageFilenameWithoutBufferOrImage) {
    StartSession();
    // The null buffer is refused with the same result as an empty list.
    EXPECT_EQ(kNoImageWaiting, session->GetCurrentImageFilename(nullptr, 260));
    session->StopScanner();
    char buffer[kDialogBufferBytes] = "untouched";
    EXPECT_EQ(kNoImageWaiting, session->GetCurrentImageFilename(buffer, kDialogBufferBytes));
    // With no image waiting the buffer keeps its content, unlike the case of a path that does not
    // fit, where it is made empty.
    EXPECT_STREQ("untouched", buffer);
}

// A cut path would name another file: it is handed out whole or not at all.
TEST_F(ScanSessionTest, LongPathsAreHandedOutWholeOrNotAtAll) {
    StartSession();
    // 2,003 characters, more than a record carries; the client cuts the text to 1,023 bytes before
    // the session sees it.
    const std::string longPath = "C:\\" + std::string(2000, 'p');
    // 3 + 255 = 258 characters, 259 bytes with the terminating null, which fits the 260-byte
    // buffer.
    const std::string fitsOldBuffers = "C:\\" + std::string(255, 'q');
    ScriptedScanClient client(Callback());
    client.Start({{1005, longPath}, {1005, longPath}, {1005, fitsOldBuffers}});
    ASSERT_TRUE(WaitUntil([&] { return session->GetImageCount() == 3; }));

    char small[kDialogBufferBytes];
    // Filled without any terminating null, so the empty string checked below must have been
    // written by the session.
    memset(small, 'x', sizeof(small));
    EXPECT_EQ(kImagePathDoesNotFit, session->GetCurrentImageFilename(small, sizeof(small)));
    EXPECT_STREQ("", small);
    EXPECT_EQ(2u, session->GetImageCount()) << "the path that cannot be handed out leaves the list";

    std::vector<char> whole(kImagePathBufferBytes);
    // The same path, sent a second time, goes whole into a buffer of the full record size: "C:\"
    // and 1,020 times 'p' make 1,023 characters.
    EXPECT_EQ(0, session->GetCurrentImageFilename(whole.data(), kImagePathBufferBytes));
    EXPECT_EQ(longPath.substr(0, 1023), std::string(whole.data())) << "a record carries at most 1,023 characters";
    // The refused path earlier does not get in the way of later ones; the third path still arrives
    // in the small buffer.
    EXPECT_EQ(0, session->GetCurrentImageFilename(small, sizeof(small)));
    EXPECT_EQ(fitsOldBuffers, std::string(small));
}

TEST_F(ScanSessionTest, SpecialResolutionEntry) {
    const std::wstring special = LoadLanguageString(67);
    ASSERT_FALSE(special.empty()) << "the language module is missing";
    // The near misses, one character short and one space too many, show that the entry must match
    // exactly.
    struct Case {
        std::wstring text;
        int expected;
    } cases[] = {
        {special, 1}, {special.substr(0, special.size() - 1), 0}, {special + L" ", 0}, {L"300 x 300", 0}, {L"", 0},
    };
    for (const Case& c : cases) {
        // Starts from the opposite of the expected value: 0 where 1 is expected, and 1 where 0 is.
        // A call that left the member alone would fail in either case.
        session->m_convertImages = 1 - c.expected;
        std::wstring display = L"unchanged";
        EXPECT_EQ(c.expected, session->IsSpecialResolution(c.text, display));
        EXPECT_EQ(static_cast<uint32_t>(c.expected), session->m_convertImages.load());
        // The display text is written on a match and keeps its former content otherwise.
        EXPECT_EQ(c.expected ? LoadLanguageString(66) : L"unchanged", display);
    }
}

TEST_F(ScanSessionTest, ImageThatCannotBeConvertedIsDropped) {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    // GetTempPathW returns the folder with a backslash at its end, so the name follows directly.
    const std::wstring notAnImage = std::wstring(folder) + L"session_not_an_image.jpg";
    WriteSmallFile(notAnImage, "not an image");
    char narrow[MAX_PATH] = {};
    // A notification record carries narrow text, so the path is converted to the ANSI code page.
    // The length -1 includes the terminating null.
    WideCharToMultiByte(CP_ACP, 0, notAnImage.c_str(), -1, narrow, MAX_PATH, nullptr, nullptr);

    // Turns conversion on before the session starts; the test relies on StartSession keeping the
    // value.
    session->m_convertImages = 1;
    StartSession();
    MessageBoxAnswerer answerer(LoadLanguageString(21), IDOK);
    ScriptedScanClient client(Callback());
    // The second record is a marker. Records are handled in order, so once its message is heard
    // the image before it has been dealt with.
    client.Start({{1005, narrow}, {1012, ""}});
    ASSERT_TRUE(WaitUntil([&] { return ui.Has(SM_QRL_USERCANCELMSG); }));
    EXPECT_EQ(1, answerer.AnsweredCount());
    EXPECT_EQ(LoadLanguageString(112), answerer.AnsweredTexts().front());
    EXPECT_EQ((std::vector<unsigned>{SM_QRL_USERCANCELMSG}), ui.Messages()) << "no ready, no image message";
    EXPECT_EQ(0u, session->GetImageCount());
    DeleteFileW(notAnImage.c_str());
}

TEST_F(ScanSessionTest, CleanUpDeletesExactlyTheSessionsFiles) {
    ScratchFolder folder;
    // The upper-case name belongs here because Windows matches file patterns without regard to
    // case.
    const std::wstring deleted[] = {L"page1.jpg", L"PAGE2.JPG", L"page1.tmb", L"page1.tif", L"a b.tif"};
    // Includes near misses of the three patterns: a longer extension, an extension that is not the
    // last one, and a bare "jpg" without a dot.
    const std::wstring kept[] = {L"LastUsedSettings.xml",
                                 L"UISettings.xml",
                                 L"My preset.xml",
                                 L"page.jpeg",
                                 L"page.tif.bak",
                                 L"notes.txt",
                                 L"jpg"};
    for (const auto& name : deleted) folder.Create(name);
    for (const auto& name : kept) folder.Create(name);
    // The folder's name matches "*.jpg", so the search finds it, but DeleteFileW does not remove
    // directories.
    CreateDirectoryW((folder.Path() + L"\\images.jpg").c_str(), nullptr);

    session->CleanUp(folder.Path());

    for (const auto& name : deleted) EXPECT_FALSE(folder.Has(name)) << std::string(name.begin(), name.end());
    for (const auto& name : kept) EXPECT_TRUE(folder.Has(name)) << std::string(name.begin(), name.end());
    EXPECT_TRUE(folder.Has(L"images.jpg")) << "a folder is not a session file";
}

TEST_F(ScanSessionTest, CleanUpWithoutFolderTouchesNothing) {
    ScratchFolder folder;
    folder.Create(L"keep.jpg");
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    // Makes the scratch folder the current one, so that an empty name taken as "here" would delete
    // keep.jpg.
    SetCurrentDirectoryW(folder.Path().c_str());
    session->CleanUp(L"");
    // The current folder belongs to the whole process, and Windows does not remove a folder that
    // is some process's current one. It is restored before the scratch folder goes.
    SetCurrentDirectoryW(previous);
    EXPECT_TRUE(folder.Has(L"keep.jpg"));
}

namespace {

// The process-wide log, pointed at a folder of the tests' own.
std::wstring OpenSessionTestLog() { return OpenTestLog(L"session_test_logs", &OpenModuleLog); }

// Counts occurrences that do not overlap, as the search goes on behind each hit: "aa" in "aaaa" is
// found at 0 and 2, which gives 2. part must not be empty, or the search would never move on.
int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

}  // namespace

TEST_F(ScanSessionTest, CleanUpLogsEachFileItDeletesOrCannotDelete) {
    const std::wstring log = OpenSessionTestLog();
    ASSERT_NE(nullptr, ModuleLogger());
    ScratchFolder folder;
    folder.Create(L"page1.jpg");
    folder.Create(L"page1.tmb");
    folder.Create(L"locked.tif");
    // Open without delete sharing: the delete fails as it would for a file
    // that a viewer holds open.
    HANDLE holder = CreateFileW((folder.Path() + L"\\locked.tif").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, holder);

    // The log is shared by the process and may hold earlier entries, so its size now marks where
    // this test's part begins.
    const LONGLONG before = FileSize(log);
    session->CleanUp(folder.Path());
    const std::string written = ReadFileFrom(log, before);
    // Closed before the scratch folder is cleared at the end of the test, as the open handle
    // forbids deleting locked.tif.
    CloseHandle(holder);

    // Looks for parts of the text and not for whole lines, since the format for a deleted
    // thumbnail has no line end of its own.
    for (const char* line :
         {"Entered - CQRL_Scanner::CleanUp", "Deleted DataFile page1.jpg---Delete Return val: 1",
          "Deleted ThumbFile page1.tmb---Delete Return val: 1",
          "Cannot delete TiffFile locked.tif---Delete Return val: 0", "Exit - CQRL_Scanner::CleanUp"})
        EXPECT_NE(std::string::npos, written.find(line)) << line << "\nin:\n" << written;

    // A folder without session files logs the two frame lines only.
    const LONGLONG second = FileSize(log);
    ScratchFolder empty;
    session->CleanUp(empty.Path());
    const std::string frame = ReadFileFrom(log, second);
    // Two line ends stand for the entry and the exit line; a third would mean that something was
    // logged for a file.
    EXPECT_EQ(2, std::count(frame.begin(), frame.end(), '\n')) << frame;
}

// One line for every change of the job state, in the order they happen.
TEST_F(ScanSessionTest, EachJobStateChangeIsLogged) {
    const std::wstring log = OpenSessionTestLog();
    ASSERT_NE(nullptr, ModuleLogger());
    const LONGLONG before = FileSize(log);
    StartSession();
    // The number in the callback record is the generation the session keeps for its current job,
    // which ties the log lines to this job.
    const uint32_t number = CQRL_Scanner::JobNumberOf(job.get());
    EXPECT_EQ(SessionJobState::Running, session->CurrentJob().state);
    EXPECT_EQ(number, session->CurrentJob().generation);
    ScriptedScanClient client(Callback());
    client.Start({{1004, ""}, {1005, kPage1}, {1006, ""}});
    ASSERT_TRUE(WaitUntil([&] {
        // The image has to be taken for the job to reach its end; see the wait for an empty list
        // in the tests above.
        if (session->GetImageCount() > 0) TakeImage(session);
        return ui.Has(SM_QRL_XFERDONEMSG);
    }));
    EXPECT_EQ(SessionJobState::Ended, session->CurrentJob().state);
    session->StopScanner();
    EXPECT_EQ(SessionJobState::Stopped, session->CurrentJob().state);
    // Nothing would ever end a job of a stopped session.
    job = session->BeginJob();
    EXPECT_FALSE(session->IsJobRunning());
    // Read after the refused BeginJob, so that a line logged for it would be counted below.
    const std::string written = ReadFileFrom(log, before);

    // For job 3 this looks for "Running -> Ended (job 3 -> 3": ending a job changes its state and
    // keeps its generation.
    const std::string ended =
        "Scan session: job state Running -> Ended (job " + std::to_string(number) + " -> " + std::to_string(number);
    size_t at = 0;
    for (const std::string& line :
         {std::string("Scan session: job state Stopped -> Ready"), std::string("job state Ready -> Running"), ended,
          std::string("job state Ended -> Stopping"), std::string("job state Stopping -> Stopped")}) {
        // Each search starts where the previous line was found, so the lines must appear in this
        // order and not merely somewhere in the log.
        at = written.find(line, at);
        ASSERT_NE(std::string::npos, at) << line << "\nin:\n" << written;
    }
    // The five changes lead to Ready, Running, Ended, Stopping and Stopped. The move to Running
    // asked for after the stop is refused and adds no line.
    EXPECT_EQ(5, CountOf(written, "Scan session: job state")) << "a refused move is no change: " << written;
}
