// The URL scheme of the current device (the SNMP manager's TLS answer, else
// version probes over http, then https) and its base address.
#include <atomic>
#include <memory>

#include "AddressLookup.h"
#include "DeviceClientInterface.h"
#include "DeviceText.h"
#include "MessageWait.h"
#include "ModuleLog.h"
#include "SNMPManager.h"
#include "ScanExtension.h"
#include "ThreadPass.h"

namespace {

const char kSchemeHttp[] = "http://";
const char kSchemeHttps[] = "https://";
const char kNoConnectivity[] = "NoConnectivity";

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The device's host in URL form. Once the base URL replaced the address, the
// host is what follows its scheme, so that a second build gives the same URL.
std::string HostOf(const Device& device) {
    for (const char* scheme : {kSchemeHttps, kSchemeHttp}) {
        if (StartsWith(device.address, scheme)) return device.address.substr(strlen(scheme));
    }
    return UrlHostForm(device.address, device.ipVersion);
}

// A base URL, or an address text in the one numeric form that URLs are
// built from.
bool HasUsableHost(const Device& device) {
    if (StartsWith(device.address, kSchemeHttp) || StartsWith(device.address, kSchemeHttps)) return true;
    return !CanonicalNumericAddress(device.address).empty();
}

// The two version probes (http, then https), asked at the same time, each
// on a thread of its own that holds the module and what it asks with (the
// client, the URLs, the answers), so that a probe the dialog no longer
// waits for ends on its own later and touches nothing of the dialog's.
struct VersionProbes {
    enum Answer { kPending, kAnswered, kSilent };
    VersionProbes(std::shared_ptr<DeviceClientInterface> probeClient, std::string httpUrl, std::string httpsUrl)
        : client(std::move(probeClient)),
          urls{std::move(httpUrl), std::move(httpsUrl)},
          answered(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
    ~VersionProbes() {
        if (answered) CloseHandle(answered);
    }
    void Ask(size_t which) {
        std::string url = urls[which];
        answers[which] = client->ScanInterfaceVersion(url, 0, 0) == 0 ? kAnswered : kSilent;
        SetEvent(answered);
    }
    // The verdict in the probes' order, once the answers decide it: http
    // when it answered, else https when it answered; empty while open.
    std::string Verdict() const {
        if (answers[0] == kAnswered) return kSchemeHttp;
        if (answers[0] == kPending || answers[1] == kPending) return std::string();
        return answers[1] == kAnswered ? kSchemeHttps : kNoConnectivity;
    }
    const std::shared_ptr<DeviceClientInterface> client;
    const std::string urls[2];
    std::atomic<Answer> answers[2] = {{kPending}, {kPending}};
    const HANDLE answered;  // auto reset: set at each answer
};

// The dialog thread waits answering its messages until the answers decide,
// or until the dialog ends (the user closed it), which leaves the probes
// running: then the verdict is "NoConnectivity" and nothing acts on it.
std::string ProbeScheme(std::shared_ptr<DeviceClientInterface> client, std::string httpUrl, std::string httpsUrl,
                        HANDLE dialogEnding) {
    auto probes = std::make_shared<VersionProbes>(std::move(client), std::move(httpUrl), std::move(httpsUrl));
    HANDLE allEnded = nullptr;
    const std::shared_ptr<void> pass = StartEachOnItsOwnThread(
        2, [probes](size_t which) { probes->Ask(which); }, &allEnded);
    if (!probes->answered || !pass) return kNoConnectivity;
    BusyCursor busy;
    // Every probe's thread has ended (or never started): what is still
    // pending then has no answer.
    const HANDLE wakes[3] = {probes->answered, allEnded, dialogEnding};
    const DWORD count = dialogEnding ? 3 : 2;
    for (;;) {
        const std::string verdict = probes->Verdict();
        if (!verdict.empty()) return verdict;
        const DWORD woken = WaitAnsweringMessagesForAny(count, wakes);
        if (woken == WAIT_OBJECT_0 + 1) {
            for (auto& answer : probes->answers) {
                VersionProbes::Answer pending = VersionProbes::kPending;
                answer.compare_exchange_strong(pending, VersionProbes::kSilent);
            }
        } else if (woken != WAIT_OBJECT_0) {
            WriteLog(L"Version probes left to end on their own: the dialog is ending");
            return kNoConnectivity;
        }
    }
}

}  // namespace

bool CQRL_ScanDS::UpdateDeviceHTTPorHTTPSProtocol(Device& device) {
    if (!m_snmpManager || !m_deviceBase || !m_deviceClient) return false;
    if (device.isUsb) return true;
    // The WIA item's own record keeps its property text when that names no
    // usable address (a name that did not resolve, say): such a text never
    // goes into a URL or a query, and the device counts as unreachable.
    if (!HasUsableHost(device)) {
        WriteLog(L"No usable device address for the scheme: %S", device.address.c_str());
        device.urlScheme = kNoConnectivity;
        WriteLog(L"Exit UpdateDeviceHTTPorHTTPSProtocol");
        return false;
    }
    const std::wstring address = AnsiToWide(device.address);
    const std::wstring sslOid = GetSslSysObjectId(WidenBytes(device.modelHead));
    const int ssl = m_snmpManager->IsSSLEnabled(address.c_str(), sslOid);
    if (ssl == kSslEnabled) {
        device.isHttps = 1;
        device.urlScheme = kSchemeHttps;
    } else if (ssl == kSslDisabled) {
        device.isHttps = 0;
        device.urlScheme = kSchemeHttp;
    } else if (ssl != kSslUndecided) {
        device.isHttps = 0;
        device.urlScheme = kNoConnectivity;
    } else {
        const DeviceBaseConfig config = m_deviceBase->m_config;
        const std::string path = device.scanProtocol == SCAN_INTERFACE_NETWORK ? config.scanServicePath : "";
        const std::string host = HostOf(device);
        device.urlScheme =
            ProbeScheme(m_deviceClient, kSchemeHttp + host + path, kSchemeHttps + host + path, m_dialogEndingEvent);
    }
    WriteLog(L"Exit UpdateDeviceHTTPorHTTPSProtocol");
    return device.urlScheme != kNoConnectivity;
}

bool CQRL_ScanDS::BuildDeviceBaseUrl(Device& device, DeviceBaseConfig& config) {
    const bool hasScheme = device.urlScheme == kSchemeHttp || device.urlScheme == kSchemeHttps;
    if (!device.isUsb && !hasScheme) {
        WriteLog(L"No base address for a device without connectivity: %S", device.urlScheme.c_str());
        return false;
    }
    const std::string baseUrl = hasScheme ? device.urlScheme + HostOf(device) : std::string();
    device.address = baseUrl;
    if (!config.urlPrefixed) {
        config.servicePath1 = baseUrl + config.servicePath1;
        config.servicePath2 = baseUrl + config.servicePath2;
        config.scanServicePath = baseUrl + config.scanServicePath;
        config.urlPrefixed = 1;
    }
    return true;
}

void CQRL_ScanDS::ShowNoConnectivityMessage(HWND owner) {
    LoadNoProtocolMessage();
    MessageBoxW(owner, m_noProtocolText.c_str(), m_noProtocolCaption.c_str(), MB_OK);
}

namespace {

// A client and the device record it reads, kept and let go together: the
// client's thread may read the record while a job runs, after this object
// has made a new client or has itself gone.
struct ClientWithDevice {
    explicit ClientWithDevice(std::shared_ptr<Device> record) : device(std::move(record)), client(device.get()) {}
    std::shared_ptr<Device> device;
    DeviceClientInterface client;
};

}  // namespace

DeviceClientInterface* CQRL_ScanDS::CreateDeviceClient(const Device& current) {
    m_deviceClient.reset();
    m_currentDevice = std::make_shared<Device>(current);
    auto owned = std::make_shared<ClientWithDevice>(m_currentDevice);
    m_deviceClient = std::shared_ptr<DeviceClientInterface>(owned, &owned->client);
    return m_deviceClient.get();
}
