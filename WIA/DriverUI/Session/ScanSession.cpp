// CQRL_Scanner: the scan session. The scan client's threads only queue copies
// of their notifications; the session's own thread handles them in order.
#include "ScanSession.h"

#include <strsafe.h>

#include <cstring>
#include <mutex>
#include <set>

#include "DialogThreadWait.h"
#include "JobKeeper.h"
#include "LanguageText.h"
#include "ModuleLog.h"
#include "ProgressDialog.h"
#include "ScanExtension.h"
#include "SessionFileCleanUp.h"
#include "WICUtility.h"

namespace {

// The thread's main wait: long, because every record and every stop wakes it.
constexpr DWORD kNotifyWaitMs = 30000;
// A close request waits this long per turn for the dialog to take the images.
constexpr DWORD kCloseRequestDrainWaitMs = 1000;
// The end of a job waits this long per image still waiting, per turn.
constexpr DWORD kTransferDoneDrainWaitPerImageMs = 100;
// GetCurrentImageFilename waits for an announced image in slices of this length.
constexpr DWORD kImageWaitSliceMs = 1000;
// Direct mode: the dialog resets the image-scanned event when it has taken the
// previous page; the session looks again after this pause, so that it neither
// spins nor holds a page back noticeably.
constexpr DWORD kImageHandshakePollMs = 10;
// StopScanner waits this often, this long each, for a running transfer to end.
constexpr int kStopIdleWaits = 100;
constexpr DWORD kStopIdleWaitMs = 1000;
// Factor that WICUtility::ConvertImage applies to images of the special resolution.
constexpr int kSpecialResolutionFactor = 2;
// Longest message text of the no-image report.
constexpr size_t kMessageTextChars = MAX_PATH;

// Language strings.
constexpr UINT kStrErrorCaption = 21;
constexpr UINT kStrSpecialResolutionDisplay = 66;
constexpr UINT kStrSpecialResolution = 67;
constexpr UINT kStrConversionFailed = 112;
constexpr UINT kStrNoImageDetail = 128;
constexpr UINT kStrNoImage = 129;

// Sessions that exist. The scan client may call QueueNotification after the
// session was stopped, or even destroyed, when StopScanner gave up waiting
// for its job: such a call must find out without touching the session.
std::mutex g_liveSessionsLock;
std::set<const CQRL_Scanner*> g_liveSessions;

// Generations are unique in the process, so that a session made at the
// address of a destroyed one cannot take that one's late records either.
std::atomic<uint32_t> g_lastGeneration{0};

uint32_t NextGeneration() { return ++g_lastGeneration; }

// One job's callback record and its context in one allocation: keeping the
// record keeps the context the record points to.
struct SessionJobCallback {
    QRL_FP_CALLBACK record{};
    SessionJobContext context;
};

HANDLE CreateNamedEvent(const wchar_t* name, bool manualReset) {
    return CreateEventW(nullptr, manualReset ? TRUE : FALSE, FALSE, name);
}

void CloseAndClear(HANDLE& handle) {
    if (handle) CloseHandle(handle);
    handle = nullptr;
}

}  // namespace

CQRL_Scanner::CQRL_Scanner() {
    CreateNamedEvents();
    std::lock_guard<std::mutex> lock(g_liveSessionsLock);
    g_liveSessions.insert(this);
}

CQRL_Scanner::~CQRL_Scanner() {
    {
        // From here on a late notification is dropped at the door; one in
        // progress finishes before the session goes.
        std::lock_guard<std::mutex> lock(g_liveSessionsLock);
        g_liveSessions.erase(this);
    }
    if (m_hThread) StopScanner();
    CloseEvents();
}

void CQRL_Scanner::CreateNamedEvents() {
    // The image-scanned event is the direct-mode handshake (reset by the
    // dialog); the scan-complete event wakes one waiter per job end.
    if (!m_hImageScannedEvent) m_hImageScannedEvent = CreateNamedEvent(kImageScannedEventName, true);
    if (!m_hScanCompleteEvent) m_hScanCompleteEvent = CreateNamedEvent(kScanCompleteEventName, false);
}

