// Version query of the device client stand-in over Winsock: non-blocking
// connect, request and reply all against one deadline, so that a device that
// never answers costs at most the budget.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "VersionQuery.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// What the device's scan service speaks (its namespace and SOAP action).
const char kServiceNamespace[] = "http://www.kelvo.example/webservices/scanservice/2";
// Takes a device URL apart and asks the device for its interface version with one hand-built HTTP
// request. AskInterfaceVersion makes a single Deadline and passes it through Connect, SendAll and
// ReceiveReply, whose waits all go through WaitReady, so time used by one step is missing from the
// next. Receiving may end early for several reasons; IsVersionReply then judges whatever has
// arrived. Failures of any step come out as a plain false.
const char kVersionAction[] = "http://www.kelvo.example/enterprise/ScanService/2/GetInterfaceVersion";
const char kVersionReplyElement[] = "GetInterfaceVersionResponse";

// Holds a fixed end time instead of a duration, so repeated waits cannot add up to more than the
// budget. The 64-bit tick count does not wrap in practice.
class Deadline {
public:
    explicit Deadline(DWORD budgetMs) : m_end(GetTickCount64() + budgetMs) {}
    // Time left as a select() time-out; false when none is left.
    bool Left(timeval& left) const {
        const ULONGLONG now = GetTickCount64();
        if (now >= m_end) return false;
        // At least 1 here, so select never gets a zero time-out. 2500 ms become 2 s and 500000
        // microseconds.
        const ULONGLONG ms = m_end - now;
        left.tv_sec = static_cast<long>(ms / 1000);
        left.tv_usec = static_cast<long>((ms % 1000) * 1000);
        return true;
    }

private:
    ULONGLONG m_end;
};

// Waits until the socket can be written (forWrite) or read; false at the deadline.
bool WaitReady(SOCKET s, bool forWrite, const Deadline& deadline) {
    timeval left{};
    if (!deadline.Left(left)) return false;
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    // Winsock reports a failed non-blocking connect in this set, not in the write set. Without it
    // a refused connection would use up the whole budget.
    fd_set failed;
    FD_ZERO(&failed);
    FD_SET(s, &failed);
    const int ready = select(0, forWrite ? nullptr : &set, forWrite ? &set : nullptr, &failed, &left);
    // A socket found only in the failed set also makes ready positive, so its own set has to be
    // checked.
    return ready > 0 && FD_ISSET(s, &set);
}

