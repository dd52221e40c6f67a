// Loopback HTTP/1.1 test server: request parsing, keep-alive, TLS through
// OpenSSL, and a self-signed certificate maker for the loopback names.
#include "LoopbackHttpServer.h"

#include "ListeningSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace loopback {
namespace {

// Read size: large enough that multi-megabyte bodies don't cost many calls.
constexpr size_t kReadChunk = 256 * 1024;

// The sizes are compared first, so std::equal can't run past the end of b. The casts matter
// because std::tolower is undefined for negative char values.
bool iequals(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// For " close " b is 1 and e is 5, so five characters are kept.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

}  // namespace

// The first match wins when a header is repeated. An absent header and one with an empty value
// look the same to the caller.
std::string HttpRequest::header(const std::string& name) const {
    for (const auto& h : headers)
        if (iequals(h.first, name)) return h.second;
    return "";
}

// Shared by its worker and m_open; the socket closes when the last reference goes. A read may
// bring in more than was asked for, so the surplus stays in the buffer for the next line, body or
// request.
struct LoopbackHttpServer::Connection {
    int fd = -1;
    SSL* ssl = nullptr;
    std::string buffer;  // bytes read but not yet consumed

    ~Connection() {
        // SSL_set_fd leaves the descriptor with the caller, so SSL_free doesn't close it and the
        // close below is still needed.
        if (ssl) SSL_free(ssl);
        if (fd >= 0) ::close(fd);
    }
    // Fills the buffer with at least one more byte; false on end or error.
    bool readMore() {
        char chunk[kReadChunk];
        ssize_t n = ssl ? SSL_read(ssl, chunk, sizeof chunk) : ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<size_t>(n));
        return true;
    }
    bool writeAll(const std::string& data) {
        size_t done = 0;
        while (done < data.size()) {
            // Either call may take less than it was offered, hence the loop. SSL_write counts in
            // int, so a piece is capped at 1 GiB. MSG_NOSIGNAL makes send to a closed peer return
            // an error instead of raising SIGPIPE, which would end the test process.
            ssize_t n = ssl ? SSL_write(ssl, data.data() + done,
                                        static_cast<int>(std::min<size_t>(data.size() - done, 1 << 30)))
                            : ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }
    // One line ending in CRLF (or LF), without the ending.
    bool readLine(std::string& line) {
        for (;;) {
            size_t eol = buffer.find('\n');
            if (eol != std::string::npos) {
                line = buffer.substr(0, eol);
                // With "GET / HTTP/1.1\r\nHost" buffered, eol is 15: the line loses its '\r', 16
                // bytes are erased and "Host" waits for more input.
                if (!line.empty() && line.back() == '\r') line.pop_back();
                buffer.erase(0, eol + 1);
                return true;
            }
            if (!readMore()) return false;
        }
    }
    // Appends to `out` rather than replacing it, which lets readBody gather chunk after chunk in
    // one body. A count of 0 succeeds without reading.
    bool readExactly(size_t count, std::string& out) {
        while (buffer.size() < count)
            if (!readMore()) return false;
        out.append(buffer, 0, count);
        buffer.erase(0, count);
        return true;
    }
};

// The zeroed address leaves the port at 0, so the system picks one. TLS must be ready before
// listenOn, which starts the thread whose workers look at m_sslCtx.
LoopbackHttpServer::LoopbackHttpServer(Handler handler, const TlsFiles* tls, bool ipv6)
    : m_handler(std::move(handler)), m_host(ipv6 ? "[::1]" : "127.0.0.1") {
    setUpTls(tls);
    sockaddr_storage addr{};
    socklen_t len;
    if (ipv6) {
        auto* a6 = reinterpret_cast<sockaddr_in6*>(&addr);
        a6->sin6_family = AF_INET6;
        a6->sin6_addr = in6addr_loopback;
        len = sizeof *a6;
    } else {
        auto* a4 = reinterpret_cast<sockaddr_in*>(&addr);
        a4->sin_family = AF_INET;
        a4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        len = sizeof *a4;
    }
    listenOn(reinterpret_cast<sockaddr*>(&addr), len);
}

LoopbackHttpServer::LoopbackHttpServer(Handler handler, const TlsFiles* tls, const std::string& address, uint16_t port)
    : m_handler(std::move(handler)), m_host(address) {
    sockaddr_in a4{};
    a4.sin_family = AF_INET;
    a4.sin_port = htons(port);
    // Tests never listen beyond the loopback network.
    if (::inet_pton(AF_INET, address.c_str(), &a4.sin_addr) != 1 || (ntohl(a4.sin_addr.s_addr) >> 24) != 127)
        throw std::runtime_error("loopback: not an IPv4 loopback address: " + address);
    setUpTls(tls);
    listenOn(reinterpret_cast<sockaddr*>(&a4), sizeof a4);
}

// A null `tls` leaves m_sslCtx null, and that is what serve and url go by to choose plain HTTP.
// The member is set once both files have loaded; until then a failure frees the local context.
void LoopbackHttpServer::setUpTls(const TlsFiles* tls) {
    if (!tls) return;
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx || SSL_CTX_use_certificate_file(ctx, tls->certFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, tls->keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
        if (ctx) SSL_CTX_free(ctx);
        throw std::runtime_error("loopback: cannot load the test certificate");
    }
    m_sslCtx = ctx;
}

void LoopbackHttpServer::listenOn(const sockaddr* address, unsigned length) {
    try {
        m_listenFd = OpenListeningSocket(address, length, m_port);
    } catch (...) {
        // The destructor doesn't run when a constructor throws, so the context has to be freed
        // here.
        if (m_sslCtx) SSL_CTX_free(static_cast<SSL_CTX*>(m_sslCtx));
        m_sslCtx = nullptr;
        throw;
    }
    // Started last, as the loop uses m_listenFd at once.
    m_acceptThread = std::thread(&LoopbackHttpServer::acceptLoop, this);
}

LoopbackHttpServer::~LoopbackHttpServer() {
    stop();
    if (m_sslCtx) SSL_CTX_free(static_cast<SSL_CTX*>(m_sslCtx));
}

// The accept thread is joined first: after that nothing polls the listener or adds to m_open and
// m_workers. Must not be called from the handler, which runs on one of the worker threads joined
// here. A repeated call returns at once.
void LoopbackHttpServer::stop() {
    if (m_stopping.exchange(true)) return;
    if (m_acceptThread.joinable()) m_acceptThread.join();
    if (m_listenFd >= 0) ::close(m_listenFd);
    m_listenFd = -1;
    std::vector<std::thread> workers;
    {
        // m_open still holds its references here, so the descriptors are open and their numbers
        // can't have passed to other sockets. The workers are joined after the lock is released,
        // because serve takes the same mutex to record a request.
        std::lock_guard<std::mutex> lock(m_mutex);
        // Wakes every worker blocked in a read; each then ends its loop.
        for (auto& c : m_open) ::shutdown(c->fd, SHUT_RDWR);
        workers.swap(m_workers);
    }
    for (auto& t : workers) t.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open.clear();
}

std::string LoopbackHttpServer::url(const std::string& path) const {
    // Port 443 is left out with TLS but shown for plain HTTP, and port 80 the other way round.
    bool standardPort = m_port == (m_sslCtx ? 443 : 80);
    return std::string(m_sslCtx ? "https://" : "http://") + m_host +
           (standardPort ? "" : ":" + std::to_string(m_port)) + path;
}

// Returns a copy made under the lock, so a test can look at it while workers go on recording.
std::vector<HttpRequest> LoopbackHttpServer::requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

void LoopbackHttpServer::acceptLoop() {
    while (!m_stopping) {
        int fd = AcceptConnection(m_listenFd);
        // Covers both a wait that ran out and a failed accept; either way the stop flag is looked
        // at again.
        if (fd < 0) continue;
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto conn = std::make_shared<Connection>();
        conn->fd = fd;
        // Counted before any handshake or request, so connections closed for speaking the wrong
        // protocol are included.
        ++m_connections;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open.push_back(conn);
        m_workers.emplace_back(&LoopbackHttpServer::serve, this, conn);
    }
}

namespace {

bool readHead(LoopbackHttpServer::Connection& c, HttpRequest& req);
bool readBody(LoopbackHttpServer::Connection& c, HttpRequest& req);

// The body comes last, which serve relies on when it cuts a response short from the end.
std::string serialise(const HttpResponse& resp, bool keepAlive) {
    std::string out = "HTTP/1.1 " + std::to_string(resp.status) + " " + resp.reason + "\r\n";
    for (const auto& h : resp.headers) out += h.first + ": " + h.second + "\r\n";
    out += "Content-Length: " + std::to_string(resp.body.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    out += resp.body;
    return out;
}

}  // namespace

// The first byte of a TLS handshake record; no HTTP request starts with it.
constexpr unsigned char kTlsHandshakeRecord = 0x16;

// Runs on the connection's own thread until the peer ends, a response asks for closing, or stop
// shuts the socket down. The bytes read for the plain-protocol check stay in the buffer, where
// readHead finds them.
void LoopbackHttpServer::serve(std::shared_ptr<Connection> conn) {
    // A connection in the wrong protocol is closed at once, as a device does,
    // so that the client fails now rather than at its receive time-out.
    if (m_sslCtx) {
        conn->ssl = SSL_new(static_cast<SSL_CTX*>(m_sslCtx));
        SSL_set_fd(conn->ssl, conn->fd);
        if (SSL_accept(conn->ssl) != 1) {  // plain HTTP, or our certificate refused
            ERR_clear_error();
            ::shutdown(conn->fd, SHUT_RDWR);
            return;
        }
    } else if (!conn->readMore() || static_cast<unsigned char>(conn->buffer[0]) == kTlsHandshakeRecord) {
        ::shutdown(conn->fd, SHUT_RDWR);
        return;
    }
    while (!m_stopping) {
        HttpRequest req;
        if (!readHead(*conn, req) || !readBody(*conn, req)) break;
        {
            // Recorded before the handler runs, so dropped responses still leave their request
            // behind. The handler is called without the lock: it may call requests(), and handlers
            // of several connections may run at the same time.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(req);
        }
        HttpResponse resp = m_handler(req);
        if (resp.dropConnection) break;
        // HTTP/1.1 stays open unless told "close"; another version needs an explicit "keep-alive".
        bool keepAlive = !resp.closeAfter && !iequals(req.header("Connection"), "close") &&
                         (req.version == "HTTP/1.1" || iequals(req.header("Connection"), "keep-alive"));
        std::string out = serialise(resp, keepAlive);
        if (resp.bodyBytesSent < resp.body.size()) {
            // With a 60-byte head, a 100-byte body and bodyBytesSent 10, `out` shrinks from 160 to
            // 70 bytes while Content-Length still says 100. The default, the largest size_t, never
            // gets here.
            out.resize(out.size() - resp.body.size() + resp.bodyBytesSent);
            conn->writeAll(out);
            break;
        }
        if (!conn->writeAll(out) || !keepAlive) break;
    }
    // The TLS closing alert has to go out before the socket is shut down. The descriptor itself
    // stays open as long as m_open refers to the connection.
    if (conn->ssl) SSL_shutdown(conn->ssl);
    ::shutdown(conn->fd, SHUT_RDWR);
}

namespace {

bool readHead(LoopbackHttpServer::Connection& c, HttpRequest& req) {
    std::string line;
    do {  // tolerate blank lines between pipelined requests
        if (!c.readLine(line)) return false;
    } while (line.empty());
    // Splitting at the first and last space keeps spaces inside the target: "GET /a b HTTP/1.1"
    // gives a = 3, b = 8 and the target "/a b". A line with a single space has a == b and is
    // refused.
    size_t a = line.find(' '), b = line.rfind(' ');
    if (a == std::string::npos || b == a) return false;
    req.method = line.substr(0, a);
    req.target = line.substr(a + 1, b - a - 1);
    req.version = line.substr(b + 1);
    for (;;) {
        if (!c.readLine(line)) return false;
        if (line.empty()) return true;
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        req.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
    }
}

// Chunked coding takes precedence over Content-Length. The body must be consumed to its end, or
// its remainder would be read as the next request's head.
bool readBody(LoopbackHttpServer::Connection& c, HttpRequest& req) {
    if (iequals(req.header("Transfer-Encoding"), "chunked")) {
        std::string line;
        for (;;) {
            if (!c.readLine(line)) return false;
            // The size is hexadecimal, and parsing stops at a chunk extension: "1a;x" gives 26.
            size_t size = std::strtoul(line.c_str(), nullptr, 16);
            if (size == 0) {
                while (c.readLine(line) && !line.empty()) {}  // trailers
                return true;
            }
            // The extra readLine takes the line ending that follows the chunk's data.
            if (!c.readExactly(size, req.body) || !c.readLine(line)) return false;
        }
    }
    std::string length = req.header("Content-Length");
    if (length.empty()) return true;
    return c.readExactly(std::strtoul(length.c_str(), nullptr, 10), req.body);
}

}  // namespace

// The file names are fixed, so a second call with the same dir overwrites the first pair.
TlsFiles MakeTestCertificate(const std::string& dir, const std::vector<std::string>& extraIps, CertificateFlaw flaw) {
    TlsFiles files{dir + "/loopback-cert.pem", dir + "/loopback-key.pem"};
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    if (!key || !cert) throw std::runtime_error("loopback: key generation failed");
    // The field counts from zero: 2 means X.509 version 3, which extensions require.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    const long day = 24 * 3600;
    // Expired spans from 30 days ago to one day ago. Otherwise validity starts an hour back, which
    // tolerates a slightly slow clock, and lasts seven days from now.
    X509_gmtime_adj(X509_getm_notBefore(cert), flaw == CertificateFlaw::Expired ? -30 * day : -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), flaw == CertificateFlaw::Expired ? -day : 7 * day);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1,
                               0);
    // A name of its own: trusted beside others, each is found as its own
    // issuer (lookups go by subject name).
    unsigned char random[8];
    RAND_bytes(random, sizeof random);
    char unit[2 * sizeof random + 1];
    // Two digits and a terminator per byte; the next byte overwrites the terminator, so eight
    // bytes fill 17 characters.
    for (size_t i = 0; i < sizeof random; ++i) std::snprintf(unit + 2 * i, 3, "%02x", random[i]);
    X509_NAME_add_entry_by_txt(name, "OU", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(unit), -1, -1, 0);
    // Copies the name, so it must follow the last entry added, or issuer and subject would differ.
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    std::string altNames = "IP:127.0.0.1,IP:::1,DNS:localhost";
    for (const std::string& ip : extraIps) altNames += ",IP:" + ip;
    // Replaces the whole list, extraIps included.
    if (flaw == CertificateFlaw::OtherName) altNames = "DNS:other-device.invalid";
    const char* exts[][2] = {{"subjectAltName", altNames.c_str()}, {"basicConstraints", "critical,CA:TRUE"}};
    for (auto& e : exts) {
        X509_EXTENSION* ext = X509V3_EXT_conf(nullptr, &ctx, e[0], e[1]);
        if (!ext) throw std::runtime_error("loopback: certificate extension failed");
        X509_add_ext(cert, ext, -1);
        // X509_add_ext stored a copy, so this one is still ours to free.
        X509_EXTENSION_free(ext);
    }
    // The signature covers all fields and extensions, so it comes after the last change to the
    // certificate.
    if (!X509_sign(cert, key, EVP_sha256())) throw std::runtime_error("loopback: signing failed");
    FILE* f = std::fopen(files.certFile.c_str(), "w");
    if (!f) throw std::runtime_error("loopback: cannot write " + files.certFile);
    PEM_write_X509(f, cert);
    std::fclose(f);
    f = std::fopen(files.keyFile.c_str(), "w");
    if (!f) throw std::runtime_error("loopback: cannot write " + files.keyFile);
    // No cipher is given, so the key is written unencrypted and setUpTls can load it without a
    // passphrase.
    PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
    X509_free(cert);
    EVP_PKEY_free(key);
    return files;
}

}  // namespace loopback
