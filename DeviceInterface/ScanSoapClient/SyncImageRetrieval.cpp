// The synchronous variants of a job: submission and image requests on the
// calling thread. Nothing in the system calls them; they are exported.
#include "ScanSoapClient.h"

#include "ClientLog.h"
#include "ClientSettings.h"
#include "ClientTunables.h"
#include "ErrorCodeDictionary.h"
#include "FaultMapping.h"
#include "ImageFiles.h"
#include "ProxySettings.h"
#include "SoapLogger.h"
#include "StreamedAttachments.h"
#include "Sockets.h"
#include "Threads.h"
#include "TlsSettings.h"
#include "soapScanServiceBindingProxy.h"

#include <memory>
#include <new>

using namespace scanclient;

namespace {

// Results of the synchronous image request.
constexpr int kSyncWritten = 0;
// Shared by several failures: no memory for the exchange, an endpoint that is too long, no job
// folder or file path, a file that was not written. For GetImageV2 it also stands for a reply
// without image data.
constexpr int kSyncNoImage = -1;
constexpr int kSyncNoMoreImages = -2;
constexpr int kSyncNoReadyImages = -3;
constexpr int kSyncUnknownStatus = -4;
constexpr int kSyncNullImageThreaded = -5;

// Compared with a zero-based count, so the third request of the job is the first to carry the
// substitute token.
constexpr int kSubstituteTokenFromRequest = 2;

// Log texts of the two synchronous requests, which differ in their blanks.
struct SyncLogTexts {
    const wchar_t* receivedError;
    const wchar_t* gotImage;
    const wchar_t* nullImage;
    const wchar_t* noMoreImages;
    const wchar_t* noReadyImages;
    // Returned for a FileReturned reply without an image: -1 through GetImageV2, where it looks
    // like the other failures, and -5 through GetImageV2Threaded, where it can be told apart.
    int nullImageStatus;
};

const SyncLogTexts kGetImageV2Texts{L"  ...received error.\n",
                                    L" Got Image..",
                                    L" Received NULL image data!",
                                    L"  Got ImageStatus of... NoMoreImagesForJob\n",
                                    L"  Got ImageStatus of... NoReadyImages\n",
                                    kSyncNoImage};
const SyncLogTexts kThreadedTexts{L"...received error.\n",
                                  L"Got Image..",
                                  L"Received NULL image data!",
                                  L"Got ImageStatus of... NoMoreImagesForJob\n",
                                  L"Got ImageStatus of... NoReadyImages\n",
                                  kSyncNullImageThreaded};

}  // namespace

int CScanSoapClient::ScanV2Ticket(const std::wstring& presetName, std::string& ticketXml,
                                  std::vector<std::wstring>& files) {
    try {
        std::string token = JobToken();
        m_ticketXml = ticketXml;

        unsigned soapError = 0;
        int result = SubmitScanV2WithXMLTicket(presetName, &token, soapError, 1, std::wstring());
        for (int tries = 1; result != 0 && tries < MAX_TRIES; ++tries) {
            if (result == SOAP_TYPE_scnsvc__DeviceBusy) platform::Sleep(kBusyResubmitWaitMs);
            result = SubmitScanV2WithXMLTicket(presetName, &token, soapError, 1, std::wstring());
        }
        if (result != 0) return result;

        for (int counter = 0;; ++counter) {
            if (m_simulateTokenFault && counter == kSubstituteTokenFromRequest) token = SubstituteJobToken();
            int status = GetImageV2(&token, files);
            if (status == kSyncWritten) continue;
            // As on the image thread: a device without a page, or busy, is
            // asked again after a pause, not hundreds of times a second.
            if (status == kSyncNoReadyImages || status == SOAP_TYPE_scnsvc__DeviceBusy) {
                platform::Sleep(status == kSyncNoReadyImages ? kNoReadyImagesWaitMs : kBusyOrReconnectWaitMs);
                continue;
            }
            if (status == kSyncNoMoreImages) return counter == 0 ? kSyncNoMoreImages : 0;
            if (status == SOAP_TYPE_scnsvc__ScannerJammed) return 0;
            return status;  // the job ended on something else: say what
        }
    } catch (const std::exception& e) {
        // A fault the mapping could not read must not leave the caller's thread.
        std::unique_ptr<wchar_t[]> text(ConvertMBCSToWCS(e.what()));
        Log(L"%s", text.get());
        return -1;
    }
}

