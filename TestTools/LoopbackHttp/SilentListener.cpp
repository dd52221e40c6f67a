// The silent listener: accepted sockets are held open, unread, until the end.
#include "SilentListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace loopback {
namespace {

// How often the accept loop looks at the stop flag.
constexpr int kAcceptPollMs = 50;

}  // namespace

SilentListener::SilentListener()
{
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0)
        throw std::runtime_error("silent listener: socket failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(listenFd_, 16) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(listenFd_);
        throw std::runtime_error("silent listener: bind/listen failed");
    }
    port_ = ntohs(addr.sin_port);
    acceptThread_ = std::thread(&SilentListener::acceptLoop, this);
}

SilentListener::~SilentListener()
{
    stopping_ = true;
    acceptThread_.join();
    ::close(listenFd_);
    std::lock_guard<std::mutex> lock(mutex_);
    for (int fd : held_)
        ::close(fd);
}

std::string SilentListener::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void SilentListener::acceptLoop()
{
    while (!stopping_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, kAcceptPollMs) <= 0)
            continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ++accepted_;
        std::lock_guard<std::mutex> lock(mutex_);
        held_.push_back(fd);
    }
}

}  // namespace loopback
