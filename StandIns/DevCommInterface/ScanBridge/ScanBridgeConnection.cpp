// The Windows side of the scan bridge: requests out in the device client
// interface's order, answers and the job's notifications in on a thread.
#include "ScanBridgeConnection.h"

#include "WinsockStream.h"

#include "BridgeText.h"
#include "KelvoLogger.h"
#include "SentMessageWait.h"

#include <cstring>

using bridge::FrameType;

namespace {

// Longer than any answer of a live bridge takes: the scan client's own
// connect and receive time-outs end its calls well before.
constexpr DWORD kAnswerWaitMs = 180 * 1000;

// The detail fills the one %s of the format; a format without %s leaves it unused.
void Log(const wchar_t* format, const std::wstring& detail = L"")
{
    CKelvoLogger::GetLogInstance()->WriteToLog(format, detail.c_str());
}

// As the scan client sends it: zero-filled, at most 1,023 bytes of text.
void Deliver(const QRL_FP_CALLBACK* callback, int32_t code, int32_t priority, const std::string& text = "")
{
    // Scan lets a record through that has a context but no function, and OnConnectionLost passes
    // null while the object closes. Both end here without a call.
    if (callback == nullptr || callback->function == nullptr)
        return;
    ScanNotification notification;
    std::memset(&notification, 0, sizeof notification);
    notification.type = static_cast<NotificationType>(code);
    notification.priority = static_cast<QRL_DEVICE_NOTIF_PRIORITY>(priority);
    // The last byte is never written, so the zero fill above ends the text; a longer text is cut.
    std::memcpy(notification.text, text.data(), std::min(text.size(), sizeof notification.text - 1));
    // Host code runs here, so callers must not hold m_mutex.
    callback->function(&notification, callback->context);
}

// A file name of the preset folder: a separator would make it a path on the
// other side (and no Windows file name holds one).
bool ToWireFileName(const std::wstring& name, std::string& utf8)
{
    // An empty name passes: it holds no separator and converts to an empty text.
    return name.find_first_of(L"\\/") == std::wstring::npos && scanbridge::WideToUtf8(name, utf8);
}

bool AnsiToUtf8(const std::string& ansi, std::string& utf8)
{
    std::wstring wide;
    return scanbridge::AnsiToWide(ansi, wide) && scanbridge::WideToUtf8(wide, utf8);
}

// A 1005 text: the Linux path of the page as the ANSI text of its Windows path.
bool ToNotifiedPath(const std::string& linuxPath, std::string& ansiPath)
{
    std::wstring windowsPath;
    // Strictly less, so that the terminating zero fits. Deliver would otherwise cut the path, and
    // a cut path names another file.
    return scanbridge::ToWindowsPath(linuxPath, windowsPath) && scanbridge::WideToAnsi(windowsPath, ansiPath) &&
           ansiPath.size() < kScanNotificationTextSize;
}

}  // namespace

// m_jobEnded starts set, so WaitForJobEnd returns at once before the first job. m_answered starts
// unset and lets one wait through for each answer.
ScanBridgeConnection::ScanBridgeConnection(unsigned short port)
    : m_stream(std::make_unique<scanbridge::WinsockStream>()),
      m_answered(CreateEventW(nullptr, FALSE, FALSE, nullptr)), m_jobEnded(CreateEventW(nullptr, TRUE, TRUE, nullptr))
{
    if (!m_stream->Connect(port)) {
        Log(L"ScanBridgeConnection: no bridge on the loopback port");
        // No lock is needed, as no receiver thread exists yet. Later requests find m_lost and fail
        // without waiting.
        m_lost = true;
        return;
    }
    // Started last, because Receive uses the stream and both events from its first frame on.
    m_receiver = std::thread(&ScanBridgeConnection::Receive, this);
}

ScanBridgeConnection::~ScanBridgeConnection()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set before the shutdown: the receiver wakes from its read into OnConnectionLost, which
        // must already see that nothing may be delivered.
        m_closing = true;
    }
    m_stream->Shutdown();
    // Waits out a callback that is still running, so the object must not be destroyed from inside
    // one. The receiver sets both events as it ends, so the handles are closed only after the
    // join.
    if (m_receiver.joinable())
        m_receiver.join();
    CloseHandle(m_answered);
    CloseHandle(m_jobEnded);
}

bool ScanBridgeConnection::Connected() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_lost;
}

