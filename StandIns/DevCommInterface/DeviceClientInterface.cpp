// Device client stand-in: records what the scan dialog hands it, plays the
// scripted notifications of a scan on its own thread, and asks devices for
// their scan interface version.
#include "DeviceClientInterface.h"

#include <cstring>
#include <mutex>

#include "VersionQuery.h"

namespace {

constexpr uint16_t kDefaultHttpPort = 80;
constexpr uint16_t kDefaultHttpsPort = 443;

std::mutex g_mutex;
std::vector<std::string> g_calls;
ScanScript g_script;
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

// Waits for a thread while handling the messages other threads send to this
// one, so that a callback blocked in SendMessage to us can finish.
void WaitLettingSentMessagesThrough(HANDLE thread) {
    for (;;) {
        const DWORD result = MsgWaitForMultipleObjectsEx(1, &thread, INFINITE, QS_SENDMESSAGE, 0);
        if (result != WAIT_OBJECT_0 + 1) return;
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

}  // namespace

DeviceClientInterface::DeviceClientInterface(Device* device) : m_device(device) { Record("DeviceClientInterface"); }

DeviceClientInterface::~DeviceClientInterface() { WaitForScanThread(); }

void DeviceClientInterface::InitExceptionStrings(HMODULE languageModule) {
    m_languageModule = languageModule;
    Record("InitExceptionStrings");
}

void DeviceClientInterface::SetScanConfig(const std::string& first, const std::string& second,
                                          const std::wstring& settingsFolder) {
    m_first = first;
    m_second = second;
    m_settingsFolder = settingsFolder;
    Record("SetScanConfig " + first + " " + second);
}

int DeviceClientInterface::ScanInterfaceVersion(std::string& url, short major, short minor) {
    Record("ScanInterfaceVersion " + url + " " + std::to_string(major) + " " + std::to_string(minor));
    DeviceUrl parts;
    if (!ParseDeviceUrl(url, parts)) return 1;
    uint16_t defaultPort = 0;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        defaultPort = parts.scheme == "https" ? g_httpsPort : g_httpPort;
    }
    return AskInterfaceVersion(parts, defaultPort, kVersionQueryBudgetMs, kVersionReplyLimitBytes) ? 0 : 1;
}

long DeviceClientInterface::Scan(KelvoScanUIData&, QRL_FP_CALLBACK* callback, const std::wstring& folder) {
    Record("Scan " + Narrow(folder));
    ScanScript script;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        script = g_script;
    }
    if (script.result != 0) return script.result;
    WaitForScanThread();  // one job at a time, as the real client runs them
    m_callback = callback;
    m_playing = std::move(script.notifications);
    m_scanThread = CreateThread(nullptr, 0, &DeviceClientInterface::PlayScript, this, 0, nullptr);
    return m_scanThread ? 0 : HRESULT_FROM_WIN32(GetLastError());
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
        if (client->m_callback && client->m_callback->function)
            client->m_callback->function(&notification, client->m_callback->context);
    }
    return 0;
}

void DeviceClientInterface::WaitForScanThread() {
    if (!m_scanThread) return;
    WaitLettingSentMessagesThrough(m_scanThread);
    CloseHandle(m_scanThread);
    m_scanThread = nullptr;
}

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
}

void DeviceClientInterface::SetSchemePorts(uint16_t httpPort, uint16_t httpsPort) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_httpPort = httpPort ? httpPort : kDefaultHttpPort;
    g_httpsPort = httpsPort ? httpsPort : kDefaultHttpsPort;
}
