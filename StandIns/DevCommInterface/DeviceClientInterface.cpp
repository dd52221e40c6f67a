// Device client stand-in: hands a network device's calls to the scan client
// in this process, records what the scan dialog hands it, and, once scripted
// by a test, plays scripted notifications and asks devices itself.
#include "DeviceClientInterface.h"

#include <cstring>
#include <mutex>

#include "KelvoLogger.h"
#include "ScanSoapClient.h"
#include "SentMessageWait.h"
#include "VersionQuery.h"

namespace {

constexpr uint16_t kDefaultHttpPort = 80;
constexpr uint16_t kDefaultHttpsPort = 443;

std::mutex g_mutex;
std::vector<std::string> g_calls;
ScanScript g_script;
bool g_scripted = false;
uint16_t g_httpPort = kDefaultHttpPort;
uint16_t g_httpsPort = kDefaultHttpsPort;

void Record(std::string call) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_calls.push_back(std::move(call));
}

std::string Narrow(const std::wstring& text) {
    std::string narrow;
    for (wchar_t c : text) narrow.push_back(static_cast<char>(c));
    return narrow;
}

bool Scripted() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_scripted;
}

}  // namespace

DeviceClientInterface::DeviceClientInterface(Device* device) : m_device(device) {
    Record("DeviceClientInterface");
    if (Scripted()) return;
    // The calling order of the real module: construct, own interface, texts,
    // configuration, then jobs.
    m_client = std::make_unique<CScanSoapClient>();
    m_client->SetUsingKelvoUI(1);
    m_jobThreadKnown = CreateEventW(nullptr, TRUE, TRUE, nullptr);
}

DeviceClientInterface::~DeviceClientInterface() {
    WaitForScanThread();
    m_client.reset();
    if (m_jobThreadKnown) CloseHandle(m_jobThreadKnown);
}

void DeviceClientInterface::InitExceptionStrings(HMODULE languageModule) {
    m_languageModule = languageModule;
    Record("InitExceptionStrings");
    if (m_client) m_client->InitExceptionStrings(languageModule);
}

void DeviceClientInterface::SetScanConfig(const std::string& first, const std::string& second,
                                          const std::wstring& settingsFolder) {
    m_first = first;
    m_second = second;
    m_settingsFolder = settingsFolder;
    Record("SetScanConfig " + first + " " + second);
    if (m_client) m_client->InitScanConfigInfo(first, second, settingsFolder);
}

int DeviceClientInterface::ScanInterfaceVersion(std::string& url, short major, short minor) {
    Record("ScanInterfaceVersion " + url + " " + std::to_string(major) + " " + std::to_string(minor));
    if (m_client) return m_client->GetScanInterfaceVersion(url, major, minor);
    DeviceUrl parts;
    if (!ParseDeviceUrl(url, parts)) return 1;
    uint16_t defaultPort = 0;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        defaultPort = parts.scheme == "https" ? g_httpsPort : g_httpPort;
    }
    return AskInterfaceVersion(parts, defaultPort, kVersionQueryBudgetMs, kVersionReplyLimitBytes) ? 0 : 1;
}

long DeviceClientInterface::Scan(KelvoScanUIData& settings, QRL_FP_CALLBACK* callback, const std::wstring& folder) {
    Record("Scan " + Narrow(folder));
    // One job at a time, as the scan client runs them. The earlier job's
    // callback record stays in use: its thread may still notify.
    if (EarlierJobRuns()) return kScanClientBusy;
    m_jobEnding = false;
    m_callback = callback;
    if (m_client) {
        // The client calls back through a record of ours, which lives as
        // long as this object, and this object outlives the job.
        m_forward = {&DeviceClientInterface::Forward, this};
        m_scanCallerThread = GetCurrentThreadId();
        // Before the call: the job's thread may notify before Scan returns.
        ResetEvent(m_jobThreadKnown);
        const long result = m_client->Scan(settings, &m_forward, folder);
        if (result != 0) SetEvent(m_jobThreadKnown);  // no thread: its 1021 has been sent on this one
        return result;
    }
    ScanScript script;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        script = g_script;
    }
    if (script.result != 0) return script.result;
    m_playing = std::move(script.notifications);
    m_scanThread = CreateThread(nullptr, 0, &DeviceClientInterface::PlayScript, this, 0, nullptr);
    return m_scanThread ? 0 : HRESULT_FROM_WIN32(GetLastError());
}

