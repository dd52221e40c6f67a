// A loopback listener that accepts every connection and never answers: a
// device that hangs, for the clients' time-outs.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace loopback {

class SilentListener {
public:
    // Listens on 127.0.0.1 on a free port; throws std::runtime_error when it cannot.
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    // "http://127.0.0.1:PORT" + path.
    std::string url(const std::string& path = "") const;
    size_t acceptedCount() const { return accepted_.load(); }

private:
    void acceptLoop();

    int listenFd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<size_t> accepted_{0};
    std::thread acceptThread_;
    std::mutex mutex_;
    std::vector<int> held_;  // accepted sockets, closed at the end
};

}  // namespace loopback
