// The bridge host's answer to each request frame, and the job's
// notifications and end streamed to the Windows side.
#include "BridgeSession.h"

#include "TextConversion.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace bridge {
namespace {

// Serves one connection: Run reads frames one after another and Handle applies each to the
// session's driver, writing an answer where the request has one. A started scan adds a watcher
// thread that reports the job's end, while the driver's notifications go out through
// OnNotification, all on the same stream. A fault or the end of the stream stops the loop, after
// which the stream is shut down and the watcher joined. This flag is the one piece of state that
// all sessions share.
std::atomic<bool> g_printNotifications{false};

// Sets `fault` only when decoding fails, so callers can chain further checks behind it with ||.
template <typename Message>
bool Read(const Frame& frame, Message& message, std::string& fault)
{
    if (Decode(frame.payload, message))
        return true;
    fault = "malformed frame of type " + std::to_string(static_cast<uint32_t>(frame.type));
    return false;
}

// Wire texts are UTF-8 and so is the host's narrow code page (BridgeHostMain
// makes sure), so the wide forms come from the locale's conversion.
bool Widen(const std::string& utf8, std::wstring& wide, const char* what, std::string& fault)
{
    if (platform::NarrowToWide(utf8, wide))
        return true;
    fault = std::string(what) + " cannot be converted";
    return false;
}

}  // namespace

// The callback carries this object's address, so the session has to stay where it is for as long
// as the driver may notify it.
BridgeSession::BridgeSession(int fd, unsigned id) : m_stream(fd), m_id(id), m_callback{&OnNotification, this} {}

// Destroying a std::thread that is still joinable ends the process, so the watcher is joined here
// in case Run has not done it.
BridgeSession::~BridgeSession()
{
    if (m_jobWatcher.joinable())
        m_jobWatcher.join();
}

void BridgeSession::Run()
{
    for (;;) {
        Frame frame;
        ReadResult result = ReadFrame(m_stream, frame);
        std::string fault;
        // An empty `fault` after these tests means that the frame was handled or the stream ended.
        // Handle returning false without a text stands for a frame type it does not serve, which
        // gets its message here.
        if (result == ReadResult::Oversized)
            fault = "oversized frame";
        else if (result == ReadResult::Frame && !Handle(frame, fault) && fault.empty())
            fault = "unexpected frame of type " + std::to_string(static_cast<uint32_t>(frame.type));
        if (!fault.empty()) {
            std::fprintf(stderr, "scan_bridge: connection %u: %s; closed\n", m_id, fault.c_str());
            break;
        }
        if (result != ReadResult::Frame)
            break;
    }
    // Shut down before the join, because the join can last as long as WaitForJobEnd does and the
    // connection should not stay open for that time.
    m_stream.Shutdown();
    if (m_jobWatcher.joinable())
        m_jobWatcher.join();
}

// False closes the connection. Settings frames get no answer frame, so the other side learns of a
// bad one only by that.
bool BridgeSession::Handle(const Frame& frame, std::string& fault)
{
    switch (frame.type) {
    case FrameType::ExceptionStrings: {
        ExceptionStringsRequest request;
        if (!Read(frame, request, fault))
            return false;
        // Only the native English module exists here; a Windows language
        // module has no native form, so its texts come from that one.
        m_driver.InitExceptionStrings(request.languageModule.empty() ? nullptr : scandriver::LanguageModule());
        return true;
    }
    case FrameType::ScanConfig: {
        ScanConfigRequest request;
        std::wstring settingsFolder;
        if (!Read(frame, request, fault) || !Widen(request.settingsFolder, settingsFolder, "settings folder", fault))
            return false;
        m_driver.Configure(request.baseUrl, request.serviceEndpoint, settingsFolder);
        return true;
    }
    case FrameType::VersionQuery: {
        VersionQuery request;
        if (!Read(frame, request, fault))
            return false;
        short major = 0, minor = 0;
        VersionAnswer answer;
        // The answer is sent whatever the result is, since the result travels in it. The version
        // numbers stay 0 unless the driver sets them.
        answer.result = m_driver.QueryVersion(request.url, major, minor);
        answer.major = major;
        answer.minor = minor;
        WriteFrame(m_stream, FrameType::VersionAnswer, Encode(answer));
        return true;
    }
    case FrameType::Scan:
        return HandleScan(frame, fault);
    default:
        return false;
    }
}

bool BridgeSession::HandleScan(const Frame& frame, std::string& fault)
{
    ScanRequest request;
    KelvoScanUIData settings;
    std::wstring folder;
    // Everything is decoded and converted before the driver is asked for anything, so a malformed
    // request starts no job.
    if (!Read(frame, request, fault) || !Widen(request.presetName, settings.presetName, "preset name", fault) ||
        !Widen(request.folder, folder, "folder", fault))
        return false;
    // Tested before the join below, which would otherwise block this reading thread until the
    // running job had ended.
    if (m_driver.JobRunning()) {
        fault = "scan request while a job runs";
        return false;
    }
    if (m_jobWatcher.joinable())
        m_jobWatcher.join();  // the last job's watcher, done or about to be
    settings.modelName = request.modelName;
    settings.clientOption = request.clientOption;
    ScanAnswer answer;
    answer.result = static_cast<int32_t>(m_driver.Scan(settings, &m_callback, folder));
    WriteFrame(m_stream, FrameType::ScanAnswer, Encode(answer));
    // Only a result of 0 means that a job has started and has an end to wait for. The watcher
    // starts after the answer is written, so EndOfThread cannot overtake it; notifications can, as
    // the callback is in use from Scan on.
    if (answer.result == 0)
        m_jobWatcher = std::thread(&BridgeSession::WatchJob, this);
    return true;
}

// Waits on a thread of its own so that Run can go on reading, for instance a version query during
// a scan. If the wait fails, no EndOfThread is sent and only the host's error output tells of it.
void BridgeSession::WatchJob()
{
    if (m_driver.WaitForJobEnd())
        WriteFrame(m_stream, FrameType::EndOfThread, std::string());
    else
        std::fprintf(stderr, "scan_bridge: connection %u: the job did not end in time\n", m_id);
}

void BridgeSession::PrintNotifications(bool print) { g_printNotifications = print; }

int BridgeSession::OnNotification(ScanNotification* notification, void* context)
{
    auto* session = static_cast<BridgeSession*>(context);
    NotificationFrame frame;
    frame.code = notification->type;
    frame.priority = notification->priority;
    // The length is limited to the array's size, so a text that fills it without a terminating
    // zero is not read past its end.
    frame.text.assign(notification->text, strnlen(notification->text, sizeof notification->text));
    if (g_printNotifications) {
        std::printf("connection %u: %d %s%s%s\n", session->m_id, frame.code, scandriver::NotificationName(frame.code),
                    frame.text.empty() ? "" : " ", frame.text.c_str());
        // Flushed for each line, so that a reader at the other end of a pipe sees a notification
        // at once and not when the buffer fills.
        std::fflush(stdout);
    }
    // A peer that went away misses the rest of the job; the job runs on.
    WriteFrame(session->m_stream, FrameType::Notification, Encode(frame));
    return 0;
}

}  // namespace bridge
