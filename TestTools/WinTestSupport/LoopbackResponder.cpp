// Loopback responder: one thread accepts and answers connections one after
// another, which is all a version probe needs.
#include "LoopbackResponder.h"

#include <ws2tcpip.h>

namespace {

// How often the serving thread looks at the stop flag.
constexpr long kPollMs = 20;
// A request that has not arrived whole by then is answered as it stands.
constexpr ULONGLONG kRequestReadMs = 2000;

// Reports version 2.0.1. It is sent whatever the request asked, since Answer() never looks at the
// request's content.
const char kVersionBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
    "xmlns:svc=\"http://www.kelvo.example/webservices/scanservice/2\"><env:Body>"
    "<svc:GetInterfaceVersionResponse><svc:Version><svc:MajorVersion>2</svc:MajorVersion>"
    "<svc:MinorVersion>0</svc:MinorVersion><svc:Revision>1</svc:Revision></svc:Version>"
    "</svc:GetInterfaceVersionResponse></env:Body></env:Envelope>";
// A SOAP 1.2 fault blaming the receiver, which goes out with HTTP status 500.
const char kFaultBody[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body><env:Fault>"
    "<env:Code><env:Value>env:Receiver</env:Value></env:Code>"
    "<env:Reason><env:Text xml:lang=\"en\">busy</env:Text></env:Reason></env:Fault></env:Body></env:Envelope>";

std::string Reply(const char* status, const std::string& body) {
    return std::string("HTTP/1.1 ") + status +
           "\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// Also true when the peer has closed, in which case recv returns 0. A timeout and a select error
// both give false. The wait goes wholly into microseconds (20 ms is 20000), so ms must stay below
// 1000.
bool Readable(SOCKET s, long ms) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval wait{0, ms * 1000};
    return select(0, &set, nullptr, nullptr, &wait) > 0;
}

// Headers and as much body as Content-Length says, or what came in time.
std::string ReadRequest(SOCKET s, const std::atomic<bool>& stop) {
    std::string request;
    const ULONGLONG end = GetTickCount64() + kRequestReadMs;
    char chunk[2048];
    while (!stop && GetTickCount64() < end) {
        const size_t headersEnd = request.find("\r\n\r\n");
        if (headersEnd != std::string::npos) {
            const size_t field = request.find("Content-Length:");
            // The 15 is the length of "Content-Length:", and strtoul skips the blank after it.
            // With headersEnd at 100 and a length of 50 the request is whole at 154 bytes. Without
            // the field the headers alone complete it.
            const size_t length = field == std::string::npos ? 0 : strtoul(request.c_str() + field + 15, nullptr, 10);
            if (request.size() >= headersEnd + 4 + length) break;
        }
        if (!Readable(s, kPollMs)) continue;
        const int n = recv(s, chunk, sizeof(chunk), 0);
        // The peer closed or the read failed: what has arrived so far is returned.
        if (n <= 0) break;
        request.append(chunk, static_cast<size_t>(n));
    }
    return request;
}

}  // namespace

LoopbackResponder::LoopbackResponder(const char* address, ResponderMode mode, uint16_t port) : m_mode(mode) {
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return;
    sockaddr_storage bound{};
    int length = sizeof(bound);
    if (WSAStringToAddressA(const_cast<char*>(address), strchr(address, ':') ? AF_INET6 : AF_INET, nullptr,
                            reinterpret_cast<sockaddr*>(&bound), &length) != 0)
        return;
    if (bound.ss_family == AF_INET6)
        reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port = htons(port);
    else
        reinterpret_cast<sockaddr_in*>(&bound)->sin_port = htons(port);
    m_listener = socket(bound.ss_family, SOCK_STREAM, IPPROTO_TCP);
    if (m_listener == INVALID_SOCKET) return;
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&bound), length) != 0 || listen(m_listener, 8) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
        closesocket(m_listener);
        m_listener = INVALID_SOCKET;
        return;
    }
    m_port = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                               : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    m_thread = std::thread([this] { Serve(); });
}

LoopbackResponder::~LoopbackResponder() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    SwitchMode(ResponderMode::CloseAtOnce);
    if (m_listener != INVALID_SOCKET) closesocket(m_listener);
    WSACleanup();
}

void LoopbackResponder::Serve() {
    while (!m_stop) {
        if (!Readable(m_listener, kPollMs)) continue;
        const SOCKET connection = accept(m_listener, nullptr, nullptr);
        if (connection == INVALID_SOCKET) continue;
        Answer(connection);
    }
}

void LoopbackResponder::SwitchMode(ResponderMode mode) {
    m_mode = mode;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (SOCKET s : m_silentConnections) closesocket(s);
    m_silentConnections.clear();
}

void LoopbackResponder::Answer(SOCKET connection) {
    const ResponderMode mode = m_mode;
    if (mode == ResponderMode::CloseAtOnce) {
        closesocket(connection);
        return;
    }
    const std::string request = ReadRequest(connection, m_stop);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
    }
    const bool versionQuery = request.find("GetInterfaceVersion") != std::string::npos;
    if (mode == ResponderMode::Silent || (mode == ResponderMode::VersionOnly && !versionQuery)) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_silentConnections.push_back(connection);  // open until the responder stops
        return;
    }
    const bool versionReply = mode == ResponderMode::VersionReply || mode == ResponderMode::VersionOnly;
    const std::string reply =
        versionReply ? Reply("200 OK", kVersionBody) : Reply("500 Internal Server Error", kFaultBody);
    send(connection, reply.data(), static_cast<int>(reply.size()), 0);
    shutdown(connection, SD_SEND);
    closesocket(connection);
}

std::vector<std::string> LoopbackResponder::Requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

// One entry per request, in the same order; a request without two blanks gives an empty text. For
// "GET /a HTTP/1.1" the blanks are at 3 and 6, so substr(4, 2) yields "/a".
std::vector<std::string> LoopbackResponder::Targets() const {
    std::vector<std::string> targets;
    for (const std::string& request : Requests()) {
        const size_t first = request.find(' ');
        const size_t second = first == std::string::npos ? first : request.find(' ', first + 1);
        targets.push_back(second == std::string::npos ? std::string() : request.substr(first + 1, second - first - 1));
    }
    return targets;
}
