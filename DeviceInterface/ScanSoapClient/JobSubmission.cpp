// Starting a job: the ticket from the preset, InitiateScanJob with the job
// token, one http/https switch after a transport failure, the image thread.
#include "ScanSoapClient.h"

#include "ClientLog.h"
#include "ClientSettings.h"
#include "ClientTunables.h"
#include "ErrorCodeDictionary.h"
#include "FaultMapping.h"
#include "FileSystem.h"
#include "LibraryState.h"
#include "Paths.h"
#include "SoapLogger.h"
#include "TextConversion.h"
#include "Threads.h"
#include "TlsSettings.h"
#include "XmlDOMLoader.h"
#include "soapScanServiceBindingProxy.h"

#include <exception>
#include <memory>
#include <new>

using scanclient::certificateProblem;
using scanclient::CertificateProblem;
using scanclient::Log;
using scanclient::switchProtocolFlag;

namespace {

// HandleExceptionFailure's answer when the job is to be sent once more.
constexpr int kResubmit = 28;

// Refusals of the token, the ticket or a template: the default template is
// put back in place.
bool RestoresDefaultTemplate(int status) {
    return status == SOAP_TYPE_scnsvc__IncorrectJobToken || status == SOAP_TYPE_scnsvc__JobTicketInvalidXML ||
           status == SOAP_TYPE_scnsvc__JobTicketValidationFailed || status == SOAP_TYPE_scnsvc__NoSuchJobTemplate ||
           status == SOAP_TYPE_scnsvc__InvalidTemplate;
}

// Devices have been seen to answer these when they made no job.
bool IsMissingJobId(const std::string& id) { return id.empty() || id == "(null)" || id == "null" || id == " "; }

void Notify(const QRL_FP_CALLBACK* callback, NotificationType type) {
    ScanBaseClient::SendNotification(callback, type, QRL_NOTIF_PRIORITY_STANDARD, "");
}

}  // namespace

long CScanSoapClient::Scan(KelvoScanUIData& settings, QRL_FP_CALLBACK* callback, const std::wstring& folder) {
    m_scanUIData = settings;
    m_xferReadySent = false;
    if (callback == nullptr || (callback->function == nullptr && callback->context == nullptr)) {
        Log(L"Error from ScanV2TicketCallback....Callback is not valid. Bailing out of scan....");
        return 1;
    }
    // Without a job folder the pages have nowhere to go: the device would
    // scan a job that the client abandons at its first page.
    if (m_settingsFolder.empty() || folder.empty()) {
        Log(L"Error....No job folder, the scan job is not sent.");
        Notify(callback, QRL_NOTIFY_FAILURE_AND_DSCLOSE);
        return 1;
    }

    try {
        std::string token = scanclient::JobToken();
        XmlDOMLoader loader;
        loader.GetXMLTicketAsString(m_scanUIData.presetName, m_ticketXml, folder);

        unsigned soapError = 0;
        // A refused certificate is no transport that cannot connect: the job
        // ends there, told why, and goes nowhere over plain http (after the
        // switch from http it is the second submission's certificate).
        auto certificateRefused = [&] {
            if (certificateProblem == CertificateProblem::None) return false;
            scanclient::ReportCertificateRefused(callback, certificateProblem, m_errorDictionary.get(), m_usingOwnUI);
            Notify(callback, QRL_NOTIFY_FAILURE_AND_DSCLOSE);
            return true;
        };
        int result = SubmitScanV2WithXMLTicket(m_scanUIData.presetName, &token, soapError, 0, folder);
        if (certificateRefused()) return 1;
        if (soapError != 0 && HandleExceptionFailure(soapError) == kResubmit)
            result = SubmitScanV2WithXMLTicket(m_scanUIData.presetName, &token, soapError, 0, folder);
        if (certificateRefused()) return 1;

        int reported = 0;
        if (switchProtocolFlag)
            reported = scanclient::ReportSoapError(callback, static_cast<int>(soapError), m_errorDictionary.get(),
                                                   m_usingOwnUI);
        if (result != 0 || reported != 0) {
            Notify(callback, QRL_NOTIFY_FAILURE_AND_DSCLOSE);
            return 1;
        }

        m_pThreadParam = new ImageThreadParam{this, callback};
    } catch (...) {
        Log(L"Exception::ScanV2TicketCallback");
        Notify(callback, QRL_NOTIFY_FAILURE_AND_DSCLOSE);
        return 1;
    }

    try {
        // The handle is in m_hImageThread before the thread runs: a job that
        // ends at once still closes its own handle, not a stale one.
        if (platform::BeginThread(GetImageV2ThreadProc, m_pThreadParam, &m_hImageThread)) return 0;
        Log(L"failed _beginthreadex in ScanV2TicketCallback");
    } catch (...) {
        Log(L"caught Exception");
    }
    DWORD error = platform::GetLastError();
    delete m_pThreadParam;  // no thread will free it
    m_pThreadParam = nullptr;
    Notify(callback, QRL_NOTIFY_FAILURE_AND_DSCLOSE);
    return HRESULT_FROM_WIN32(error);
}

