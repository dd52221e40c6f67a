// A small HTTP/1.1 server on the loopback interface for tests: plain or TLS,
// keep-alive, one thread per connection, every request recorded.
#pragma once

#include "ListeningSocket.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct sockaddr;

namespace loopback {

struct HttpRequest {
    std::string method, target, version;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // de-chunked

    // Case-insensitive; "" when absent.
    std::string header(const std::string& name) const;
};

struct HttpResponse {
    int status = 200;
    std::string reason = "OK";
    std::vector<std::pair<std::string, std::string>> headers;  // Content-Length is added
    std::string body;
    bool dropConnection = false;  // close the socket without sending anything
    bool closeAfter = false;      // send, then close (else keep-alive when asked for)
    // Only this many bytes of the body are sent (the full length is still
    // announced), then the connection closes: a transfer cut short.
    size_t bodyBytesSent = static_cast<size_t>(-1);
};

using Handler = std::function<HttpResponse(const HttpRequest&)>;

struct TlsFiles {
    std::string certFile, keyFile;
};

// What is wrong with a test certificate: nothing, its time (it ran out a
// day ago), or its names (made out for another host only).
enum class CertificateFlaw { None, Expired, OtherName };

// Self-signed certificate and key for the loopback names (subjectAltName
// IP:127.0.0.1, IP:::1, DNS:localhost, and each of extraIps; with OtherName
// only DNS:other-device.invalid), written into dir as PEM files. A client
// trusts it through SSL_CERT_FILE, or on Windows through the system's store.
TlsFiles MakeTestCertificate(const std::string& dir, const std::vector<std::string>& extraIps = {},
                             CertificateFlaw flaw = CertificateFlaw::None);

class LoopbackHttpServer {
public:
    // Listens on 127.0.0.1 (or ::1) on a free port. Throws std::runtime_error
    // when the socket or the TLS context cannot be set up.
    explicit LoopbackHttpServer(Handler handler, const TlsFiles* tls = nullptr, bool ipv6 = false);
    // Listens on the IPv4 loopback address `address` (127.x.y.z) at `port`
    // (0: a free one). Throws BindError when that cannot be bound.
    LoopbackHttpServer(Handler handler, const TlsFiles* tls, const std::string& address, uint16_t port);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Closes the listener and every open connection and joins all threads.
    void stop();

    uint16_t port() const { return m_port; }
    // "http://127.0.0.1:PORT" + path ("https" with TLS, "[::1]" with IPv6,
    // the address it was given; no ":PORT" for the scheme's standard port).
    std::string url(const std::string& path = "") const;
    std::vector<HttpRequest> requests() const;
    size_t connectionCount() const { return m_connections.load(); }

    struct Connection;  // one accepted socket; defined in the source

private:
    void setUpTls(const TlsFiles* tls);
    void listenOn(const sockaddr* address, unsigned length);
    void acceptLoop();
    void serve(std::shared_ptr<Connection> conn);

    Handler m_handler;
    std::string m_host;
    int m_listenFd = -1;
    uint16_t m_port = 0;
    void* m_sslCtx = nullptr;  // SSL_CTX*, kept opaque so users need no OpenSSL headers
    std::atomic<bool> m_stopping{false};
    std::atomic<size_t> m_connections{0};
    std::thread m_acceptThread;

    mutable std::mutex m_mutex;
    std::vector<HttpRequest> m_requests;
    std::vector<std::shared_ptr<Connection>> m_open;
    std::vector<std::thread> m_workers;
};

}  // namespace loopback
