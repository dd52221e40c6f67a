// The image-retrieval thread of a job: GetImageFile again and again, each
// file written into the job folder and announced, until the job ends.
#include "ScanSoapClient.h"

#include "ClientLog.h"
#include "ClientSettings.h"
#include "ClientTunables.h"
#include "ErrorCodeDictionary.h"
#include "FaultMapping.h"
#include "ImageFiles.h"
#include "ImageStatus.h"
#include "PageFile.h"
#include "Paths.h"
#include "SoapLogger.h"
#include "StreamedAttachments.h"
#include "TextConversion.h"
#include "Threads.h"
#include "TlsSettings.h"
#include "soapScanServiceBindingProxy.h"

#include <memory>
#include <new>

using namespace scanclient;

namespace {

// From this request on, a token-fault simulation sends the substitute token.
constexpr int kSubstituteTokenFromRequest = 2;

// State of the job on this image thread (one job per thread), kept beside
// the client's members, which other modules lay out.
struct ThreadJobState {
    // The last reply was DeviceBusy: the user has been told and the fault
    // logged once for this run of busy replies.
    bool inBusyRun = false;
    // The image requests' address has been logged for this job.
    bool requestLogged = false;
};
thread_local ThreadJobState t_job;

void Notify(const QRL_FP_CALLBACK* callback, NotificationType type, const std::string& text = "") {
    ScanBaseClient::SendNotification(callback, type, QRL_NOTIF_PRIORITY_STANDARD, text);
}

bool EndsWithDone(int status) {
    return status == QRL_IMG_NOMOREIMAGES || status == QRL_IMG_NULLIMAGE || status == QRL_IMG_UNKNOWNSTATUS ||
           status == SOAP_TYPE_scnsvc__NoSuchJob || status == kStatusNoOwnUI;
}

bool EndsWithCloseRequest(int status) {
    return (status >= SOAP_TYPE_scnsvc__OperationNotAllowedForRemoteClients &&
            status <= SOAP_TYPE_scnsvc__InvalidStateException) ||
           status == SOAP_TYPE_scnsvc__NoSuchJobTemplate || status == SOAP_TYPE_scnsvc__InvalidTemplate ||
           status == SOAP_TYPE_scnsvc__JobCancelled || status == SOAP_TYPE_scnsvc__InternalServerError;
}

}  // namespace