void CQRL_Scanner::CloseEvents() {
    {
        // QueueNotification signals this event under the same lock.
        std::lock_guard<std::mutex> lock(m_queueLock);
        CloseAndClear(m_NotifyEvent);
    }
    CloseAndClear(m_ImageListEvent);
    CloseAndClear(m_TransferDoneEvent);
    CloseAndClear(m_WakeEvent);
    CloseAndClear(m_hImageScannedEvent);
    CloseAndClear(m_hScanCompleteEvent);
}

void CQRL_Scanner::InitializeScanner(SessionUiCallback callback, ScanDialogParams* context) {
    WriteLog(L"InitializeScanner Enter");
    // A session still running (the dialog did not stop it) ends first, so
    // that no two threads ever share the lists.
    if (m_hThread) StopScanner();

    m_pUiCallback = callback;
    m_pContext = context;
    m_pExtension = context ? context->extension : nullptr;
    if (m_pExtension) m_pExtension->m_sessionStopping = 0;
    // A new dialog: whatever an earlier dialog's job still sends is not ours.
    MoveJobState(SessionJobState::Ready, NextGeneration());

    ClearImageList();
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_dsNotifyList.clear();
        m_NotifyEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    }
    m_ImageListEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_TransferDoneEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_WakeEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    CreateNamedEvents();

    StartThread();
    m_idle = 1;
}

void CQRL_Scanner::StartThread() {
    m_hThread = CreateThread(nullptr, 0, NotificationProcessorThread, this, 0, &m_threadId);
}

void CQRL_Scanner::RestartThreadIfEnded() {
    // Only a started session whose thread left by itself (a job without
    // images) starts again; a stopped one stays stopped.
    if (!m_hThread || IsStopping() || WaitForSingleObject(m_hThread, 0) != WAIT_OBJECT_0) return;
    CloseAndClear(m_hThread);
    {
        // Records still queued belong to the job that ended the thread.
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_dsNotifyList.clear();
    }
    m_xferReadyReceived = 0;
    m_xferReadyDelivered = 0;
    m_imageArrived = 0;
    StartThread();
}

bool CQRL_Scanner::IsThreadRunning() const { return m_hThread && WaitForSingleObject(m_hThread, 0) == WAIT_TIMEOUT; }

std::shared_ptr<QRL_FP_CALLBACK> CQRL_Scanner::BeginJob() {
    ReleaseEndedJobs();
    RestartThreadIfEnded();
    auto job = std::make_shared<SessionJobCallback>();
    job->context.session = this;
    job->context.generation = NextGeneration();
    job->record.function = &CQRL_Scanner::QueueNotification;
    job->record.context = &job->context;
    MoveJobState(SessionJobState::Running, job->context.generation);
    ResetEvent(m_hImageScannedEvent);
    ResetEvent(m_hScanCompleteEvent);
    return std::shared_ptr<QRL_FP_CALLBACK>(job, &job->record);
}

uint32_t CQRL_Scanner::JobNumberOf(const QRL_FP_CALLBACK* record) {
    const auto* job = record ? static_cast<const SessionJobContext*>(record->context) : nullptr;
    return job ? job->generation : 0;
}

SessionJob CQRL_Scanner::CurrentJob() const { return UnpackSessionJob(m_job.load()); }

bool CQRL_Scanner::MoveJobState(SessionJobState to, uint32_t generation) {
    uint64_t seen = m_job.load();
    const uint64_t wanted = PackSessionJob(SessionJob{generation, to});
    SessionJob from;
    do {
        from = UnpackSessionJob(seen);
        if (seen == wanted || !MayMoveJobState(from, to, generation)) return false;
    } while (!m_job.compare_exchange_weak(seen, wanted));
    WriteLog(L"Scan session: job state %s -> %s (job %u -> %u)", SessionJobStateName(from.state),
             SessionJobStateName(to), from.generation, generation);
    return true;
}

void CQRL_Scanner::SignalJobEnd(uint32_t job) {
    MoveJobState(SessionJobState::Ended, job);
    SetJobEndEvents();
}

void CQRL_Scanner::SetJobEndEvents() {
    SetEvent(m_TransferDoneEvent);
    SetEvent(m_hScanCompleteEvent);
}