void ScanBridgeConnection::InitExceptionStrings(HMODULE languageModule)
{
    // Nothing is awaited here; the lock keeps this frame from mixing with the bytes of another
    // call's frame.
    std::lock_guard<std::mutex> call(m_callMutex);
    bridge::ExceptionStringsRequest request;
    wchar_t path[MAX_PATH] = L"";
    if (languageModule != nullptr && GetModuleFileNameW(languageModule, path, MAX_PATH) > 0) {
        // Only the part after the last backslash crosses: C:\App\Texts.dll is sent as Texts.dll. A
        // null module sends an empty name.
        const wchar_t* name = std::wcsrchr(path, L'\\');
        scanbridge::WideToUtf8(name ? name + 1 : path, request.languageModule);
    }
    if (request.languageModule.empty() && languageModule != nullptr)
        request.languageModule = "?";  // a module the bridge cannot name still loads texts there
    bridge::WriteFrame(*m_stream, FrameType::ExceptionStrings, bridge::Encode(request));
}

void ScanBridgeConnection::SetScanConfig(const std::string& baseUrl, const std::string& serviceEndpoint,
                                         const std::wstring& settingsFolder)
{
    std::lock_guard<std::mutex> call(m_callMutex);
    bridge::ScanConfigRequest request;
    bool converted = AnsiToUtf8(baseUrl, request.baseUrl) && AnsiToUtf8(serviceEndpoint, request.serviceEndpoint) &&
                     scanbridge::ToLinuxPath(settingsFolder, request.settingsFolder);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The latest call decides: a refusal makes each later Scan fail until a configuration
        // converts. The bridge is told nothing of a refused one.
        m_configRefused = !converted;
    }
    if (!converted) {
        Log(L"ScanBridgeConnection: refused the configuration; no Linux name for %s", settingsFolder.c_str());
        return;
    }
    bridge::WriteFrame(*m_stream, FrameType::ScanConfig, bridge::Encode(request));
}

int ScanBridgeConnection::ScanInterfaceVersion(std::string& url, short /*major*/, short /*minor*/)
{
    std::lock_guard<std::mutex> call(m_callMutex);
    bridge::VersionQuery request;
    if (!AnsiToUtf8(url, request.url))
        return 1;
    SendAndWait(Pending::Version, FrameType::VersionQuery, bridge::Encode(request));
    // m_callMutex is still held, so no other request can have replaced m_answer since the wait
    // ended.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_answer;
}

long ScanBridgeConnection::Scan(KelvoScanUIData& settings, QRL_FP_CALLBACK* callback, const std::wstring& folder)
{
    // Names are converted first, then the job is claimed under m_mutex, then the request goes out.
    // A refusal before the claim leaves the job state as it was.
    std::lock_guard<std::mutex> call(m_callMutex);
    if (callback == nullptr || (callback->function == nullptr && callback->context == nullptr)) {
        Log(L"ScanBridgeConnection: no callback; no scan");
        return 1;
    }
    bridge::ScanRequest request;
    request.clientOption = settings.clientOption;
    if (!ToWireFileName(settings.presetName, request.presetName))
        return RefuseScan(callback, L"ScanBridgeConnection: refused the preset name %s", false, settings.presetName);
    if (!scanbridge::ToLinuxPath(folder, request.folder))
        return RefuseScan(callback, L"ScanBridgeConnection: refused the folder %s: it has no Linux name", false, folder);
    if (!AnsiToUtf8(settings.modelName, request.modelName))
        return RefuseScan(callback, L"ScanBridgeConnection: refused the model text", false);
    // The choice is made under the lock but acted on after it, because RefuseScan calls the host.
    enum class Refusal { None, Busy, Config, Gone } refusal = Refusal::None;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Checked first: a second scan returns 1 without any notification, so the running job's
        // state and callback stay untouched.
        if (m_job != Job::None) {
            refusal = Refusal::Busy;
        } else if (m_configRefused) {
            refusal = Refusal::Config;
        } else if (m_lost) {
            refusal = Refusal::Gone;
        } else {
            m_callback = callback;
            // Claimed before the request is sent, since notifications may come in ahead of the
            // answer and OnNotification rejects them when there is no job.
            m_job = Job::Starting;
            ResetEvent(m_jobEnded);
        }
    }
    switch (refusal) {
    case Refusal::Busy:
        Log(L"ScanBridgeConnection: a job still runs; no second scan");
        return 1;
    case Refusal::Config:
        return RefuseScan(callback, L"ScanBridgeConnection: the configuration was refused", false);
    case Refusal::Gone:
        return RefuseScan(callback, L"ScanBridgeConnection: the bridge is gone", true);
    case Refusal::None:
        break;
    }
    // On return the receiver has already moved the job from Starting to Running or ended it.
    SendAndWait(Pending::Scan, FrameType::Scan, bridge::Encode(request));
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_answer;
}

