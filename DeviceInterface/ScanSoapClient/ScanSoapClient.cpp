// CScanSoapClient: construction and copies, configuration, the version query
// and the proxy factory.
#include "ScanSoapClient.h"

#include "ClientLog.h"
#include "ClientTunables.h"
#include "ErrorCodeDictionary.h"
#include "LibraryState.h"
#include "ProxySettings.h"
#include "Sockets.h"
#include "TlsSettings.h"
#include "soapScanServiceBindingProxy.h"

#include <new>

namespace scanclient {

std::atomic<CKelvoLogger*> g_logger{nullptr};
int switchProtocolFlag = 0;
CertificateProblem certificateProblem = CertificateProblem::None;

}  // namespace scanclient

using scanclient::Log;

const int CScanSoapClient::MAX_TRIES = 6;

CScanSoapClient::CScanSoapClient()
    : ScanBaseClient(),
      m_simulateTokenFault(false),
      m_xferReadySent(false),
      m_hImageThread(nullptr),
      m_pThreadParam(nullptr) {
    m_usingOwnUI = 1;
    scanclient::g_logger = CKelvoLogger::GetLogInstance();
}

CScanSoapClient::CScanSoapClient(const CScanSoapClient& other)
    : ScanBaseClient(other),
      m_simulateTokenFault(other.m_simulateTokenFault),
      m_xferReadySent(other.m_xferReadySent),
      m_jobFolder(other.m_jobFolder),
      m_settingsFolder(other.m_settingsFolder),
      m_jobId(other.m_jobId),
      m_deviceBaseUrl(other.m_deviceBaseUrl),
      m_serviceEndpoint(other.m_serviceEndpoint),
      m_ticketXml(other.m_ticketXml),
      m_hImageThread(nullptr),
      m_pThreadParam(nullptr) {}

CScanSoapClient& CScanSoapClient::operator=(const CScanSoapClient& other) {
    ScanBaseClient::operator=(other);
    m_simulateTokenFault = other.m_simulateTokenFault;
    m_xferReadySent = other.m_xferReadySent;
    m_jobFolder = other.m_jobFolder;
    m_settingsFolder = other.m_settingsFolder;
    m_jobId = other.m_jobId;
    m_deviceBaseUrl = other.m_deviceBaseUrl;
    m_serviceEndpoint = other.m_serviceEndpoint;
    m_ticketXml = other.m_ticketXml;
    // The thread and its parameter block stay with the object that started them.
    return *this;
}

// Neither waits for nor stops a running image thread: the host keeps the
// client alive until the job's thread has ended.
CScanSoapClient::~CScanSoapClient() {
    delete m_pThreadParam;
    m_pThreadParam = nullptr;
}

void CScanSoapClient::SetUsingKelvoUI(int flag) { m_usingOwnUI = flag; }

void CScanSoapClient::InitExceptionStrings(HINSTANCE languageModule) {
    auto dictionary = std::make_shared<CErrorCodeDictionary>();
    m_errorDictionary = dictionary;
    dictionary->InitExceptionStrings(languageModule);
}

void CScanSoapClient::InitScanConfigInfo(const std::string& baseUrl, const std::string& serviceEndpoint,
                                         const std::wstring& settingsFolder) {
    Log(L"Entered  InitScanConfigInfo");
    m_deviceBaseUrl = baseUrl;
    m_serviceEndpoint = serviceEndpoint;
    m_settingsFolder = settingsFolder;
    Log(L"Exit  InitScanConfigInfo");
}

int CScanSoapClient::GetScanInterfaceVersion(std::string& url, short& major, short& minor) {
    platform::UseWindowsSocketSemantics();
    // The runtime's default TLS flags: server authentication stays required.
    std::unique_ptr<ScanServiceBindingProxy> proxy(new (std::nothrow) ScanServiceBindingProxy());
    std::unique_ptr<_scnsvc__GetInterfaceVersionRequest> request(new (std::nothrow)
                                                                     _scnsvc__GetInterfaceVersionRequest());
    std::unique_ptr<scnsvc__GetInterfaceVersionResponseType> response(new (std::nothrow)
                                                                          scnsvc__GetInterfaceVersionResponseType());
    if (!proxy || !request || !response || url.size() >= scanclient::kEndpointBufferSize) return 1;

    // The runtime's default time-outs are "none": a silent device would hold
    // the caller (the dialog's thread) for ever.
    scanclient::SetVersionTimeouts(proxy.get());
    scanclient::LimitReplySize(proxy.get());
    // A certificate that fails verification fails the query (result 1): it
    // is never taken for an answer.
    scanclient::PrepareTls(proxy.get());
    proxy->soap_endpoint = url.c_str();
    proxy->imode = scanclient::kImageInputMode;
    scanclient::LogRequest(L"GetInterfaceVersion", url);
    if (int result = proxy->GetInterfaceVersion(request.get(), *response); result != SOAP_OK) {
        // The probe's failure says no more than "no answer": the log keeps
        // why, where the reason was a certificate refused.
        if (result == SOAP_SSL_ERROR &&
            scanclient::CertificateProblemOfLastConnect() != scanclient::CertificateProblem::None)
            Log(L"Error....The scanner's certificate could not be verified.");
        return 1;
    }
    if (response->Version) {
        major = response->Version->MajorVersion;
        minor = response->Version->MinorVersion;
    }
    return 0;
}

ScanServiceBindingProxy* CScanSoapClient::CreateSoapSocket() {
    platform::UseWindowsSocketSemantics();
    auto* proxy = new (std::nothrow) ScanServiceBindingProxy();
    if (proxy == nullptr) return nullptr;
    scanclient::SetJobTimeouts(proxy);
    scanclient::LimitReplySize(proxy);
    scanclient::PrepareTls(proxy);
    return proxy;
}
