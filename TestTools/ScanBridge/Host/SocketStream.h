// The bridge's frames over a connected POSIX socket: whole reads, whole
// writes from any thread, and a shutdown that wakes a blocked reader.
#pragma once

#include "BridgeProtocol.h"

#include <atomic>
#include <mutex>

namespace bridge {

class SocketStream : public ByteStream {
public:
    explicit SocketStream(int fd) : m_fd(fd) {}
    ~SocketStream() override;
    SocketStream(const SocketStream&) = delete;
    SocketStream& operator=(const SocketStream&) = delete;

    bool ReadAll(void* data, size_t size) override;
    // Serialised: the session thread and the job's thread both send frames.
    bool WriteAll(const void* data, size_t size) override;

    // Ends both directions; a read blocked in another thread returns.
    void Shutdown();

private:
    int m_fd;
    std::mutex m_writeMutex;
    std::atomic<bool> m_broken{false};  // a write failed: the peer is gone
};

}  // namespace bridge