SOCKET Connect(const addrinfo* address, const Deadline& deadline) {
    SOCKET s = socket(address->ai_family, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return s;
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    int error = 0;
    int length = sizeof(error);
    const bool started =
        connect(s, address->ai_addr, static_cast<int>(address->ai_addrlen)) == 0 || WSAGetLastError() == WSAEWOULDBLOCK;
    if (!started || !WaitReady(s, true, deadline) ||
        getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0 || error != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

std::string BuildRequest(const DeviceUrl& url) {
    const std::string body = std::string(
                                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                 "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
                                 "xmlns:svc=\"") +
                             kServiceNamespace +
                             "\"><env:Body><svc:GetInterfaceVersionRequest/></env:Body></env:Envelope>";
    const bool ipv6 = url.host.find(':') != std::string::npos;
    std::string hostHeader = ipv6 ? "[" + url.host.substr(0, url.host.find('%')) + "]" : url.host;
    if (url.port) hostHeader += ":" + std::to_string(url.port);
    return "POST " + url.path + " HTTP/1.1\r\nHost: " + hostHeader +
           "\r\nContent-Type: application/soap+xml; charset=utf-8; action=\"" + kVersionAction +
           "\"\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

bool SendAll(SOCKET s, const std::string& data, const Deadline& deadline) {
    size_t sent = 0;
    while (sent < data.size()) {
        if (!WaitReady(s, true, deadline)) return false;
        // send may take only part of the data, so the loop goes on from the first unsent byte.
        const int n = send(s, data.data() + sent, static_cast<int>(data.size() - sent), 0);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// True once the headers and as many body bytes as Content-Length names are in.
bool ReplyComplete(const std::string& reply) {
    const size_t headersEnd = reply.find("\r\n\r\n");
    if (headersEnd == std::string::npos) return false;
    std::string headers = reply.substr(0, headersEnd);
    // Header names may come in any case, so a lower-case copy is searched.
    for (char& c : headers) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    const size_t field = headers.find("\r\ncontent-length:");
    if (field == std::string::npos) return false;  // read until the device closes
    // 17 is the length of the searched text: CR, LF and the 15 characters of "content-length:".
    // strtoul skips the blanks that follow.
    const unsigned long length = strtoul(headers.c_str() + field + 17, nullptr, 10);
    return reply.size() - (headersEnd + 4) >= length;
}

// The reply until it is complete, the device closes, the budget ends or the
// limit is reached.
std::string ReceiveReply(SOCKET s, const Deadline& deadline, size_t limit) {
    std::string reply;
    char chunk[4096];
    // The limit is checked before each read, so the reply can pass it by up to 4095 bytes.
    while (reply.size() < limit && !ReplyComplete(reply) && WaitReady(s, false, deadline)) {
        const int n = recv(s, chunk, sizeof(chunk), 0);
        if (n <= 0) break;
        reply.append(chunk, static_cast<size_t>(n));
    }
    return reply;
}

bool IsVersionReply(const std::string& reply) {
    // "HTTP/1.x 200" and the version reply element in the body.
    if (reply.compare(0, 5, "HTTP/") != 0) return false;
    // In "HTTP/1.1 200 OK" the space is at index 8 and the status is compared from index 9.
    const size_t space = reply.find(' ');
    if (space == std::string::npos || reply.compare(space + 1, 3, "200") != 0) return false;
    const size_t bodyStart = reply.find("\r\n\r\n");
    // The search starts behind the headers, so the element's name in a header does not count.
    return bodyStart != std::string::npos && reply.find(kVersionReplyElement, bodyStart) != std::string::npos;
}

// A URL writes the zone's percent sign as %25. Dropping the two digits turns fe80::1%252 into
// fe80::1%2, the form getaddrinfo takes.
std::string DecodeZone(std::string host) {
    const size_t zone = host.find("%25");
    if (zone != std::string::npos) host.erase(zone + 1, 2);
    return host;
}

}  // namespace

bool ParseDeviceUrl(const std::string& url, DeviceUrl& parts) {
    parts = DeviceUrl();
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) return false;
    parts.scheme = url.substr(0, schemeEnd);
    if (parts.scheme != "http" && parts.scheme != "https") return false;
    const size_t hostStart = schemeEnd + 3;
    const size_t pathStart = url.find('/', hostStart);
    std::string authority =
        url.substr(hostStart, pathStart == std::string::npos ? std::string::npos : pathStart - hostStart);
    parts.path = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    std::string portText;
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        parts.host = DecodeZone(authority.substr(1, close - 1));
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return false;
            portText = authority.substr(close + 2);
        }
    } else {
        const size_t colon = authority.find(':');
        parts.host = authority.substr(0, colon);
        if (colon != std::string::npos) portText = authority.substr(colon + 1);
    }
    if (!portText.empty()) {
        if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos) return false;
        const unsigned long port = std::stoul(portText);
        if (port == 0 || port > 65535) return false;
        parts.port = static_cast<uint16_t>(port);
    }
    return !parts.host.empty();
}

bool AskInterfaceVersion(const DeviceUrl& url, uint16_t defaultPort, DWORD budgetMs, size_t replyLimitBytes) {
    const Deadline deadline(budgetMs);
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* results = nullptr;
    const std::string port = std::to_string(url.port ? url.port : defaultPort);
    bool answered = false;
    if (getaddrinfo(url.host.c_str(), port.c_str(), &hints, &results) == 0) {
        for (const addrinfo* address = results; address && !answered; address = address->ai_next) {
            const SOCKET s = Connect(address, deadline);
            if (s == INVALID_SOCKET) continue;
            answered =
                SendAll(s, BuildRequest(url), deadline) && IsVersionReply(ReceiveReply(s, deadline, replyLimitBytes));
            closesocket(s);
            break;  // one device, one answer: a second address would only spend the budget again
        }
        freeaddrinfo(results);
    }
    WSACleanup();
    return answered;
}
