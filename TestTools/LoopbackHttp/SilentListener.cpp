// The silent listener: accepted sockets are held open, unread, until the end;
// with a drip, each gets the start of a reply one byte at a time.
#include "SilentListener.h"

#include "ListeningSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace loopback {
namespace {

// The start of a reply that never ends: a header line as long as the drip.
const std::string kDripText = "HTTP/1.1 200 OK\r\nX-Slow: ";

char DripByte(size_t index) { return index < kDripText.size() ? kDripText[index] : 'x'; }

}  // namespace

SilentListener::SilentListener() : SilentListener(Drip{}) {}

SilentListener::SilentListener(Drip drip) : drip_(drip) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    listenFd_ = OpenListeningSocket(reinterpret_cast<sockaddr*>(&addr), sizeof addr, port_);
    acceptThread_ = std::thread(&SilentListener::acceptLoop, this);
}

SilentListener::~SilentListener() {
    stopping_ = true;
    acceptThread_.join();
    ::close(listenFd_);
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Held& held : held_) ::close(held.fd);
}

std::string SilentListener::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void SilentListener::acceptLoop() {
    auto nextDrip = std::chrono::steady_clock::now() + drip_.every;
    while (!stopping_) {
        int fd = AcceptConnection(listenFd_);  // comes back after a short wait
        if (fd >= 0) {
            ++accepted_;
            std::lock_guard<std::mutex> lock(mutex_);
            held_.push_back({fd, 0});
        }
        if (drip_.bytes > 0 && std::chrono::steady_clock::now() >= nextDrip) {
            dripOnce();
            nextDrip += drip_.every;
        }
    }
}

void SilentListener::dripOnce() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Held& held : held_) {
        if (held.sent >= drip_.bytes) continue;
        char byte = DripByte(held.sent);
        if (::send(held.fd, &byte, 1, MSG_NOSIGNAL) == 1) ++held.sent;
    }
}

}  // namespace loopback
