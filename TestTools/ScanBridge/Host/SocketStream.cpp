// Whole reads and serialised whole writes on a socket for the bridge host.
#include "SocketStream.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace bridge {

// Loops over partial transfers and interrupted calls until a whole buffer has crossed the socket
// or the connection fails. Writers share a mutex and a failure flag; reads take no lock. The
// descriptor stays open until destruction.
SocketStream::~SocketStream() { ::close(m_fd); }

bool SocketStream::ReadAll(void* data, size_t size)
{
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        ssize_t n = ::recv(m_fd, bytes, size, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool SocketStream::WriteAll(const void* data, size_t size)
{
    std::lock_guard<std::mutex> lock(m_writeMutex);
    if (m_broken)
        return false;
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::send(m_fd, bytes, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Part of a frame may already be out, so a later write would be read as its
            // continuation; the flag refuses them all.
            m_broken = true;
            return false;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void SocketStream::Shutdown() { ::shutdown(m_fd, SHUT_RDWR); }

}  // namespace bridge