// Scan's end when no job was started, as the scan client ends it, on the calling thread.
long ScanBridgeConnection::RefuseScan(QRL_FP_CALLBACK* callback, const wchar_t* why, bool bridgeGone,
                                      const std::wstring& detail)
{
    // With the bridge gone the host gets 1011 and then 1021, otherwise 1021 alone. m_job is not
    // touched, so there is nothing to end afterwards.
    Log(why, detail);
    if (bridgeGone)
        Deliver(callback, QRL_NOTIFY_CONNFAILURE, QRL_NOTIF_PRIORITY_STANDARD);
    Deliver(callback, QRL_NOTIFY_FAILURE_AND_DSCLOSE, QRL_NOTIF_PRIORITY_STANDARD);
    return 1;
}

bool ScanBridgeConnection::WaitForJobEnd(DWORD timeoutMs)
{
    // No mutex is taken, so a long wait does not hold up the receiver. The receiver sets this
    // event, so a callback that waits here without a time-out would never return.
    return WaitForSingleObject(m_jobEnded, timeoutMs) == WAIT_OBJECT_0;
}

// The caller holds m_callMutex, so there is one pending request at most. The result is left in
// m_answer.
void ScanBridgeConnection::SendAndWait(Pending pending, FrameType type, const std::string& payload)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Failure is the default, so a request that is never sent returns 1.
        m_answer = 1;
        if (m_lost)
            return;  // the receiver has ended a starting job already
        // Set before the frame goes out, because the receiver treats an answer that matches no
        // pending request as a fault.
        m_pending = pending;
        // An answer that arrives just as an earlier wait times out leaves the event set; without
        // this reset the next request would take it for its own.
        ResetEvent(m_answered);
    }
    // A failed send means the bridge is gone: the receiver finds that too
    // and answers the pending request.
    if (!bridge::WriteFrame(*m_stream, type, payload))
        m_stream->Shutdown();
    // Waits three minutes at most. Whether the answer came is read from m_pending below, not from
    // the result of the wait.
    WaitLettingSentMessagesThrough(m_answered, kAnswerWaitMs);
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_pending != Pending::None) {
        // The receiver needs m_mutex to answer, so holding it through the wait below would
        // deadlock.
        lock.unlock();
        Log(L"ScanBridgeConnection: no answer from the bridge; connection closed");
        m_stream->Shutdown();
        WaitForSingleObject(m_answered, INFINITE);  // the receiver answers as it ends
    }
}

// Runs until a read fails, a frame is oversized or Dispatch rejects one. A plain end of the
// connection has no fault text and is not logged here.
void ScanBridgeConnection::Receive()
{
    for (;;) {
        bridge::Frame frame;
        bridge::ReadResult result = bridge::ReadFrame(*m_stream, frame);
        std::string fault;
        if (result == bridge::ReadResult::Oversized)
            fault = "oversized frame";
        else if (result == bridge::ReadResult::Frame && !Dispatch(frame, fault) && fault.empty())
            fault = "unexpected frame of type " + std::to_string(static_cast<uint32_t>(frame.type));
        if (!fault.empty()) {
            // The fault texts are plain ASCII, so widening byte by byte is enough.
            std::wstring text(fault.begin(), fault.end());
            Log(L"ScanBridgeConnection: %s from the bridge; connection closed", text);
            m_stream->Shutdown();
        }
        if (result != bridge::ReadResult::Frame || !fault.empty())
            break;
    }
    // Every way out of the loop comes through here, which frees a waiting request and ends a job
    // that is still open.
    OnConnectionLost();
}