namespace {

// One exchange for the synchronous requests: proxy, request and response
// live only for the call. Fills `path` with the written file.
int SyncGetImage(CErrorCodeDictionary* dictionary, const std::string& endpoint, const std::string& jobId,
                 const std::wstring& jobFolder, std::string* token, const SyncLogTexts& texts, std::wstring& path) {
    platform::UseWindowsSocketSemantics();
    std::unique_ptr<ScanServiceBindingProxy> proxy(new (std::nothrow) ScanServiceBindingProxy());
    std::unique_ptr<_scnsvc__GetImageFileRequest> request(new (std::nothrow) _scnsvc__GetImageFileRequest());
    std::unique_ptr<_scnsvc__GetImageFileResponse> response(new (std::nothrow) _scnsvc__GetImageFileResponse());
    if (!proxy || !request || !response || endpoint.size() >= kEndpointBufferSize) return kSyncNoImage;

    LimitReplySize(proxy.get());
    PrepareTls(proxy.get());
    proxy->soap_endpoint = endpoint.c_str();
    request->JobID = jobId;
    request->Token = token;
    proxy->imode = kImageInputMode | SOAP_C_UTFSTRING;  // names read whole, as UTF-8
    StreamedAttachments attachments(proxy.get(), jobFolder);
    int callResult = proxy->GetImageFile(nullptr, nullptr, request.get(), *response);
    request->Token = nullptr;

    if (callResult != SOAP_OK) {
        ReportSoapError(nullptr, callResult, dictionary, 1);
        bool deviceAlert = false;
        int status =
            MapSoapFaultToStatus(nullptr, DeviceFault(proxy.get(), callResult), 1, &deviceAlert, dictionary, 1);
        Log(texts.receivedError);
        Log(L"Received fault from Kelvo Scanning GetImage:\n");
        SoapLogger::WriteSoapFault(proxy.get());
        return status;
    }
    switch (StatusOf(*response)) {
    case ReplyStatus::FileReturned: {
        if (response->Image == nullptr) {
            Log(texts.nullImage);
            return texts.nullImageStatus;
        }
        if (jobFolder.empty()) return kSyncNoImage;
        path = ImagePath(jobFolder, *response->Image);
        Log(texts.gotImage);
        PageWriteFailure failure;
        if (!StoreImage(attachments, *response->Image, path, failure)) {
            Log(L"Error: Image file could not be written");
            return kSyncNoImage;
        }
        return kSyncWritten;
    }
    case ReplyStatus::NoMoreImages:
        Log(texts.noMoreImages);
        return kSyncNoMoreImages;
    case ReplyStatus::NoReadyImages:
        Log(texts.noReadyImages);
        return kSyncNoReadyImages;
    case ReplyStatus::Unknown:
        break;
    }
    Log(L"Error: Received unknown file status");
    return kSyncUnknownStatus;
}

}  // namespace

int CScanSoapClient::GetImageV2(std::string* token, std::vector<std::wstring>& files) {
    std::wstring path;
    int status =
        SyncGetImage(m_errorDictionary.get(), m_serviceEndpoint, m_jobId, m_jobFolder, token, kGetImageV2Texts, path);
    if (status == kSyncWritten) files.push_back(path);
    return status;
}

int CScanSoapClient::GetImageV2Threaded(std::string* token, std::wstring& lastPath, QRL_FP_CALLBACK* /*callback*/) {
    std::wstring path;
    int status =
        SyncGetImage(m_errorDictionary.get(), m_serviceEndpoint, m_jobId, m_jobFolder, token, kThreadedTexts, path);
    if (status == kSyncWritten) lastPath = std::move(path);
    return status;
}
