// A device's web service for Windows tests: a Winsock listener on one
// loopback address and a free port that answers each connection as told
// (a version reply, an HTTP error, silence, or a closed connection) and
// records the requests it read.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum class ResponderMode {
    VersionReply,  // HTTP 200 with a GetInterfaceVersionResponse
    HttpError,     // HTTP 500 with a SOAP fault
    Silent,        // reads the request and never answers until stopped
    CloseAtOnce,   // closes each connection as soon as it is accepted
    VersionOnly,   // a version reply to version queries, silence for any other request
};

class LoopbackResponder {
public:
    // address: an IPv4 loopback address ("127.0.0.31") or "::1"; port 0
    // takes a free one (80 and 443, which URLs without a port name, need root).
    LoopbackResponder(const char* address, ResponderMode mode, uint16_t port = 0);
    ~LoopbackResponder();  // stops listening, closes every connection, joins
    LoopbackResponder(const LoopbackResponder&) = delete;
    LoopbackResponder& operator=(const LoopbackResponder&) = delete;

    bool ok() const { return m_listener != INVALID_SOCKET; }
    uint16_t Port() const { return m_port; }
    // The request targets ("/webservices/ScanService/2") in arrival order.
    std::vector<std::string> Targets() const;
    // The whole requests (headers and body) in arrival order.
    std::vector<std::string> Requests() const;
    // From now on answers as mode says; the connections kept silent so far
    // are closed (their clients see the connection end).
    void SwitchMode(ResponderMode mode);

private:
    void Serve();
    void Answer(SOCKET connection);

    std::atomic<ResponderMode> m_mode;
    SOCKET m_listener = INVALID_SOCKET;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_requests;
    std::vector<SOCKET> m_silentConnections;
    std::thread m_thread;
};
