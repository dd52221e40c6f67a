// Binding, listening and the polled accept of the loopback test servers.
#include "ListeningSocket.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace loopback {
namespace {

// How often an accept loop looks at its stop flag.
constexpr int kAcceptPollMs = 50;
// Tests open a few dozen connections at once at most.
constexpr int kListenBacklog = 64;

}  // namespace

int OpenListeningSocket(const sockaddr* address, unsigned length, uint16_t& port) {
    sockaddr_storage addr{};
    std::memcpy(&addr, address, length);
    socklen_t len = length;
    int fd = ::socket(addr.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("loopback: socket failed");
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd, kListenBacklog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        int error = errno;
        ::close(fd);
        throw BindError("loopback: bind/listen failed: " + std::string(std::strerror(error)), error);
    }
    port = ntohs(addr.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port
                                            : reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
    return fd;
}

int AcceptConnection(int listenFd) {
    pollfd p{listenFd, POLLIN, 0};
    if (::poll(&p, 1, kAcceptPollMs) <= 0) return -1;
    return ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
}

}  // namespace loopback
