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

SilentListener::SilentListener(Drip drip) : m_drip(drip) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    m_listenFd = OpenListeningSocket(reinterpret_cast<sockaddr*>(&addr), sizeof addr, m_port);
    m_acceptThread = std::thread(&SilentListener::acceptLoop, this);
}

SilentListener::~SilentListener() {
    m_stopping = true;
    m_acceptThread.join();
    ::close(m_listenFd);
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Held& held : m_held) ::close(held.fd);
}

std::string SilentListener::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void SilentListener::acceptLoop() {
    auto nextDrip = std::chrono::steady_clock::now() + m_drip.every;
    while (!m_stopping) {
        int fd = AcceptConnection(m_listenFd);  // comes back after a short wait
        if (fd >= 0) {
            ++m_accepted;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_held.push_back({fd, 0});
        }
        if (m_drip.bytes > 0 && std::chrono::steady_clock::now() >= nextDrip) {
            dripOnce();
            nextDrip += m_drip.every;
        }
    }
}

void SilentListener::dripOnce() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Held& held : m_held) {
        if (held.sent >= m_drip.bytes) continue;
        char byte = DripByte(held.sent);
        if (::send(held.fd, &byte, 1, MSG_NOSIGNAL) == 1) ++held.sent;
    }
}

}  // namespace loopback