int CQRL_Scanner::QueueNotification(ScanNotification* record, void* context) {
    if (!record) return 0;
    const auto* job = static_cast<const SessionJobContext*>(context);
    const int queued = job ? QueueForJob(*record, *job) : 0;
    // Last: once the job's last record is noted, its context may go.
    NoteJobNotification(job, record->type);
    return queued;
}

int CQRL_Scanner::QueueForJob(const ScanNotification& queuedRecord, const SessionJobContext& job) {
    const ScanNotification* record = &queuedRecord;
    std::lock_guard<std::mutex> live(g_liveSessionsLock);
    // The session's address is only compared until it is known to be alive.
    CQRL_Scanner* session = job.session;
    if (!g_liveSessions.count(session)) return 0;
    if (job.generation != session->CurrentJob().generation) return 0;

    {
        std::lock_guard<std::mutex> lock(session->m_queueLock);
        // No event means no session (never started, or stopped), and a
        // stopping session takes nothing more: the record has nobody to go to.
        if (!session->m_NotifyEvent || IsStoppedOrStopping(session->CurrentJob().state)) return 0;
        session->m_dsNotifyList.push_back(QueuedNotification{*record, job.generation});
        SetEvent(session->m_NotifyEvent);
    }

    switch (record->type) {
    case QRL_NOTIFY_XFERREADY:
        session->m_idle = 0;
        break;
    case QRL_NOTIFY_CLOSEDSREQ:
    case QRL_NOTIFY_XFERDONE:
    case QRL_NOTIFY_FAILURE_AND_DSCLOSE:
        session->m_idle = 1;
        EndProgressDialog();
        break;
    case QRL_NOTIFY_CLOSEPROGRESS:
        EndProgressDialog();
        break;
    default:
        break;
    }
    return 1;
}

DWORD WINAPI CQRL_Scanner::NotificationProcessorThread(LPVOID session) {
    return static_cast<CQRL_Scanner*>(session)->ProcessNotifications();
}

DWORD CQRL_Scanner::ProcessNotifications() {
    while (!IsStopping()) {
        HANDLE events[2] = {m_WakeEvent, m_NotifyEvent};
        // Whatever ended the wait, the queue is looked at.
        WaitForMultipleObjects(2, events, FALSE, kNotifyWaitMs);

        // Records that come in once the session is stopping are late: a
        // client that goes on sending must not keep the thread from ending.
        while (!IsStopping()) {
            QueuedNotification queued;
            {
                std::lock_guard<std::mutex> lock(m_queueLock);
                if (m_dsNotifyList.empty()) break;
                WriteLog(L"Size of m_dsNotifyList: %d", static_cast<int>(m_dsNotifyList.size()));
                queued = m_dsNotifyList.front();
                m_dsNotifyList.pop_front();
            }
            if (!HandleNotification(queued.record, queued.job)) return 0;
        }

        std::lock_guard<std::mutex> lock(m_queueLock);
        if (m_dsNotifyList.empty()) ResetEvent(m_NotifyEvent);
    }
    WriteLog(L"NotificationProcessorThread:, Exiting");
    return 0;
}

