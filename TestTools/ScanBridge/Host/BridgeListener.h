// The bridge host's listening socket on loopback: one session with a thread
// of its own per accepted connection.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace bridge {

class BridgeSession;

class BridgeListener {
public:
    BridgeListener() = default;
    ~BridgeListener();
    BridgeListener(const BridgeListener&) = delete;
    BridgeListener& operator=(const BridgeListener&) = delete;

    // Listens on 127.0.0.1 at `port` (0: a free one) and starts accepting.
    bool Start(uint16_t port, std::string& error);
    uint16_t Port() const { return m_port; }

    // Stops accepting and closes every connection; true when every session
    // has ended within `wait` (a running scan job keeps its session).
    bool Stop(std::chrono::milliseconds wait);

private:
    void AcceptLoop();

    int m_fd = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptThread;
    std::mutex m_mutex;
    std::condition_variable m_sessionEnded;
    std::list<std::shared_ptr<BridgeSession>> m_sessions;
    unsigned m_nextId = 1;
};

}  // namespace bridge
