// Winsock connection of the Windows side to the bridge host.
#include "WinsockStream.h"

#include <ws2tcpip.h>

namespace scanbridge {

WinsockStream::WinsockStream()
{
    WSADATA data;
    // A failed start is only remembered: Connect then returns false, and the destructor skips the
    // matching cleanup.
    m_started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

WinsockStream::~WinsockStream()
{
    // The socket must be closed while Winsock is still started.
    if (m_socket != INVALID_SOCKET)
        closesocket(m_socket);
    if (m_started)
        WSACleanup();
}

bool WinsockStream::Connect(unsigned short port)
{
    if (!m_started)
        return false;
    m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_socket == INVALID_SOCKET)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    BOOL noDelay = TRUE;  // notifications are small and must not wait for more
    setsockopt(m_socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
    if (connect(m_socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        closesocket(m_socket);
        // Keeps the destructor from closing the same handle again.
        m_socket = INVALID_SOCKET;
        return false;
    }
    return true;
}

bool WinsockStream::ReadAll(void* data, size_t size)
{
    auto* bytes = static_cast<char*>(data);
    // TCP may hand over fewer bytes than asked: of 10, a first recv may give 4, and the next asks
    // for 6.
    while (size > 0) {
        // recv takes an int, so larger sizes go in pieces of 1 GiB.
        int chunk = size > 0x40000000 ? 0x40000000 : static_cast<int>(size);
        int n = recv(m_socket, bytes, chunk, 0);
        // Zero means the other side has closed; bytes read so far do not count as success.
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool WinsockStream::WriteAll(const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        int chunk = size > 0x40000000 ? 0x40000000 : static_cast<int>(size);
        int n = send(m_socket, bytes, chunk, 0);
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void WinsockStream::Shutdown()
{
    // Wakes a recv blocked on another thread. The handle stays open until the destructor, so that
    // thread never uses a closed one.
    if (m_socket != INVALID_SOCKET)
        shutdown(m_socket, SD_BOTH);
}

}  // namespace scanbridge
