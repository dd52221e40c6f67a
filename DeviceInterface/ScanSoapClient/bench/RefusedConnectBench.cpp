// refused_connect_bench: how long a connection to a loopback port where
// nothing listens takes to fail, in the two forms a client can make it: a
// blocking connect, and the runtime's form (a non-blocking connect, then
// select for writability with a time-out, then the socket's error). Prints
// the figures; not a test. Under Wine it shows whether the refusal reaches
// select at once, as on Windows and Linux, or only at the time-out.
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
using Socket = SOCKET;
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
using Socket = int;
#endif

#include <chrono>
#include <cstdio>

namespace {

constexpr int kSelectTimeoutSeconds = 3;  // the version probe's connect time-out

void CloseSocket(Socket s) {
#ifdef _WIN32
    closesocket(s);
#else
    close(s);
#endif
}

void SetNonBlocking(Socket s) {
#ifdef _WIN32
    u_long on = 1;
    ioctlsocket(s, FIONBIO, &on);
#else
    fcntl(s, F_SETFL, fcntl(s, F_GETFL) | O_NONBLOCK);
#endif
}

// A port of 127.0.0.1 where nothing listens: bound, never listened on.
sockaddr_in ClosedPort(Socket& holder) {
    holder = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length);
    return address;
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
#ifdef _WIN32
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
#endif
    Socket holder;
    sockaddr_in address = ClosedPort(holder);

    Socket blocking = socket(AF_INET, SOCK_STREAM, 0);
    auto start = std::chrono::steady_clock::now();
    int result = connect(blocking, reinterpret_cast<sockaddr*>(&address), sizeof address);
    std::printf("blocking connect: result %d after %.3f s\n", result, Seconds(start));
    CloseSocket(blocking);

    Socket nonBlocking = socket(AF_INET, SOCK_STREAM, 0);
    SetNonBlocking(nonBlocking);
    start = std::chrono::steady_clock::now();
    connect(nonBlocking, reinterpret_cast<sockaddr*>(&address), sizeof address);
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(nonBlocking, &writable);
    FD_SET(nonBlocking, &failed);
    timeval timeout{kSelectTimeoutSeconds, 0};
    int ready = select(static_cast<int>(nonBlocking) + 1, nullptr, &writable, &failed, &timeout);
    int error = 0;
    socklen_t length = sizeof error;
    getsockopt(nonBlocking, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length);
    std::printf(
        "non-blocking connect, select (writable and error sets, %d s): ready %d (writable %d, error %d), "
        "socket error %d after %.3f s\n",
        kSelectTimeoutSeconds, ready, FD_ISSET(nonBlocking, &writable) ? 1 : 0, FD_ISSET(nonBlocking, &failed) ? 1 : 0,
        error, Seconds(start));
    CloseSocket(nonBlocking);

    Socket writeOnly = socket(AF_INET, SOCK_STREAM, 0);
    SetNonBlocking(writeOnly);
    start = std::chrono::steady_clock::now();
    connect(writeOnly, reinterpret_cast<sockaddr*>(&address), sizeof address);
    FD_ZERO(&writable);
    FD_SET(writeOnly, &writable);
    timeout = timeval{kSelectTimeoutSeconds, 0};
    ready = select(static_cast<int>(writeOnly) + 1, nullptr, &writable, nullptr, &timeout);
    std::printf("non-blocking connect, select (writable set only, %d s): ready %d after %.3f s\n",
                kSelectTimeoutSeconds, ready, Seconds(start));
    CloseSocket(writeOnly);
    CloseSocket(holder);
    return 0;
}
