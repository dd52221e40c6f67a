// Time-outs, waits and limits of the scan client, each with its reason.
#pragma once

namespace scanclient {

// A device may take long to scan the next page before it answers.
constexpr int kReceiveTimeoutSeconds = 60;
// Sending, connecting and accepting are quick on a working network.
constexpr int kSendTimeoutSeconds = 30;
constexpr int kConnectTimeoutSeconds = 30;
constexpr int kAcceptTimeoutSeconds = 30;

// The device has no page ready yet: ask again after this pause.
constexpr unsigned kNoReadyImagesWaitMs = 1000;
// A device still busy just after a scanner-jam reconnect gets this pause.
constexpr unsigned kBusyAfterReconnectWaitMs = 1000;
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
