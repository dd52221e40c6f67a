// What the client sets on every proxy context it makes besides the endpoint:
// time-outs of job and version requests, the size bound of a reply.
#pragma once

#include <cstdint>

struct soap;

namespace scanclient {

// Job and image requests: a device may think long before it answers.
void SetJobTimeouts(struct soap* context);
// The version probe: a few seconds for each step, and a bound for the whole.
void SetVersionTimeouts(struct soap* context);
// A reply larger than the bound fails as an interrupted transfer.
void LimitReplySize(struct soap* context);

// Test seam: the bound for later proxies (0 restores the shipped one).
void SetMaxReplyBytesForTesting(uint64_t bytes);

}  // namespace scanclient