bool CQRL_Scanner::HandleNotification(const ScanNotification& record, uint32_t job) {
    switch (record.type) {
    case QRL_NOTIFY_SCANNERJAM:
    case QRL_NOTIFY_SCANNERJAM_RETRY:
        EndProgressDialog();
        WriteLog(L"NotificationProcessorThread:, QRL_NOTIFY_SCANNERJAM");
        CallBack(SM_QRL_SCANNERJAMMSG);
        m_lastNotification = QRL_NOTIFY_SCANNERJAM_RETRY;
        break;
    case QRL_NOTIFY_CONNFAILURE:
        m_idle = 1;
        HandleCloseRequest(job);
        break;
    case QRL_NOTIFY_CLOSEDSREQ:
    case QRL_NOTIFY_SCANFAILED:
        HandleCloseRequest(job);
        break;
    case QRL_NOTIFY_XFERREADY:
        m_xferReadyReceived = 1;
        WriteLog(L"GOT QRL_NOTIFY_XFERREADY..");
        ResetEvent(m_TransferDoneEvent);
        m_xferReadyDelivered = 0;
        m_imageArrived = 0;
        m_newImageForPreview = 0;
        m_xferReadyDelivered = CallBack(SM_QRL_XFERREADYMSG) != 0 ? 1 : 0;
        m_lastNotification = QRL_NOTIFY_XFERREADY;
        break;
    case QRL_NOTIFY_IMAGEREADY:
        HandleImageReady(record);
        break;
    case QRL_NOTIFY_XFERDONE:
        return HandleTransferDone(job);
    case QRL_NOTIFY_CLOSEUI:
        WriteLog(L"NotificationProcessorThread:, QRL_NOTIFY_CLOSEUI");
        CallBack(SM_QRL_CLOSEUIMSG);
        m_lastNotification = QRL_NOTIFY_CLOSEUI;
        break;
    case QRL_NOTIFY_USERCANCEL:
        WriteLog(L"NotificationProcessorThread:, QRL_NOTIFY_USERCANCEL");
        CallBack(SM_QRL_USERCANCELMSG);
        m_lastNotification = QRL_NOTIFY_USERCANCEL;
        break;
    case QRL_NOTIFY_CANCELCLEAR:
        // Logged with the cancel's line: the text the log has always had
        // for the clear, kept for those who read the log by its lines.
        WriteLog(L"NotificationProcessorThread:, QRL_NOTIFY_USERCANCEL");
        ClearImageList();
        CallBack(SM_QRL_CLOSEDSMSG);
        m_lastNotification = QRL_NOTIFY_CANCELCLEAR;
        break;
    case QRL_NOTIFY_CLOSEPROGRESS:
        EndProgressDialog();
        break;
    case QRL_NOTIFY_FAILURE_AND_DSCLOSE:
        WriteLog(L"NotificationProcessorThread:, m_TransferDoneEvent is set@QRL_NOTIFY_FAILURE_AND_DSCLOSE");
        SignalJobEnd(job);
        WriteLog(L"Closing opened DS @QRL_NOTIFY_FAILURE_AND_DSCLOSE");
        CallBack(SM_QRL_CLOSEDSMSG);
        m_lastNotification = QRL_NOTIFY_FAILURE_AND_DSCLOSE;
        break;
    default:
        // Unused and unknown codes carry no meaning.
        break;
    }
    return true;
}

void CQRL_Scanner::HandleCloseRequest(uint32_t job) {
    EndProgressDialog();
    for (size_t count = GetImageCount(); count != 0 && !IsStopping(); count = GetImageCount()) {
        WriteLog(L"NotificationProcessorThread:, Waiting in QRL_NOTIFY_CLOSEDSREQ, Count:%d", static_cast<int>(count));
        WaitForSingleObject(m_WakeEvent, kCloseRequestDrainWaitMs);
    }
    WriteLog(L"NotificationProcessorThread:, m_TransferDoneEvent is set@QRL_NOTIFY_CLOSEDSREQ");
    // The dialog may scan again as soon as it hears of the end.
    SignalJobEnd(job);
    CallBack(SM_QRL_CLOSEDSREQMSG);
    WriteLog(L"NotificationProcessorThread:, QRL_NOTIFY_CLOSEDSREQ - image list empty");
    m_lastNotification = QRL_NOTIFY_SCANFAILED;
    CallBack(SM_QRL_CLOSEUIMSG);
}

void CQRL_Scanner::HandleImageReady(const ScanNotification& record) {
    m_imageArrived = 1;
    const std::string path(record.text, strnlen(record.text, kScanNotificationTextSize - 1));
    if (CurrentJob().state == SessionJobState::Discarding) {
        // The file stays in the working folder until the clean-up.
        WriteLog(L"NotificationProcessorThread:, Dropped Image %S, the job's pages were discarded", path.c_str());
        return;
    }
    m_newImageForPreview = 1;

    if (m_convertImages) {
        WICUtility converter;
        if (!converter.ConvertImage(path, kSpecialResolutionFactor)) {
            MessageBoxW(nullptr, LoadLanguageString(kStrConversionFailed).c_str(),
                        LoadLanguageString(kStrErrorCaption).c_str(), MB_ICONERROR);
            return;
        }
    }

    if (!m_xferReadyDelivered) {
        m_xferReadyDelivered = 1;
        CallBack(SM_QRL_XFERREADYMSG);
        WriteLog(L"Sent SM_QRL_XFERREADYMSG..");
    }

    if (!IsReviewMode()) WaitUntilDialogTookImage();

    {
        std::lock_guard<std::mutex> lock(m_imageListLock);
        m_imageList.push_back(path);
    }
    WriteLog(L"NotificationProcessorThread:, Added Image %S", path.c_str());
    SetEvent(m_ImageListEvent);
    m_lastNotification = QRL_NOTIFY_IMAGEREADY;
    CallBack(SM_QRL_IMAGEADDEDMSG);
}

