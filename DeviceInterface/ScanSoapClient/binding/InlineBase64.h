// Base64 element content decoded straight into a sink of the caller's (a
// file of the job folder) instead of the context's memory, so that a page
// sent inline is never held whole. The generated reader of xsd:base64Binary
// reads its content through ReadBase64Content (mended in after soapcpp2).
#pragma once

#include <cstddef>

struct soap;

namespace scanbinding {

// Where the decoded bytes of a value go. Called on the exchange's thread.
class Base64Sink {
public:
    virtual ~Base64Sink() = default;
    // A handle for one value, opened when its first bytes are decoded; it
    // becomes the value's __ptr (with __size 0), as a streamed attachment's
    // handle does. NULL with the context's error set ends the reply.
    virtual void* OpenValue(struct soap* context) = 0;
    virtual void WriteValue(void* handle, const char* data, size_t size) = 0;
    // Called once per opened value, whether it was read to its end or not.
    virtual void CloseValue(void* handle) = 0;
};

// Installs the sink on the context (NULL: the runtime's own decoding into
// managed memory again). The caller keeps the sink alive while it is set.
// False when the context cannot carry it (out of memory).
bool SetBase64Sink(struct soap* context, Base64Sink* sink);

// The content of a base64Binary element as the runtime's soap_getbase64 reads
// it, with the same rules for blanks, padding, entities and errors; with a
// sink installed the bytes go to the sink in large pieces instead.
unsigned char* ReadBase64Content(struct soap* context, int* size);

}  // namespace scanbinding
