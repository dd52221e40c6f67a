// Fault mapping and error reporting: a device's SOAP fault becomes a job
// status by its subcode; a gSOAP error number is reported by its category.
#include "FaultMapping.h"

#include "ClientLog.h"
#include "ErrorCodeDictionary.h"
#include "FileSystem.h"
#include "ImageStatus.h"
#include "LibraryState.h"
#include "MessageBox.h"
#include "ScanSoapClient.h"
#include "soapH.h"

#include <string>

namespace scanclient {
namespace {

// Dictionary positions of captions and texts. Captions are short titles:
// the sentence goes into the text, where the title bar does not cut it.
constexpr int kTextUnknownError = 0;
constexpr int kTextConnectionLost = 3;
constexpr int kTextNoMemory = 5;
constexpr int kTextScannerJam = 6;
constexpr int kTextBadCompression = 7;
constexpr int kCaptionFault = 8;
constexpr int kCaptionCategory = kCaptionFault;
constexpr int kTextBadAttachment = 10;
constexpr int kCaptionScannerJam = 11;
constexpr int kTextPageNotSaved = 26;
constexpr int kTextCertificateExpired = 29;
constexpr int kTextCertificateOtherName = 30;
constexpr int kTextCertificateNotTrusted = 31;
// Negative because 0 is a valid dictionary position.
constexpr int kNoBox = -1;

// A subcode is read as a QName; its first three characters are taken to be
// a namespace prefix and dropped before the names are looked for.
constexpr size_t kSubcodePrefixLength = 3;

// What one fault name leads to. When askRetry is set, the box's answer decides and the status,
// boxText and deviceAlert of the row are not read.
struct FaultRule {
    const char* name;
    // Not unique: InvalidURL and FailToProcessRequest both report the status of
    // InternalServerError.
    int status;
    int boxText;       // dictionary position of the box text, or kNoBox
    bool deviceAlert;  // the caller shows the device's alerts
    bool askRetry;     // the Retry/Cancel box decides the status
};

// Tested in this order; the first name found anywhere in the subcode wins,
// so NoSuchJobTemplate must come before NoSuchJob.
const FaultRule kFaultRules[] = {
    {"DeviceBusy", SOAP_TYPE_scnsvc__DeviceBusy, kNoBox, true, false},
    {"IncorrectJobToken", SOAP_TYPE_scnsvc__IncorrectJobToken, 1, false, false},
    {"InternalServerError", SOAP_TYPE_scnsvc__InternalServerError, kNoBox, true, false},
    {"InvalidStateException", SOAP_TYPE_scnsvc__InvalidStateException, 18, false, false},
    {"InvalidTemplate", SOAP_TYPE_scnsvc__InvalidTemplate, 17, false, false},
    {"JobCancelled", SOAP_TYPE_scnsvc__JobCancelled, kNoBox, true, false},
    {"JobTicketInvalidXML", SOAP_TYPE_scnsvc__JobTicketInvalidXML, 16, false, false},
    {"JobTicketValidationFailed", SOAP_TYPE_scnsvc__JobTicketValidationFailed, 19, false, false},
    {"NoSuchJobTemplate", SOAP_TYPE_scnsvc__NoSuchJobTemplate, 21, false, false},
    {"NoSuchJob", SOAP_TYPE_scnsvc__NoSuchJob, 20, false, false},
    {"OperationNotAllowedForRemoteClients", SOAP_TYPE_scnsvc__OperationNotAllowedForRemoteClients, 22, false, false},
    {"ScannerJammed", SOAP_TYPE_scnsvc__JobCancelled, kNoBox, false, true},
    {"InvalidURL", SOAP_TYPE_scnsvc__InternalServerError, kNoBox, true, false},
    {"FailToProcessRequest", SOAP_TYPE_scnsvc__InternalServerError, kNoBox, true, false},
};

// FindErrorCategory hands out the addresses of these five objects. They live as long as the
// library, so callers neither copy nor free them.
const ErrorCategory kXmlCategory{L"Error :: soap xml error....", 15};
const ErrorCategory kSoapCategory{L"Error :: soap soap error....", 12};
const ErrorCategory kTcpCategory{L"Error :: soap tcp error....", 23};
const ErrorCategory kSslCategory{L"Error :: soap ssl error....", 13};
const ErrorCategory kHttpCategory{L"Error :: soap http error....", 14};

// Both ends are included.
bool InRange(int value, int low, int high) { return value >= low && value <= high; }

void ShowBox(CErrorCodeDictionary* dictionary, int textPosition, int captionPosition, const std::wstring& more = L"") {
    const std::vector<std::wstring>& texts = dictionary->m_exceptionStrings;
    platform::ShowMessageBox(texts[textPosition] + more, texts[captionPosition], MB_OK | MB_TOPMOST);
}

bool IsConnectionError(int soapError) { return soapError == -1 || soapError == SOAP_TCP_ERROR; }

// The fault table's statuses: a detail of another type is no status of a
// fault, and must not pass for one of the image statuses (3 is "no more
// images").
bool IsFaultStatus(int status) {
    return status >= SOAP_TYPE_scnsvc__OperationNotAllowedForRemoteClients &&
           status <= SOAP_TYPE_scnsvc__InternalServerError;
}

int AskAboutScannerJam(CErrorCodeDictionary* dictionary) {
    if (!dictionary) return SOAP_TYPE_scnsvc__JobCancelled;
    const std::vector<std::wstring>& texts = dictionary->m_exceptionStrings;
    int answer =
        platform::ShowMessageBox(texts[kTextScannerJam], texts[kCaptionScannerJam], MB_RETRYCANCEL | MB_TOPMOST);
    return answer == IDRETRY ? SOAP_TYPE_scnsvc__ScannerJammed : SOAP_TYPE_scnsvc__JobCancelled;
}

}  // namespace

bool IsTransportError(int soapError) {
    return soapError == -1 || InRange(soapError, 14, 19) || soapError == 28 || soapError == 29 || soapError == 30 ||
           InRange(soapError, 100, 599);
}

SOAP_ENV__Fault* DeviceFault(struct soap* context, int callResult) {
    if (context == nullptr) return nullptr;
    const bool connectionFailed =
        callResult == SOAP_EOF || callResult == SOAP_TCP_ERROR || callResult == SOAP_SSL_ERROR;
    return connectionFailed ? nullptr : context->fault;
}

const ErrorCategory* FindErrorCategory(int e) {
    if (InRange(e, 3, 7) || e == 9 || InRange(e, 23, 26) || InRange(e, 42, 46) || e == 48 || InRange(e, 50, 53))
        return &kXmlCategory;
    if (e == 1 || e == 2 || e == 8 || e == 12 || e == 13 || e == 39 || e == 41) return &kSoapCategory;
    if (e == -1 || e == 28) return &kTcpCategory;
    if (e == 30) return &kSslCategory;
    if (InRange(e, 14, 19) || e == 29 || InRange(e, 100, 599)) return &kHttpCategory;
    return nullptr;
}

int MapSoapFaultToStatus(const QRL_FP_CALLBACK* callback, SOAP_ENV__Fault* fault, int /*mappingFlag*/,
                         bool* deviceAlert, CErrorCodeDictionary* dictionary, int usingOwnUI) {
    *deviceAlert = false;
    if (fault == nullptr) {
        Log(L"Soap fault structure invalid");
        return -1;
    }
    if (usingOwnUI == 0) {
        ScanBaseClient::SendNotification(callback, QRL_NOTIFY_CONNFAILURE, QRL_NOTIF_PRIORITY_STANDARD, "");
        return kStatusNoOwnUI;
    }
    ScanBaseClient::SendNotification(callback, QRL_NOTIFY_CLOSEPROGRESS, QRL_NOTIF_PRIORITY_STANDARD, "");

    SOAP_ENV__Code* code = fault->SOAP_ENV__Code;
    if (code == nullptr || code->SOAP_ENV__Subcode == nullptr || code->SOAP_ENV__Subcode->SOAP_ENV__Value == nullptr) {
        switchProtocolFlag = 1;
        *deviceAlert = true;
        return -1;
    }
    std::string names = std::string(code->SOAP_ENV__Subcode->SOAP_ENV__Value).substr(kSubcodePrefixLength);

    for (const FaultRule& rule : kFaultRules) {
        if (names.find(rule.name) == std::string::npos) continue;
        if (rule.askRetry) return AskAboutScannerJam(dictionary);
        if (rule.boxText != kNoBox && dictionary) ShowBox(dictionary, rule.boxText, kCaptionFault);
        *deviceAlert = rule.deviceAlert;
        return rule.status;
    }

    switchProtocolFlag = 1;
    *deviceAlert = true;
    int detailType = fault->SOAP_ENV__Detail ? fault->SOAP_ENV__Detail->__type : -1;
    return IsFaultStatus(detailType) ? detailType : -1;
}

bool IsDeviceBusyFault(const SOAP_ENV__Fault* fault) {
    if (fault == nullptr || fault->SOAP_ENV__Code == nullptr || fault->SOAP_ENV__Code->SOAP_ENV__Subcode == nullptr ||
        fault->SOAP_ENV__Code->SOAP_ENV__Subcode->SOAP_ENV__Value == nullptr)
        return false;
    std::string subcode = fault->SOAP_ENV__Code->SOAP_ENV__Subcode->SOAP_ENV__Value;
    // DeviceBusy is the table's first name: found anywhere, it decides.
    return subcode.size() >= kSubcodePrefixLength &&
           subcode.find(kFaultRules[0].name, kSubcodePrefixLength) != std::string::npos;
}

int UncategorisedErrorText(int soapError) {
    if (soapError == SOAP_EOM) return kTextNoMemory;
    if (soapError == SOAP_ZLIB_ERROR) return kTextBadCompression;
    if (InRange(soapError, SOAP_DIME_ERROR, SOAP_MIME_END)) return kTextBadAttachment;
    return kTextUnknownError;
}

void ReportPageNotSaved(const QRL_FP_CALLBACK* callback, const std::wstring& folder, unsigned long systemError,
                        CErrorCodeDictionary* dictionary, int usingOwnUI) {
    Log(L"Error :: the scanned image could not be saved....");
    if (usingOwnUI == 0) return;
    ScanBaseClient::SendNotification(callback, QRL_NOTIFY_CLOSEPROGRESS, QRL_NOTIF_PRIORITY_STANDARD, "");
    if (!dictionary) return;
    std::wstring reason = systemError ? platform::SystemErrorText(systemError) : L"unknown";
    ShowBox(dictionary, kTextPageNotSaved, kCaptionFault, L"\n\nFolder: " + folder + L"\nReason: " + reason);
}

void ReportCertificateRefused(const QRL_FP_CALLBACK* callback, CertificateProblem problem,
                              CErrorCodeDictionary* dictionary, int usingOwnUI) {
    Log(L"Error :: the scanner's certificate could not be verified; the job is not sent over http....");
    if (usingOwnUI != 0) {
        ScanBaseClient::SendNotification(callback, QRL_NOTIFY_CLOSEPROGRESS, QRL_NOTIF_PRIORITY_STANDARD, "");
        int text = problem == CertificateProblem::Expired     ? kTextCertificateExpired
                   : problem == CertificateProblem::OtherName ? kTextCertificateOtherName
                                                              : kTextCertificateNotTrusted;
        if (dictionary) ShowBox(dictionary, text, kCaptionFault);
    }
    ScanBaseClient::SendNotification(callback, QRL_NOTIFY_CONNFAILURE, QRL_NOTIF_PRIORITY_STANDARD, "");
}

int ReportSoapError(const QRL_FP_CALLBACK* callback, int soapError, CErrorCodeDictionary* dictionary, int usingOwnUI,
                    bool deviceReached) {
    if (usingOwnUI == 0) {
        ScanBaseClient::SendNotification(callback, QRL_NOTIFY_CONNFAILURE, QRL_NOTIF_PRIORITY_STANDARD, "");
        return kStatusNoOwnUI;
    }
    ScanBaseClient::SendNotification(callback, QRL_NOTIFY_CLOSEPROGRESS, QRL_NOTIF_PRIORITY_STANDARD, "");
    int result = 0;
    if (const ErrorCategory* category = FindErrorCategory(soapError)) {
        Log(category->logText);
        int text = deviceReached && IsConnectionError(soapError) ? kTextConnectionLost : category->textPosition;
        if (dictionary) ShowBox(dictionary, text, kCaptionCategory);
        result = 1;
    } else if (soapError != SOAP_OK) {
        Log(L"Error :: soap error %d....", soapError);
        if (dictionary)
            ShowBox(dictionary, UncategorisedErrorText(soapError), kCaptionCategory,
                    L" (error " + std::to_wstring(soapError) + L")");
    }
    ScanBaseClient::SendNotification(callback, QRL_NOTIFY_CONNFAILURE, QRL_NOTIF_PRIORITY_STANDARD, "");
    Log(L"Sending CONNFAILURE Notification to DS ...\n");
    return result;
}

}  // namespace scanclient
