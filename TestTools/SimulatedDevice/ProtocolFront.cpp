// The protocol front: peek at the first byte of each connection (0x16 opens
// a TLS handshake), close a mismatch, pump bytes both ways otherwise.
#include "ProtocolFront.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace simdevice {
namespace {

constexpr int kPollMs = 100;           // how often the loops look at the stop flag
constexpr int kFirstByteWaitMs = 10000;  // a client that says nothing is let go
constexpr unsigned char kTlsHandshake = 0x16;

void CloseSocket(int fd)
{
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

// One send may take only part of the data, so this loops until the rest has gone. MSG_NOSIGNAL
// turns a closed peer into a false return instead of a SIGPIPE that would end the process.
bool SendAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

ProtocolFront::ProtocolFront(uint16_t backendPort, bool backendTls, bool ipv6)
    : backendPort_(backendPort), backendTls_(backendTls), ipv6_(ipv6)
{
    listenFd_ = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0)
        throw std::runtime_error("protocol front: no socket");
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Zeroed, so the port stays 0 and the system picks a free one at bind; getsockname then reads
    // it back for port_.
    sockaddr_storage address{};
    socklen_t length = 0;
    if (ipv6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&address);
        a->sin6_family = AF_INET6;
        a->sin6_addr = in6addr_loopback;
        length = sizeof *a;
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&address);
        a->sin_family = AF_INET;
        a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        length = sizeof *a;
    }
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listenFd_, 64) != 0)
        throw std::runtime_error("protocol front: cannot listen");
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                       : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    // Started last, because the loop uses the listening socket at once.
    acceptThread_ = std::thread(&ProtocolFront::acceptLoop, this);
}

ProtocolFront::~ProtocolFront() { stop(); }

void ProtocolFront::stop()
{
    // Only the first call does the work, so the destructor may follow an explicit stop. A later
    // call returns at once, even if the first is still joining.
    if (stopping_.exchange(true))
        return;
    // Joined before the workers are collected: after this no new connection can add a socket or a
    // thread.
    if (acceptThread_.joinable())
        acceptThread_.join();
    std::vector<std::thread> workers;
    {
        // Shutting the sockets down also wakes a worker still waiting for its client's first byte,
        // which could otherwise hold up the join for ten seconds. The descriptors stay open here;
        // each worker closes its own.
        std::lock_guard<std::mutex> lock(mutex_);
        for (int fd : open_)
            ::shutdown(fd, SHUT_RDWR);  // wakes the pumps
        workers.swap(workers_);
    }
    // Joined without the mutex, since a finishing worker needs it to take its sockets off the
    // list.
    for (std::thread& worker : workers)
        worker.join();
    ::close(listenFd_);
}

void ProtocolFront::acceptLoop()
{
    while (!stopping_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The timeout lets the loop see the stop flag within about 100 ms; a blocking accept could
        // keep stop() waiting for a client that never comes.
        if (::poll(&p, 1, kPollMs) <= 0)
            continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Socket and worker are added under one lock, so stop() sees both or neither.
        std::lock_guard<std::mutex> lock(mutex_);
        open_.push_back(fd);
        workers_.emplace_back(&ProtocolFront::serve, this, fd);
    }
}

// Returns a connected socket that the caller must close, or -1 with nothing left open.
int ProtocolFront::connectBackend() const
{
    int fd = ::socket(ipv6_ ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    int rc;
    if (ipv6_) {
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        a.sin6_addr = in6addr_loopback;
        a.sin6_port = htons(backendPort_);
        rc = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    } else {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(backendPort_);
        rc = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    if (rc != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void ProtocolFront::serve(int clientFd)
{
    auto forget = [this](int fd) {
        std::lock_guard<std::mutex> lock(mutex_);
        open_.erase(std::remove(open_.begin(), open_.end(), fd), open_.end());
    };
    int one = 1;
    ::setsockopt(clientFd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

    pollfd first{clientFd, POLLIN, 0};
    unsigned char byte = 0;
    // MSG_PEEK leaves the byte in the socket, so the pump below still passes the backend the whole
    // stream.
    bool spoke = ::poll(&first, 1, kFirstByteWaitMs) > 0 && ::recv(clientFd, &byte, 1, MSG_PEEK) == 1;
    // The protocol must match the backend's: 0x16 goes through only to a TLS backend, and the "G"
    // of a plain GET only to a plain one. Silence, a mismatch and a failed connect all end in -1
    // and a closed client.
    int backendFd = spoke && ((byte == kTlsHandshake) == backendTls_) ? connectBackend() : -1;
    if (backendFd < 0) {
        forget(clientFd);
        CloseSocket(clientFd);
        return;
    }
    {
        // Listed so that stop() can shut this side down too. If stop() has already gone through
        // the list, the loop's check of the flag ends the worker instead.
        std::lock_guard<std::mutex> lock(mutex_);
        open_.push_back(backendFd);
    }
    char buffer[256 * 1024];
    pollfd fds[2] = {{clientFd, POLLIN, 0}, {backendFd, POLLIN, 0}};
    while (!stopping_) {
        if (::poll(fds, 2, kPollMs) <= 0)
            continue;
        bool done = false;
        for (int i = 0; i < 2 && !done; ++i) {
            // Hang-ups and errors go on to recv as well, which hands over data still waiting
            // before it reports the end.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            ssize_t n = ::recv(fds[i].fd, buffer, sizeof buffer, 0);
            // 1 - i is the other side: what the client (0) sends goes to the backend (1) and back.
            // An end or error on either side ends both directions.
            done = n <= 0 || !SendAll(fds[1 - i].fd, buffer, static_cast<size_t>(n));
        }
        if (done)
            break;
    }
    // Taken off the list before closing: a closed descriptor's number can be reused at once, and
    // stop() might then shut down a stranger's socket.
    forget(clientFd);
    forget(backendFd);
    CloseSocket(clientFd);
    CloseSocket(backendFd);
}

}  // namespace simdevice
