// Time-outs and the reply bound that every proxy of the client gets.
#include "ProxySettings.h"

#include "ClientTunables.h"
#include "stdsoap2.h"

#include <atomic>

namespace scanclient {
namespace {

std::atomic<uint64_t> g_replyLimitForTesting{0};

}  // namespace

void SetJobTimeouts(struct soap* context) {
    context->recv_timeout = kReceiveTimeoutSeconds;
    context->send_timeout = kSendTimeoutSeconds;
    context->connect_timeout = kConnectTimeoutSeconds;
    context->accept_timeout = kAcceptTimeoutSeconds;
}

void SetVersionTimeouts(struct soap* context) {
    context->connect_timeout = kVersionConnectTimeoutSeconds;
    context->send_timeout = kVersionSendTimeoutSeconds;
    context->recv_timeout = kVersionReceiveTimeoutSeconds;
    context->transfer_timeout = kVersionTransferTimeoutSeconds;
}

void LimitReplySize(struct soap* context) {
    // The runtime counts the bytes after decompression, attachments included.
    uint64_t testing = g_replyLimitForTesting.load();
    context->recv_maxlength = testing ? testing : kMaxReplyBytes;
}

void SetMaxReplyBytesForTesting(uint64_t bytes) { g_replyLimitForTesting = bytes; }

}  // namespace scanclient
