// Time-outs, waits and limits of the scan client, each with its reason.
#pragma once

#include <cstddef>
#include <cstdint>

namespace scanclient {

// A device may take long to scan the next page before it answers.
constexpr int kReceiveTimeoutSeconds = 60;
// Sending, connecting and accepting are quick on a working network.
constexpr int kSendTimeoutSeconds = 30;
constexpr int kConnectTimeoutSeconds = 30;
constexpr int kAcceptTimeoutSeconds = 30;

// The version probe runs on the dialog's thread: a device that accepts the
// connection and never answers must not hang the dialog. A device answers
// this small query at once when it answers at all.
constexpr int kVersionConnectTimeoutSeconds = 3;
constexpr int kVersionSendTimeoutSeconds = 3;
constexpr int kVersionReceiveTimeoutSeconds = 5;
// The whole query, however the device spreads its bytes: one that drips a
// byte now and then would otherwise renew the receive time-out for ever.
// The runtime's transfer time-out counts from the start of the sending and
// again from the start of the reply; the tiny request leaves at once.
constexpr int kVersionTransferTimeoutSeconds = 8;

// What one reply may bring: far above any real page (a 600 dpi colour A3
// page is some hundred MB), far below what makes a host run out of memory.
constexpr uint64_t kMaxReplyBytes = uint64_t(1) << 30;

// Pages reach the disk in pieces of this size: one write per 2 KiB piece of
// the runtime costs more than receiving the page.
constexpr size_t kPageWritePieceBytes = size_t(1) << 20;

// The device has no page ready yet: ask again after this pause.
constexpr unsigned kNoReadyImagesWaitMs = 1000;
// A busy device, or one just reconnected after a scanner jam, is asked
// again only after this pause: at once it would be asked hundreds of times
// a second while it works.
constexpr unsigned kBusyOrReconnectWaitMs = 1000;
// The synchronous job waits this long before submitting to a busy device again.
constexpr unsigned kBusyResubmitWaitMs = 500;

// gSOAP input mode for image and version requests:
// SOAP_IO_STORE | SOAP_IO_KEEPALIVE | SOAP_ENC_MTOM.
constexpr int kImageInputMode = 0x212;

// The context's endpoint buffer holds URLs shorter than this.
constexpr size_t kEndpointBufferSize = 1024;

// The system's path limit, for the fault log and template paths.
constexpr size_t kMaxPath = 260;

}  // namespace scanclient