unsigned CScanSoapClient::GetImageV2ThreadProc(void* parameter) {
    auto* param = static_cast<ImageThreadParam*>(parameter);
    if (param == nullptr || param->client == nullptr || param->callback == nullptr ||
        (param->callback->function == nullptr && param->callback->context == nullptr))
        return 1;
    CScanSoapClient* client = param->client;
    QRL_FP_CALLBACK* callback = param->callback;  // the block itself goes at the end of the job

    std::unique_ptr<ScanServiceBindingProxy> proxy(client->CreateSoapSocket());
    std::unique_ptr<_scnsvc__GetImageFileRequest> request(new (std::nothrow) _scnsvc__GetImageFileRequest());
    std::unique_ptr<_scnsvc__GetImageFileResponse> response(new (std::nothrow) _scnsvc__GetImageFileResponse());

    // Without a notification the host would wait for this job for ever, and
    // without a box the user would not know why it ended: the report ends
    // with 1011 and tells what happened (no memory for the request objects).
    auto endEarly = [&](const wchar_t* why, int soapError) -> unsigned {
        Log(why);
        ReportSoapError(callback, soapError, client->m_errorDictionary.get(), client->m_usingOwnUI, true);
        client->ShutDownImageV2Thread();
        return 1;
    };
    if (!proxy || !request || !response)
        return endEarly(L"Error: image thread could not create its request objects", SOAP_EOM);

    std::string token = JobToken();
    std::wstring lastPath;
    bool reconnected = false;
    t_job = ThreadJobState{};
    for (int counter = 0;; ++counter) {
        if (client->m_simulateTokenFault && counter == kSubstituteTokenFromRequest) token = SubstituteJobToken();
        int soapError = 0;
        int status = client->GetImageV2ThreadedEx(&token, lastPath, proxy.get(), request.get(), response.get(),
                                                  soapError, callback);
        t_job.inBusyRun = status == SOAP_TYPE_scnsvc__DeviceBusy;
        if (status == QRL_IMG_FILERETURNED) {
            if (!client->m_xferReadySent) {
                Notify(callback, QRL_NOTIFY_XFERREADY);
                client->m_xferReadySent = true;
                Log(L"Sending XFERREADY Notification to DS ...\n");
            }
            std::string narrowPath;
            if (!platform::WideToNarrow(lastPath, narrowPath))
                return endEarly(L"Error: image path cannot be converted", SOAP_OK);
            Notify(callback, QRL_NOTIFY_IMAGEREADY, narrowPath);
            reconnected = false;
        } else if (EndsWithDone(status)) {
            Notify(callback, QRL_NOTIFY_XFERDONE);
            Log(L"Sending XFERDONE Notification to DS ...\n");
            break;
        } else if (status == QRL_IMG_NOREADYIMAGES) {
            platform::Sleep(kNoReadyImagesWaitMs);
            reconnected = false;
            Log(L"Entered QRL_IMG_NOREADYIMAGES...\n");
        } else if (status == SOAP_TYPE_scnsvc__ScannerJammed) {
            Notify(callback, QRL_NOTIFY_SCANNERJAM_RETRY);
            proxy.reset(client->CreateSoapSocket());
            if (!proxy) return endEarly(L"Error: image thread could not reconnect after a scanner jam", SOAP_EOM);
            reconnected = true;
            platform::Sleep(kBusyOrReconnectWaitMs);
        } else if (EndsWithCloseRequest(status) || status == kStatusPageNotSaved) {
            Notify(callback, QRL_NOTIFY_CLOSEDSREQ);
            break;
        } else if (status == SOAP_TYPE_scnsvc__DeviceBusy) {
            // The device decides when the job ends; it is only asked less often.
            platform::Sleep(kBusyOrReconnectWaitMs);
            if (reconnected) Log(L"Scanner Jammed State: Entered SOAP_TYPE_scnsvc__DeviceBusy...\n");
        } else if (soapError == SOAP_SSL_ERROR && CertificateProblemOfLastConnect() != CertificateProblem::None) {
            // A certificate refused on a new connection of the job: said as
            // such, as at the job's start.
            ReportCertificateRefused(callback, CertificateProblemOfLastConnect(), client->m_errorDictionary.get(),
                                     client->m_usingOwnUI);
            break;
        } else {
            // The job was accepted: a connection that fails now was lost.
            ReportSoapError(callback, soapError, client->m_errorDictionary.get(), client->m_usingOwnUI, true);
            break;
        }
    }
    client->ShutDownImageV2Thread();
    return 0;
}

