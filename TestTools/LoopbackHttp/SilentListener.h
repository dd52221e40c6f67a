// A loopback listener that accepts every connection and never answers: a
// device that hangs, for the clients' time-outs; or one that answers so
// slowly (one byte now and then) that no single receive ever times out.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace loopback {

class SilentListener {
public:
    // Each connection gets the first `bytes` of an HTTP reply, one byte
    // every `every`, then silence.
    struct Drip {
        std::chrono::milliseconds every{0};
        size_t bytes = 0;
    };

    // Listens on 127.0.0.1 on a free port; throws std::runtime_error when it
    // cannot. Without a drip nothing is ever sent.
    SilentListener();
    explicit SilentListener(Drip drip);
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    // "http://127.0.0.1:PORT" + path.
    std::string url(const std::string& path = "") const;
    size_t acceptedCount() const { return m_accepted.load(); }

private:
    struct Held {
        int fd;
        size_t sent;
    };

    void acceptLoop();
    void dripOnce();

    Drip m_drip;
    int m_listenFd = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<size_t> m_accepted{0};
    std::thread m_acceptThread;
    std::mutex m_mutex;
    std::vector<Held> m_held;  // accepted sockets, closed at the end
};

}  // namespace loopback
