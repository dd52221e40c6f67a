// The URL scheme of the current device (the SNMP manager's TLS answer, else
// version probes over http, then https) and its base address.
#include <memory>
#include <thread>

#include "AddressLookup.h"
#include "DeviceClientInterface.h"
#include "DeviceText.h"
#include "MessageWait.h"
#include "ModuleLog.h"
#include "SNMPManager.h"
#include "ScanExtension.h"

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

// The two version probes, on a thread of their own: the dialog thread waits
// answering its messages, and each probe is bounded by the client. The
// client is held here too, since a message handled meanwhile may let go of
// the dialog's reference.
std::string ProbeScheme(std::shared_ptr<DeviceClientInterface> client, std::string httpUrl,
                        std::string httpsUrl) {
    std::string scheme = kNoConnectivity;
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread probe([&] {
        if (client->ScanInterfaceVersion(httpUrl, 0, 0) == 0) scheme = kSchemeHttp;
        else if (client->ScanInterfaceVersion(httpsUrl, 0, 0) == 0) scheme = kSchemeHttps;
        SetEvent(done);
    });
    {
        BusyCursor busy;
        WaitAnsweringMessages(done);
    }
    probe.join();
    CloseHandle(done);
    return scheme;
}

}  // namespace

bool CQRL_ScanDS::UpdateDeviceHTTPorHTTPSProtocol(Device& device) {
    if (!m_snmpManager || !m_deviceBase || !m_deviceClient) return false;
    if (device.isUsb) return true;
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
        device.urlScheme = ProbeScheme(m_deviceClient, kSchemeHttp + host + path, kSchemeHttps + host + path);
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
