// Device client stand-in: records what the scan dialog hands it, plays the
// scripted notifications of a scan on its own thread, and asks devices for
// their scan interface version, or hands all of it to a scan bridge.
#include "DeviceClientInterface.h"

#include <cstring>
#include <cwchar>
#include <mutex>

#include "KelvoLogger.h"
#include "ScanBridgeConnection.h"
#include "SentMessageWait.h"
#include "VersionQuery.h"

namespace {

constexpr uint16_t kDefaultHttpPort = 80;
constexpr uint16_t kDefaultHttpsPort = 443;
// The bridge host listens on loopback only, and the connection goes there.
constexpr wchar_t kScanBridgeHost[] = L"127.0.0.1:";
// An environment value longer than this is no host and port.
constexpr DWORD kSettingChars = 64;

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

// The bridge named by the environment, or null when none is named.
std::unique_ptr<ScanBridgeConnection> ConnectNamedBridge() {
    wchar_t value[kSettingChars] = L"";
    const DWORD length = GetEnvironmentVariableW(kScanBridgeVariable, value, kSettingChars);
    if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return nullptr;
    const uint16_t port = length < kSettingChars ? ParseScanBridgeSetting(value) : 0;
    if (port == 0)
        CKelvoLogger::GetLogInstance()->WriteToLog(
            L"DeviceClientInterface: KELVO_SCAN_BRIDGE is not 127.0.0.1:PORT; no scan is possible");
    // Port 0 reaches nothing: the connection then reports the bridge as gone.
    return std::make_unique<ScanBridgeConnection>(port);
}

}  // namespace

uint16_t ParseScanBridgeSetting(const std::wstring& value) {
    const size_t prefix = std::wcslen(kScanBridgeHost);
    if (value.compare(0, prefix, kScanBridgeHost) != 0 || value.size() == prefix || value.size() > prefix + 5)
        return 0;
    unsigned long port = 0;
    for (size_t i = prefix; i < value.size(); ++i) {
        if (value[i] < L'0' || value[i] > L'9') return 0;
        port = port * 10 + static_cast<unsigned long>(value[i] - L'0');
    }
    return port <= 0xFFFF ? static_cast<uint16_t>(port) : 0;
}

DeviceClientInterface::DeviceClientInterface(Device* device) : m_device(device), m_bridge(ConnectNamedBridge()) {
    Record("DeviceClientInterface");
}

DeviceClientInterface::~DeviceClientInterface() {
    WaitForScanThread();
    m_bridge.reset();  // ends its receiver thread; a running job's rest is not delivered
}

void DeviceClientInterface::InitExceptionStrings(HMODULE languageModule) {
    m_languageModule = languageModule;
    Record("InitExceptionStrings");
    if (m_bridge) m_bridge->InitExceptionStrings(languageModule);
}

void DeviceClientInterface::SetScanConfig(const std::string& first, const std::string& second,
                                          const std::wstring& settingsFolder) {
    m_first = first;
    m_second = second;
    m_settingsFolder = settingsFolder;
    Record("SetScanConfig " + first + " " + second);
    if (m_bridge) m_bridge->SetScanConfig(first, second, settingsFolder);
}

int DeviceClientInterface::ScanInterfaceVersion(std::string& url, short major, short minor) {
    Record("ScanInterfaceVersion " + url + " " + std::to_string(major) + " " + std::to_string(minor));
    if (m_bridge) return m_bridge->ScanInterfaceVersion(url, major, minor);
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
    if (m_bridge) return m_bridge->Scan(settings, callback, folder);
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
    WaitLettingSentMessagesThrough(m_scanThread, INFINITE);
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
