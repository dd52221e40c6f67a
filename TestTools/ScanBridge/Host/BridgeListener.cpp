// Accepting the Windows side's connections on loopback and running each as
// a session of its own until the host stops.
#include "BridgeListener.h"

#include "BridgeSession.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace bridge {
namespace {

// How often the accept loop looks at the stop flag.
constexpr int kAcceptPollMs = 50;
constexpr int kListenBacklog = 16;

}  // namespace

BridgeListener::~BridgeListener()
{
    m_stopping = true;
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    if (m_fd >= 0)
        ::close(m_fd);
}

bool BridgeListener::Start(uint16_t port, std::string& error)
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    int one = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_fd, kListenBacklog) != 0 ||
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        error = std::strerror(errno);
        return false;
    }
    m_port = ntohs(address.sin_port);
    m_acceptThread = std::thread(&BridgeListener::AcceptLoop, this);
    return true;
}

void BridgeListener::AcceptLoop()
{
    while (!m_stopping) {
        pollfd ready{m_fd, POLLIN, 0};
        if (::poll(&ready, 1, kAcceptPollMs) <= 0)
            continue;
        int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::lock_guard<std::mutex> lock(m_mutex);
        auto session = std::make_shared<BridgeSession>(fd, m_nextId++);
        auto place = m_sessions.insert(m_sessions.end(), session);
        // Detached: Stop waits for the sessions with a limit, and a session
        // whose job never ends must not keep the host from exiting.
        std::thread([this, session, place] {
            session->Run();
            std::lock_guard<std::mutex> lock(m_mutex);
            m_sessions.erase(place);
            m_sessionEnded.notify_all();
        }).detach();
    }
}

bool BridgeListener::Stop(std::chrono::milliseconds wait)
{
    m_stopping = true;
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    std::unique_lock<std::mutex> lock(m_mutex);
    for (auto& session : m_sessions)
        session->Close();
    return m_sessionEnded.wait_for(lock, wait, [this] { return m_sessions.empty(); });
}

}  // namespace bridge