void CQRL_Scanner::WaitUntilDialogTookImage() {
    // The dialog resets the event once it has taken the previous page. No
    // event tells the session of a reset, so it looks again after each short
    // wait; the wait ends at once when the session stops.
    while (!IsStopping() && WaitForSingleObject(m_hImageScannedEvent, 0) == WAIT_OBJECT_0)
        WaitForSingleObject(m_WakeEvent, kImageHandshakePollMs);
    SetEvent(m_hImageScannedEvent);
}

bool CQRL_Scanner::HandleTransferDone(uint32_t job) {
    if (GetImageCount() == 0 && m_xferReadyReceived && !m_imageArrived) {
        EndNoImageJob(job);
        return false;
    }
    for (size_t count = GetImageCount(); count != 0 && !IsStopping(); count = GetImageCount()) {
        WriteLog(L"NotificationProcessorThread:, Waiting in QRL_NOTIFY_XFERDONE, Count:%d", static_cast<int>(count));
        WaitForSingleObject(m_WakeEvent, static_cast<DWORD>(count) * kTransferDoneDrainWaitPerImageMs);
    }
    WriteLog(L"NotificationProcessorThread:,m_TransferDoneEvent is set@QRL_NOTIFY_XFERDONE");
    SignalJobEnd(job);
    CallBack(SM_QRL_XFERDONEMSG);
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        if (m_dsNotifyList.empty()) ResetEvent(m_NotifyEvent);
    }
    // m_newImageForPreview stays: the thumbnail loader has not seen it yet.
    m_imageArrived = 0;
    m_xferReadyReceived = 0;
    m_xferReadyDelivered = 0;
    return true;
}

void CQRL_Scanner::EndNoImageJob(uint32_t job) {
    // The job is over before the box: the dialog may scan again once it
    // hears of the end, and that comes before the end events here.
    MoveJobState(SessionJobState::Ended, job);
    if (m_pUiCallback) {
        wchar_t text[kMessageTextChars] = {};
        StringCchCopyW(text, kMessageTextChars, LoadLanguageString(kStrNoImage).c_str());
        StringCchCatW(text, kMessageTextChars, LoadLanguageString(kStrNoImageDetail).c_str());
        HWND owner = m_pExtension ? m_pExtension->m_hMainDialog.load() : nullptr;
        MessageBoxW(owner, text, LoadLanguageString(kStrErrorCaption).c_str(), MB_ICONERROR);
        CallBack(SM_QRL_CLOSEUIMSG);
    }
    WriteLog(L"NotificationProcessorThread:, Failed to complete scan sending close in @QRL_NOTIFY_XFERDONE");
    m_imageArrived = 0;
    m_newImageForPreview = 0;
    m_xferReadyReceived = 0;
    m_xferReadyDelivered = 0;
    SetJobEndEvents();
}

int CQRL_Scanner::CallBack(unsigned message) { return m_pUiCallback ? m_pUiCallback(m_pContext, message) : 0; }

bool CQRL_Scanner::IsStopping() const {
    return IsStoppedOrStopping(CurrentJob().state) || (m_pExtension && m_pExtension->m_sessionStopping.load());
}

bool CQRL_Scanner::IsReviewMode() const { return !m_pExtension || m_pExtension->m_reviewMode.load() != 0; }

size_t CQRL_Scanner::GetImageCount() {
    std::lock_guard<std::mutex> lock(m_imageListLock);
    return m_imageList.size();
}

void CQRL_Scanner::ClearImageList() {
    std::lock_guard<std::mutex> lock(m_imageListLock);
    m_imageList.clear();
}

