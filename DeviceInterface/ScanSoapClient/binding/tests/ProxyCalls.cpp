// Shared helpers of the proxy tests: standard requests and one call of an
// operation against a loopback endpoint.
#include "ProxyCalls.h"

namespace bindingtest {

const char* OpName(Op op) {
    switch (op) {
    case Op::GetInterfaceVersion:
        return "GetInterfaceVersion";
    case Op::InitiateScanJob:
        return "InitiateScanJob";
    case Op::GetImageFile:
        return "GetImageFile";
    }
    // Reached only with a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new Op is not handled.
    return "?";
}

// Returns the proxy's error number, SOAP_OK on success. The requests point to the locals ticket
// and token, which suffices because the call has finished with them on return.
int Call(ScanServiceBindingProxy& proxy, Op op, const std::string& endpoint, Responses& responses) {
    std::string ticket = "<ScanJobTicket/>";
    std::string token = "token-1";
    switch (op) {
    case Op::GetInterfaceVersion: {
        // The flag stays on the proxy afterwards, so a later InitiateScanJob on the same proxy
        // reads with it too.
        soap_set_imode(&proxy, SOAP_ENC_MTOM);
        _scnsvc__GetInterfaceVersionRequest request;
        return proxy.GetInterfaceVersion(endpoint.c_str(), nullptr, &request, responses.version);
    }
    case Op::InitiateScanJob: {
        _scnsvc__InitiateScanWithTicketRequest request;
        request.ScanJobTicketXmlDocument = &ticket;
        request.Token = &token;
        return proxy.InitiateScanJob(endpoint.c_str(), nullptr, &request, responses.ticket);
    }
    case Op::GetImageFile: {
        soap_set_imode(&proxy, SOAP_ENC_MTOM);
        _scnsvc__GetImageFileRequest request;
        request.JobID = "job-0001";
        request.Token = &token;
        return proxy.GetImageFile(endpoint.c_str(), nullptr, &request, responses.image);
    }
    }
    return -1;
}

}  // namespace bindingtest