int CScanSoapClient::GetImageV2ThreadedEx(std::string* token, std::wstring& lastPath, void* proxyObject,
                                          void* requestObject, void* responseObject, int& soapError,
                                          QRL_FP_CALLBACK* callback) {
    Log(L"Sending Kelvo Scanning GetImageFile...\n");
    auto* proxy = static_cast<ScanServiceBindingProxy*>(proxyObject);
    auto* request = static_cast<_scnsvc__GetImageFileRequest*>(requestObject);
    auto* response = static_cast<_scnsvc__GetImageFileResponse*>(responseObject);
    if (!proxy || !request || !response) return -1;

    int status = -1;
    int callResult = 0;
    try {
        if (m_serviceEndpoint.size() >= kEndpointBufferSize) {
            Log(L"Error....Service endpoint too long for the request.");
            soapError = 0;
            return -1;
        }
        proxy->soap_endpoint = m_serviceEndpoint.c_str();
        request->JobID = m_jobId;
        request->Token = token;
        // Names are read whole, as UTF-8, not cut to one byte a character.
        proxy->imode = kImageInputMode | SOAP_C_UTFSTRING;
        StreamedAttachments attachments(proxy, m_jobFolder);
        if (!t_job.requestLogged) {
            t_job.requestLogged = true;
            LogRequest(L"GetImageFile", m_serviceEndpoint);
        }
        callResult = proxy->GetImageFile(request, *response);

        SOAP_ENV__Fault* fault = callResult != SOAP_OK ? DeviceFault(proxy, callResult) : nullptr;
        if (callResult != SOAP_OK && t_job.inBusyRun && IsDeviceBusyFault(fault)) {
            // Still busy: told once for the run, and asked again after the wait.
            Log(L"...device still busy.\n");
            status = SOAP_TYPE_scnsvc__DeviceBusy;
        } else if (callResult != SOAP_OK) {
            bool deviceAlert = false;
            status = MapSoapFaultToStatus(callback, fault, 1, &deviceAlert, m_errorDictionary.get(), m_usingOwnUI);
            if (deviceAlert) ShowErrorMessageFromDevice(platform::WidenByChar(m_deviceBaseUrl).c_str());
            Log(L"...received error.\n");
            Log(L"Received fault from Kelvo Scanning GetImage:\n");
            SoapLogger::WriteSoapFault(proxy);
        } else {
            switch (StatusOf(*response)) {
            case ReplyStatus::FileReturned:
                if (response->Image == nullptr) {
                    Log(L"Received NULL image data!");
                    status = QRL_IMG_NULLIMAGE;
                } else if (m_jobFolder.empty()) {
                    status = -1;
                } else {
                    std::wstring path = ImagePath(m_jobFolder, *response->Image);
                    Log(L"Got Image..");
                    // A page that did not reach the disk is not announced:
                    // the host would go looking for a file that is not there.
                    PageWriteFailure failure;
                    if (!StoreImage(attachments, *response->Image, path, failure)) {
                        Log(L"Error: Image file could not be written");
                        ReportPageNotSaved(callback, m_jobFolder, failure.error, m_errorDictionary.get(), m_usingOwnUI);
                        status = kStatusPageNotSaved;
                        break;
                    }
                    lastPath = std::move(path);
                    status = QRL_IMG_FILERETURNED;
                }
                break;
            case ReplyStatus::NoMoreImages:
                Log(L"Got ImageStatus of... NoMoreImagesForJob\n");
                status = QRL_IMG_NOMOREIMAGES;
                break;
            case ReplyStatus::NoReadyImages:
                Log(L"Got ImageStatus of... NoReadyImages\n");
                status = QRL_IMG_NOREADYIMAGES;
                break;
            case ReplyStatus::Unknown:
                Log(L"Error: Received unknown file status");
                status = QRL_IMG_UNKNOWNSTATUS;
                break;
            }
        }
        if (proxy->soap_fault_detail() != nullptr) {
            std::unique_ptr<wchar_t[]> reason(ConvertMBCSToWCS(proxy->soap_fault_string()));
            Log(L"%s", reason.get());
        }
    } catch (const std::exception& e) {
        std::unique_ptr<wchar_t[]> text(ConvertMBCSToWCS(e.what()));
        Log(L"%s", text.get());
    }
    request->Token = nullptr;  // the caller's text
    // The file is written and the fault read: free what the reply left in the
    // context, or every page of the job would stay in memory until its end.
    proxy->destroy();
    response->soap_default(proxy);
    soapError = callResult;
    return status;
}

bool CScanSoapClient::WriteDataToFile(const wchar_t* path, const char* data, int length) {
    if (path == nullptr) return false;
    try {
        std::wstring written = path;
        PageWriteFailure failure;
        return WritePageFile(written, data, length > 0 ? static_cast<size_t>(length) : 0, failure);
    } catch (const std::exception& e) {
        std::unique_ptr<wchar_t[]> text(ConvertMBCSToWCS(e.what()));
        Log(L"%s", text.get());
        return false;
    }
}

long CScanSoapClient::ShutDownImageV2Thread() {
    delete m_pThreadParam;
    m_pThreadParam = nullptr;
    if (m_hImageThread != nullptr) {
        platform::CloseHandle(m_hImageThread);
        m_hImageThread = nullptr;
    }
    return 0;
}
