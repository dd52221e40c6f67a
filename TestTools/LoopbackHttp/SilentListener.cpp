// The silent listener: accepted sockets are held open, unread, until the end.
#include "SilentListener.h"

#include "ListeningSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

namespace loopback {

SilentListener::SilentListener()
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    listenFd_ = OpenListeningSocket(reinterpret_cast<sockaddr*>(&addr), sizeof addr, port_);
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
        int fd = AcceptConnection(listenFd_);
        if (fd < 0)
            continue;
        ++accepted_;
        std::lock_guard<std::mutex> lock(mutex_);
        held_.push_back(fd);
    }
}

}  // namespace loopback
