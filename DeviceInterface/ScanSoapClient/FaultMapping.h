// Turning failed requests into job statuses and telling the user and the
// host: the fault mapping, the error categories and their report.
#pragma once

#include "ScanNotification.h"

#include <string>

struct SOAP_ENV__Fault;
struct soap;
class CErrorCodeDictionary;

namespace scanclient {

// Transport-class gSOAP errors: the ones an http/https switch may cure.
bool IsTransportError(int soapError);

// The fault the device sent for a failed call, or NULL. For a connection
// that failed (refused, TLS, time-out, dropped) the runtime fills a fault
// record of its own, without a subcode: that is no fault of the device.
SOAP_ENV__Fault* DeviceFault(struct soap* context, int callResult);

// Category of a gSOAP error number for the report; NULL when it has none.
struct ErrorCategory {
    const wchar_t* logText;
    int textPosition;  // dictionary position of the box text
};
const ErrorCategory* FindErrorCategory(int soapError);

// The job status of a device's fault (17 to 28), 1022 without own interface,
// -1 or a detail type number when the fault names no known fault. Sets
// *deviceAlert when the caller should show the device's alerts. Throws
// std::out_of_range for a subcode shorter than three characters.
int MapSoapFaultToStatus(const QRL_FP_CALLBACK* callback, SOAP_ENV__Fault* fault, int mappingFlag, bool* deviceAlert,
                         CErrorCodeDictionary* dictionary, int usingOwnUI);

// Text for the box of an error without a category (a bad attachment, no
// memory, ...): every failure the user is told of says what happened.
int UncategorisedErrorText(int soapError);

// Reports a failure by its error category; 1 when it had one, 0 when not,
// 1022 without own interface. Always ends with 1011. An error without a
// category but for 0 still gets a box that says what happened. With
// `deviceReached` (image requests of an accepted job) a connection that
// failed is told as lost, not as a scanner that could not be reached.
int ReportSoapError(const QRL_FP_CALLBACK* callback, int soapError, CErrorCodeDictionary* dictionary, int usingOwnUI,
                    bool deviceReached = false);

// True for a fault that the mapping takes for DeviceBusy.
bool IsDeviceBusyFault(const SOAP_ENV__Fault* fault);

// A page that could not be written into the job folder: with the own
// interface 1020 and a box naming the folder and the system's reason. The
// job then ends with 1002 (not 1011: the scanner is not at fault).
void ReportPageNotSaved(const QRL_FP_CALLBACK* callback, const std::wstring& folder, unsigned long systemError,
                        CErrorCodeDictionary* dictionary, int usingOwnUI);

// Why a device's certificate was refused; None when it was not (or the
// failure was no certificate's).
enum class CertificateProblem { None, Expired, OtherName, NotTrusted };

// A certificate that failed verification ends the job start: with the own
// interface 1020 and a box saying why, then 1011 (the caller sends 1021).
void ReportCertificateRefused(const QRL_FP_CALLBACK* callback, CertificateProblem problem,
                              CErrorCodeDictionary* dictionary, int usingOwnUI);

}  // namespace scanclient