int CScanSoapClient::SubmitScanV2WithXMLTicket(const std::wstring& /*presetName*/, std::string* token,
                                               unsigned& soapError, int mappingFlag, const std::wstring& folder) {
    int result = -1;
    soapError = 0;
    switchProtocolFlag = 0;
    certificateProblem = CertificateProblem::None;
    Log(L"Sending Kelvo Scanning InitiateScanJobWithXMLTicket...\n");

    std::unique_ptr<_scnsvc__InitiateScanWithTicketRequest> request(new (std::nothrow)
                                                                        _scnsvc__InitiateScanWithTicketRequest());
    std::unique_ptr<scnsvc__InitiateScanResponseType> response(new (std::nothrow) scnsvc__InitiateScanResponseType());
    std::unique_ptr<ScanServiceBindingProxy> proxy(CreateSoapSocket());
    if (!request || !response || !proxy) return -1;

    proxy->soap_endpoint = m_serviceEndpoint.c_str();
    if (m_ticketXml.empty()) return -1;
    if (m_serviceEndpoint.size() >= scanclient::kEndpointBufferSize) {
        Log(L"Error....Service endpoint too long for the request.");
        return -1;
    }

    request->ScanJobTicketXmlDocument = &m_ticketXml;
    request->Token = token;
    scanclient::LogRequest(L"InitiateScanJob", m_serviceEndpoint);
    int callResult = proxy->InitiateScanJob(request.get(), *response);
    request->ScanJobTicketXmlDocument = nullptr;  // not the request's to own
    request->Token = nullptr;

    if (callResult == SOAP_OK) {
        m_jobId = response->JobID;
        if (IsMissingJobId(m_jobId)) {
            Log(L"JobId is empty in ScanSoapClient, hence driver UI will be closed once we show Unknow error to "
                L"user\n");
            result = -1;
        } else {
            if (!m_settingsFolder.empty()) {
                // Without a folder there is no job folder: "\" alone would
                // put the images into the root of the drive.
                m_jobFolder = folder.empty() ? std::wstring() : folder + platform::kPathSeparatorW;
                if (m_jobFolder.empty() || !platform::CreateDirectoryOne(m_jobFolder))
                    Log(L"Error....Creating directory per job session failed.");
                result = 0;
            }
            Log(L"...success.\n");
        }
    } else {
        bool deviceAlert = false;
        SOAP_ENV__Fault* fault = scanclient::DeviceFault(proxy.get(), callResult);
        result = scanclient::MapSoapFaultToStatus(nullptr, fault, mappingFlag, &deviceAlert, m_errorDictionary.get(),
                                                  m_usingOwnUI);
        if (callResult == SOAP_SSL_ERROR) certificateProblem = scanclient::CertificateProblemOfLastConnect();
        if (certificateProblem != CertificateProblem::None)
            Log(L"Error....The scanner's certificate could not be verified.");
        else if (fault == nullptr && scanclient::IsTransportError(callResult))
            switchProtocolFlag = 1;
        else if (deviceAlert)
            ShowErrorMessageFromDevice(platform::WidenByChar(m_deviceBaseUrl).c_str());
        Log(L"  ...received error.\n");
        Log(L"Received fault from Kelvo Scanning InitiateScan:\n");
        SoapLogger::WriteSoapFault(proxy.get());
        if (RestoresDefaultTemplate(result)) CreateDefXML();
    }
    soapError = static_cast<unsigned>(callResult);
    return result;
}

int CScanSoapClient::HandleExceptionFailure(unsigned soapError) {
    if (!scanclient::IsTransportError(static_cast<int>(soapError))) return -1;
    Log(L"Switching to different protocol.");
    size_t colon = m_deviceBaseUrl.find(':');
    if (colon == std::string::npos) return -1;
    std::string scheme = m_deviceBaseUrl.substr(0, colon);
    if (scheme == "https") {
        std::string http = "http";
        UpdateProtocol(colon, http);
        Log(L"Resetting InitiateScan with http");
    } else if (scheme == "http") {
        std::string https = "https";
        UpdateProtocol(colon, https);
        Log(L"Resetting InitiateScan with  https");
    }
    return kResubmit;
}

int CScanSoapClient::UpdateProtocol(size_t position, std::string& scheme) {
    m_deviceBaseUrl = scheme + m_deviceBaseUrl.substr(position);
    m_serviceEndpoint = scheme + m_serviceEndpoint.substr(position);
    return 0;
}
