// A loopback TCP front for the simulated device that answers a connection in
// the wrong protocol (TLS to a plain device, plain HTTP to a TLS one) by
// closing it at once, as a real device does, and passes the rest through.
#pragma once

// Without it a mismatched connection would sit until the client's receive
// time-out: the test server keeps such a socket open.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace simdevice {

class ProtocolFront {
public:
    ProtocolFront(uint16_t backendPort, bool backendTls, bool ipv6);
    ~ProtocolFront();
    ProtocolFront(const ProtocolFront&) = delete;
    ProtocolFront& operator=(const ProtocolFront&) = delete;

    uint16_t port() const { return port_; }
    void stop();

private:
    void acceptLoop();
    void serve(int clientFd);
    int connectBackend() const;

    uint16_t backendPort_;
    bool backendTls_;
    bool ipv6_;
    int listenFd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptThread_;
    std::mutex mutex_;
    std::vector<int> open_;
    std::vector<std::thread> workers_;
};

}  // namespace simdevice