int DeviceClientInterface::Forward(ScanNotification* notification, void* raw) {
    auto* self = static_cast<DeviceClientInterface*>(raw);
    // A notification on another thread than Scan's comes from the job's
    // image thread; every job's thread sends at least its last one. Its
    // handle, taken while it runs, lets the owner wait for its real end:
    // the client still touches itself after its last notification.
    if (GetCurrentThreadId() != self->m_scanCallerThread && !self->JobThreadKnown()) {
        self->m_scanThread = OpenThread(SYNCHRONIZE, FALSE, GetCurrentThreadId());
        SetEvent(self->m_jobThreadKnown);
    }
    // What the module hands on, in the host's log: the trace of a job.
    CKelvoLogger::GetLogInstance()->WriteToLog(L"DeviceClientInterface: notification %d %S", notification->type,
                                               notification->text);
    if (GetCurrentThreadId() != self->m_scanCallerThread) self->NoteNotification(notification->type);
    if (self->m_callback && self->m_callback->function)
        self->m_callback->function(notification, self->m_callback->context);
    return 0;
}

DWORD WINAPI DeviceClientInterface::PlayScript(LPVOID self) {
    auto* client = static_cast<DeviceClientInterface*>(self);
    for (const ScriptedNotification& step : client->m_playing) {
        if (step.delayMs) Sleep(step.delayMs);
        ScanNotification notification;
        std::memset(&notification, 0, sizeof(notification));
        notification.type = step.type;
        notification.priority = QRL_NOTIF_PRIORITY_STANDARD;
        std::strncpy(notification.text, step.text.c_str(), sizeof(notification.text) - 1);
        client->NoteNotification(step.type);
        if (client->m_callback && client->m_callback->function)
            client->m_callback->function(&notification, client->m_callback->context);
    }
    return 0;
}

void DeviceClientInterface::WaitForScanThread() {
    // The scan client's job: its thread is known from its first notification.
    if (m_client) WaitLettingSentMessagesThrough(m_jobThreadKnown, INFINITE);
    if (!m_scanThread) return;
    WaitLettingSentMessagesThrough(m_scanThread, INFINITE);
    CloseHandle(m_scanThread);
    m_scanThread = nullptr;
}

void DeviceClientInterface::NoteNotification(NotificationType type) {
    // Set before the dialog hears of the end, so that a Scan it starts at
    // once finds the job ending rather than running.
    if (type == QRL_NOTIFY_CLOSEDSREQ || type == QRL_NOTIFY_XFERDONE || type == QRL_NOTIFY_CONNFAILURE)
        m_jobEnding = true;
}

bool DeviceClientInterface::EarlierJobRuns() {
    // The scan client's thread is unknown until its first notification, so
    // a job without one has not ended.
    if (m_client && !JobThreadKnown()) return true;
    if (m_scanThread) {
        if (m_jobEnding) WaitLettingSentMessagesThrough(m_scanThread, kJobTailWaitMs);
        if (WaitForSingleObject(m_scanThread, 0) == WAIT_TIMEOUT) return true;
        CloseHandle(m_scanThread);
        m_scanThread = nullptr;
    }
    return false;
}

bool DeviceClientInterface::JobThreadKnown() const { return WaitForSingleObject(m_jobThreadKnown, 0) == WAIT_OBJECT_0; }

std::vector<std::string> DeviceClientInterface::RecordedCalls() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_calls;
}

void DeviceClientInterface::ClearRecordedCalls() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_calls.clear();
}

void DeviceClientInterface::SetScanScript(ScanScript script) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_script = std::move(script);
    g_scripted = true;
}

void DeviceClientInterface::SetSchemePorts(uint16_t httpPort, uint16_t httpsPort) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_httpPort = httpPort ? httpPort : kDefaultHttpPort;
    g_httpsPort = httpsPort ? httpsPort : kDefaultHttpsPort;
    g_scripted = true;
}

void DeviceClientInterface::ClearScripting() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_script = {};
    g_httpPort = kDefaultHttpPort;
    g_httpsPort = kDefaultHttpsPort;
    g_scripted = false;
}