// Returning false closes the connection. An empty fault then gets the general text with the
// frame's type from Receive.
bool ScanBridgeConnection::Dispatch(const bridge::Frame& frame, std::string& fault)
{
    switch (frame.type) {
    case FrameType::VersionAnswer:
    case FrameType::ScanAnswer: {
        bool version = frame.type == FrameType::VersionAnswer;
        bridge::VersionAnswer versionAnswer;
        bridge::ScanAnswer scanAnswer;
        if (version ? !bridge::Decode(frame.payload, versionAnswer) : !bridge::Decode(frame.payload, scanAnswer)) {
            fault = "malformed answer";
            return false;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        // An answer of the wrong kind, or one nobody waits for, means the two sides are out of
        // step.
        if (m_pending != (version ? Pending::Version : Pending::Scan))
            return false;
        m_answer = version ? versionAnswer.result : scanAnswer.result;
        // A page may have turned the job to Refused before this answer; it then stays so until
        // EndOfThread. Otherwise result 0 gives Running, and any other result, such as 1, ends the
        // job.
        if (!version && m_job == Job::Starting) {
            m_job = m_answer == 0 ? Job::Running : Job::None;
            if (m_job == Job::None)
                EndJobLocked();
        }
        // Done under the same lock as the job change, so Scan returns only once both are in place.
        AnswerLocked();
        return true;
    }
    case FrameType::Notification:
        return OnNotification(frame, fault);
    case FrameType::EndOfThread: {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A job still Starting must get its answer first; its end before that is a fault.
        if (m_job != Job::Running && m_job != Job::Refused)
            return false;
        EndJobLocked();
        return true;
    }
    default:
        return false;
    }
}

bool ScanBridgeConnection::OnNotification(const bridge::Frame& frame, std::string& fault)
{
    bridge::NotificationFrame note;
    if (!bridge::Decode(frame.payload, note)) {
        fault = "malformed notification";
        return false;
    }
    QRL_FP_CALLBACK* callback;
    bool refused = false;
    std::string text;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A notification without a job has no receiver and closes the connection.
        if (m_job == Job::None)
            return false;
        if (m_job == Job::Refused || m_closing)
            return true;  // the job was ended here; the bridge still winds it down
        // The pointer stays good after the unlock: EndJobLocked, which clears it, runs only on
        // this same thread.
        callback = m_callback;
        if (note.code == QRL_NOTIFY_IMAGEREADY && !ToNotifiedPath(note.text, text)) {
            // Set before the delivery below. Later notifications are dropped, but the job counts
            // as running until EndOfThread, so Scan stays busy and WaitForJobEnd keeps waiting.
            m_job = Job::Refused;
            refused = true;
        }
    }
    if (refused) {
        // A page the host cannot be told about ends the job, as a page that
        // cannot be written does in the scan client.
        std::wstring page;
        // The result does not matter, as the text is only for the log.
        scanbridge::Utf8ToWide(note.text, page);
        Log(L"ScanBridgeConnection: page %s has no Windows name in the ANSI code page; job ended", page);
        Deliver(callback, QRL_NOTIFY_CONNFAILURE, QRL_NOTIF_PRIORITY_STANDARD);
        return true;
    }
    if (note.code != QRL_NOTIFY_IMAGEREADY) {
        std::wstring wide;
        if (!scanbridge::Utf8ToWide(note.text, wide) || !scanbridge::WideToAnsi(wide, text))
            text.clear();  // only 1005 carries a text; nothing else needs one
    }
    Deliver(callback, note.code, note.priority, text);
    return true;
}

// The lock is taken twice with the deliveries in between. Setting m_lost first stops new jobs, and
// the job's end is signalled only after its last notification.
void ScanBridgeConnection::OnConnectionLost()
{
    QRL_FP_CALLBACK* callback = nullptr;
    Job job;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lost = true;
        job = m_job;
        callback = m_closing ? nullptr : m_callback;
    }
    // A Refused job has had its 1011 already and gets nothing more.
    if (job == Job::Starting || job == Job::Running) {
        Log(L"ScanBridgeConnection: the bridge went away during a job");
        Deliver(callback, QRL_NOTIFY_CONNFAILURE, QRL_NOTIF_PRIORITY_STANDARD);
        // A job that never started ends with 1021, as every failed start does.
        if (job == Job::Starting)
            Deliver(callback, QRL_NOTIFY_FAILURE_AND_DSCLOSE, QRL_NOTIF_PRIORITY_STANDARD);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answer = 1;
    if (m_job != Job::None)
        EndJobLocked();
    AnswerLocked();
}

void ScanBridgeConnection::AnswerLocked()
{
    // The caller holds m_mutex. Cleared before the event is set, so a woken SendAndWait does not
    // take the request for unanswered.
    m_pending = Pending::None;
    SetEvent(m_answered);
}

void ScanBridgeConnection::EndJobLocked()
{
    m_job = Job::None;
    // Dropped before the event is set, because the host may free the record as soon as
    // WaitForJobEnd returns.
    m_callback = nullptr;
    SetEvent(m_jobEnded);
}
