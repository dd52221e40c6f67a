// Shared helpers of the proxy tests: standard requests, the three response
// objects, and one call of an operation against a loopback endpoint.
#pragma once

#include <string>

#include "soapScanServiceBindingProxy.h"

namespace bindingtest {

enum class Op { GetInterfaceVersion, InitiateScanJob, GetImageFile };

const char* OpName(Op op);

// The path the scan client appends to the device's base address.
constexpr const char* kServicePath = "/webservices/ScanService/2";

struct Responses {
    scnsvc__GetInterfaceVersionResponseType version;
    scnsvc__InitiateScanResponseType ticket;
    _scnsvc__GetImageFileResponse image;
};

// Calls op in its full form with endpoint and no action; sets MTOM input for
// GetImageFile and GetInterfaceVersion the way the scan client does.
int Call(ScanServiceBindingProxy& proxy, Op op, const std::string& endpoint, Responses& responses);

}  // namespace bindingtest
