// libFuzzer target: feeds arbitrary device replies (HTTP head and body) to
// the proxy's strict readers and fault accessors, as a device could send them.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "InlineBase64.h"
#include "soapScanServiceBindingProxy.h"

namespace {

// Inline image bytes streamed away, as the scan client's image requests read
// them: the streaming decoder sees the same replies as the runtime's.
struct DroppingSink : scanbinding::Base64Sink {
    void* OpenValue(struct soap*) override { return &handle; }
    void WriteValue(void*, const char*, size_t size) override { bytes += size; }
    void CloseValue(void*) override {}
    char handle = 0;
    size_t bytes = 0;
};

// The seed fixtures name the service namespace by this token.
void ExpandNamespaceToken(std::string& reply) {
    static const std::string token = "{{NS}}";
    for (size_t at; (at = reply.find(token)) != std::string::npos;)
        reply.replace(at, token.size(), KELVO_SCAN_SERVICE_NAMESPACE);
}

int Receive(ScanServiceBindingProxy& proxy, uint8_t selector) {
    switch (selector % 3) {
    case 0: {
        scnsvc__GetInterfaceVersionResponseType response;
        return proxy.recv_GetInterfaceVersion(response);
    }
    case 1: {
        scnsvc__InitiateScanResponseType response;
        return proxy.recv_InitiateScanJob(response);
    }
    default: {
        DroppingSink sink;
        if (selector & 0x80) scanbinding::SetBase64Sink(&proxy, &sink);
        _scnsvc__GetImageFileResponse response;
        int result = proxy.recv_GetImageFile(response);
        scanbinding::SetBase64Sink(&proxy, nullptr);
        return result;
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string reply(reinterpret_cast<const char*>(data) + 1, size - 1);
    ExpandNamespaceToken(reply);
    std::istringstream input(reply);

    ScanServiceBindingProxy proxy;
    soap_set_imode(&proxy, SOAP_ENC_MTOM);  // as the scan client reads images
    proxy.is = &input;
    if (Receive(proxy, data[0]) != SOAP_OK) {
        // What the scan client does with a failed call: read and log the fault.
        (void)proxy.soap_fault_subcode();
        (void)proxy.soap_fault_string();
        (void)proxy.soap_fault_detail();
        char text[1024];
        proxy.soap_sprint_fault(text, sizeof text);
    }
    proxy.destroy();
    return 0;
}
