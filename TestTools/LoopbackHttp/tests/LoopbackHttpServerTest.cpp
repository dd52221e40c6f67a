// The test server itself: a request reaches the handler whole, over plain
// HTTP and over TLS with the made certificate, and keep-alive is honoured.
#include "LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string run(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    pclose(p);
    return out;
}

loopback::HttpResponse echo(const loopback::HttpRequest& req) {
    loopback::HttpResponse r;
    r.body = req.method + " " + req.target + " " + std::to_string(req.body.size());
    return r;
}

}  // namespace

TEST(LoopbackHttpServer, PlainRequestsShareOneKeptAliveConnection) {
    loopback::LoopbackHttpServer server(echo);
    std::string out = run("curl -s --data-binary 'abc' " + server.url("/a") + " " + server.url("/b"));
    EXPECT_EQ(out, "POST /a 3POST /b 3");
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[0].body, "abc");
    EXPECT_EQ(server.connectionCount(), 1u);
}

TEST(LoopbackHttpServer, TlsWithTheTestCertificate) {
    char dir[] = "/tmp/loopback-tls-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    loopback::TlsFiles files = loopback::MakeTestCertificate(dir);
    loopback::LoopbackHttpServer server(echo, &files);
    EXPECT_EQ(run("curl -s --cacert " + files.certFile + " " + server.url("/x")), "GET /x 0");
    // Without trusting the certificate the handshake fails and nothing is served.
    EXPECT_EQ(run("curl -s " + server.url("/y")), "");
    EXPECT_EQ(server.requests().size(), 1u);
    std::system((std::string("rm -rf ") + dir).c_str());
}

TEST(LoopbackHttpServer, DroppedConnectionSendsNothing) {
    loopback::LoopbackHttpServer server([](const loopback::HttpRequest&) {
        loopback::HttpResponse r;
        r.dropConnection = true;
        return r;
    });
    EXPECT_EQ(run("curl -s -o /dev/null -w '%{http_code}' " + server.url("/")), "000");
}

TEST(LoopbackHttpServer, WrongProtocolIsClosedAtOnce) {
    char dir[] = "/tmp/loopback-tls-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    loopback::TlsFiles files = loopback::MakeTestCertificate(dir);
    loopback::LoopbackHttpServer plain(echo);
    loopback::LoopbackHttpServer tls(echo, &files);
    // curl's own time-out would turn a hanging connection into "28"; a closed
    // one fails at once with 35 (TLS to a plain server) or 52/56 (plain to TLS).
    std::string toPlain = run("curl -s -m 10 -o /dev/null -w '%{exitcode}' --cacert " + files.certFile +
                              " https://127.0.0.1:" + std::to_string(plain.port()) + "/");
    std::string toTls =
        run("curl -s -m 10 -o /dev/null -w '%{exitcode}' http://127.0.0.1:" + std::to_string(tls.port()) + "/");
    EXPECT_NE(toPlain, "28");
    EXPECT_NE(toPlain, "0");
    EXPECT_NE(toTls, "28");
    EXPECT_NE(toTls, "0");
    EXPECT_TRUE(plain.requests().empty());
    EXPECT_TRUE(tls.requests().empty());
    std::system((std::string("rm -rf ") + dir).c_str());
}
