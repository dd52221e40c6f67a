// Starting and stopping the bridge host for the native tests, and the
// loopback client that talks to it.
#include "BridgeProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace bridge {
namespace {

// A bridge that does not start, answer, log or exit within these fails the test.
constexpr int kStartWaitMs = 10000;
// Limits the wait for a log text as well as the wait for the exit.
constexpr int kExitWaitMs = 10000;
constexpr int kReplyWaitSeconds = 30;

}  // namespace

BridgeProcess::BridgeProcess()
{
    int in[2], out[2], err[2];
    // Close-on-exec keeps the parent's pipe ends out of the started program, while the dup2 copies
    // stay open. Otherwise the host would itself hold the write end of its standard input and
    // never see it end.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipes for the bridge";
        return;
    }
    m_pid = ::fork();
    if (m_pid == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        ::execl(KELVO_SCAN_BRIDGE, KELVO_SCAN_BRIDGE, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    m_stdin = in[1];
    m_stderr = err[0];
    // Drains standard error all the time, so that the host cannot block on a full pipe. The loop
    // ends when the last write end closes.
    m_logReader = std::thread([this] {
        char buffer[512];
        ssize_t n;
        while ((n = ::read(m_stderr, buffer, sizeof buffer)) > 0) {
            std::lock_guard<std::mutex> lock(m_logMutex);
            m_log.append(buffer, static_cast<size_t>(n));
        }
    });
    std::string line;
    pollfd ready{out[0], POLLIN, 0};
    char c;
    // The time limit applies to each byte, not to the line. If the host exits early, read returns
    // 0 and the line stays empty or partial.
    while (::poll(&ready, 1, kStartWaitMs) > 0 && ::read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(out[0]);
    // atoi gives 0 for an empty or non-numeric line, so 0 stands for no port.
    m_port = static_cast<uint16_t>(std::atoi(line.c_str()));
    if (m_port == 0)
        ADD_FAILURE() << "the bridge printed no port: '" << line << "'";
}

BridgeProcess::~BridgeProcess()
{
    if (m_pid > 0 && !CloseInputAndWait()) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    // No thread exists if the pipes failed. The join comes before the close because the thread
    // reads from that descriptor.
    if (m_logReader.joinable())
        m_logReader.join();
    ::close(m_stderr);
}

bool BridgeProcess::CloseInputAndWait()
{
    if (m_stdin >= 0) {
        ::close(m_stdin);
        // Keeps a second call, such as the destructor's, from closing a number that may be in use
        // again.
        m_stdin = -1;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kExitWaitMs);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            m_pid = -1;
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        ::usleep(10000);
    }
    return false;
}

bool BridgeProcess::WaitForLog(const std::string& text)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kExitWaitMs);
    // Searches the whole log each time, so a text split over two reads is still found.
    while (Log().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        ::usleep(10000);
    }
    return true;
}

std::string BridgeProcess::Log()
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_log;
}

BridgeClient::BridgeClient(uint16_t port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // After 30 silent seconds recv fails, and Next reports Closed instead of hanging the test.
    timeval wait{kReplyWaitSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        // m_stream stays null, so Connected is false and SendRaw fails.
        return;
    }
    m_stream = std::make_unique<SocketStream>(fd);
    // Only a copy for the raw recv; m_stream owns the descriptor.
    m_fd = fd;
}

bool BridgeClient::ClosedWithNothingMore()
{
    char byte;
    // 0 is an orderly close; 1 means a byte came, -1 a timeout or reset.
    return ::recv(m_fd, &byte, 1, 0) == 0;
}

}  // namespace bridge