int CQRL_Scanner::GetCurrentImageFilename(char* buffer, unsigned bufferSize) {
    if (!buffer) return kNoImageWaiting;

    // In direct mode the dialog is woken before the path is in the list.
    while (GetImageCount() == 0) {
        const DWORD waited = WaitForSingleObject(m_ImageListEvent, kImageWaitSliceMs);
        if (waited == WAIT_OBJECT_0) {
            // The line keeps the name this wait had in the log from the start.
            WriteLog(L"Image arrived in GetBMPImageHandle, m_ImageListEvent is set");
            ResetEvent(m_ImageListEvent);
            break;
        }
        // A stopped session has no event to wait on: nothing will arrive.
        if (waited != WAIT_TIMEOUT) break;
    }
    ResetEvent(m_ImageListEvent);

    std::string path;
    {
        std::lock_guard<std::mutex> lock(m_imageListLock);
        if (m_imageList.empty()) {
            WriteLog(L"GetCurrentImageFilename: Transferring FileMode %S", m_currentImageFile.c_str());
            return kNoImageWaiting;
        }
        path = m_imageList.front();
        m_imageList.pop_front();
    }
    // A cut path names another file, or none: it is not handed out.
    if (path.size() >= bufferSize) {
        if (bufferSize != 0) buffer[0] = '\0';
        WriteLog(L"GetCurrentImageFilename: path of %d characters does not fit %d bytes: %S",
                 static_cast<int>(path.size()), static_cast<int>(bufferSize), path.c_str());
        return kImagePathDoesNotFit;
    }
    memcpy(buffer, path.c_str(), path.size() + 1);
    m_currentImageFile = path;
    WriteLog(L"GetCurrentImageFilename: Transferring FileMode %S", m_currentImageFile.c_str());
    return 0;
}

int CQRL_Scanner::IsSpecialResolution(const std::wstring& text, std::wstring& displayText) {
    const std::wstring specialEntries[] = {LoadLanguageString(kStrSpecialResolution)};
    for (const std::wstring& entry : specialEntries) {
        // Without the language module the entry is empty and names nothing.
        if (!entry.empty() && text == entry) {
            displayText = LoadLanguageString(kStrSpecialResolutionDisplay);
            m_convertImages = 1;
            return 1;
        }
    }
    m_convertImages = 0;
    return 0;
}

void CQRL_Scanner::DiscardJobImages() {
    const SessionJob current = CurrentJob();
    if (current.state == SessionJobState::Running) MoveJobState(SessionJobState::Discarding, current.generation);
    ClearImageList();
}

void CQRL_Scanner::StopJobAndRestart() {
    const SessionUiCallback callback = m_pUiCallback;
    ScanDialogParams* const context = m_pContext;
    MoveJobState(SessionJobState::Stopping, CurrentJob().generation);
    StopScanner();
    InitializeScanner(callback, context);
}

void CQRL_Scanner::StopScanner() {
    ClearImageList();
    {
        // The waits may take long: the dialog goes on painting and answering
        // the system, but takes no input until the session has stopped.
        DialogInputHold holdInput;
        for (int wait = 0; wait < kStopIdleWaits && m_idle == 0 && !IsStopping(); ++wait)
            WaitOnDialogThread(0, nullptr, kStopIdleWaitMs);

        MoveJobState(SessionJobState::Stopping, CurrentJob().generation);
        if (m_pExtension) m_pExtension->m_sessionStopping = 1;
        if (m_hThread) {
            SetEvent(m_WakeEvent);
            // The thread may be inside a UI callback that waits for this thread.
            WaitOnDialogThread(1, &m_hThread, INFINITE);
            CloseAndClear(m_hThread);
            m_threadId = 0;
        }
    }
    // Only now that the thread is gone may its events go.
    CloseEvents();
    m_idle = 1;
    MoveJobState(SessionJobState::Stopped, CurrentJob().generation);
    ReleaseEndedJobs();
}

void CQRL_Scanner::CleanUp(std::wstring folder) {
    WriteLog(L"Entered - CQRL_Scanner::CleanUp");
    DeleteSessionFiles(folder);
    WriteLog(L"Exit - CQRL_Scanner::CleanUp");
}
