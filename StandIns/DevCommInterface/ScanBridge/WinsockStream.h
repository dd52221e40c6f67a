// The bridge's frames over a Winsock connection to the bridge host on
// loopback: connect, whole reads and writes, shutdown from another thread.
#pragma once

#include <winsock2.h>

#include "BridgeProtocol.h"

namespace scanbridge {

class WinsockStream : public bridge::ByteStream {
public:
    WinsockStream();   // starts Winsock for the connection's lifetime
    ~WinsockStream() override;
    WinsockStream(const WinsockStream&) = delete;
    WinsockStream& operator=(const WinsockStream&) = delete;

    // To 127.0.0.1:port; false when nothing listens there.
    bool Connect(unsigned short port);
    bool ReadAll(void* data, size_t size) override;
    bool WriteAll(const void* data, size_t size) override;
    // Ends both directions: a read blocked on another thread returns.
    void Shutdown();

private:
    bool m_started = false;
    SOCKET m_socket = INVALID_SOCKET;
};

}  // namespace scanbridge
