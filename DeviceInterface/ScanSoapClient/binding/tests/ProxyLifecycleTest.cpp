// The proxy's context over several calls: what survives a call, destroy(),
// reset() and the copies, and which endpoint each construction leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

#include "LoopbackHttpServer.h"
#include "ProxyCalls.h"
#include "ReplyFixtures.h"

namespace bindingtest {
namespace {

// Serves the fixtures in the order given, the last one for any further call.
struct ScriptedDevice {
    // The handler has its own copy of the list but reaches served through this, so the object must
    // stay where it was built. The list needs at least one name, because size() - 1 would wrap on
    // an empty one.
    explicit ScriptedDevice(std::vector<std::string> fixtures)
        : server([this, fixtures](const loopback::HttpRequest&) {
              // With two fixtures the successive requests get indices 0, 1, 1 and so on.
              const size_t n = std::min(served++, fixtures.size() - 1);
              return LoadReply("replies/" + fixtures[n] + ".http");
          }) {}
    // Declared before server, so it exists before the first request and is destroyed after the
    // server.
    std::atomic<size_t> served{0};  // counted on the server's connection threads
    loopback::LoopbackHttpServer server;
};

TEST(ProxyLifecycle, FaultRecordIsThatOfTheLastReply) {
    ScriptedDevice device({"fault_device_busy", "ticket_ok"});
    ScanServiceBindingProxy proxy;
    Responses r;
    const std::string endpoint = device.server.url(kServicePath);
    ASSERT_EQ(SOAP_SVR_FAULT, Call(proxy, Op::InitiateScanJob, endpoint, r));
    ASSERT_NE(nullptr, proxy.soap_fault());
    ASSERT_EQ(SOAP_OK, Call(proxy, Op::InitiateScanJob, endpoint, r));
    // The success of the second call has to clear the fault of the first; otherwise a caller would
    // see a stale one.
    EXPECT_EQ(nullptr, proxy.soap_fault());
    EXPECT_EQ("job-0001", r.ticket.JobID);
}

TEST(ProxyLifecycle, DestroyDropsFaultAndHeaderButKeepsSettings) {
    ScriptedDevice device({"header_empty", "fault_device_busy"});
    ScanServiceBindingProxy proxy;
    proxy.recv_timeout = 7;
    Responses r;
    const std::string endpoint = device.server.url(kServicePath);
    ASSERT_EQ(SOAP_OK, Call(proxy, Op::InitiateScanJob, endpoint, r));
    ASSERT_NE(nullptr, proxy.soap_header());
    // The received header would otherwise go out again with the next request.
    proxy.soap_noheader();
    ASSERT_EQ(SOAP_SVR_FAULT, Call(proxy, Op::InitiateScanJob, endpoint, r));
    ASSERT_NE(nullptr, proxy.soap_fault());

    proxy.destroy();
    EXPECT_EQ(nullptr, proxy.soap_fault());
    EXPECT_EQ(nullptr, proxy.soap_header());
    EXPECT_EQ(7, proxy.recv_timeout);
    // Addresses are compared: the proxy holds the caller's pointer, so endpoint must outlive its
    // use there.
    EXPECT_EQ(endpoint.c_str(), proxy.soap_endpoint);
}

// An untouched proxy serves as the yardstick, so no default value is written down here.
TEST(ProxyLifecycle, ResetReturnsEverySettingToTheDefaults) {
    const ScanServiceBindingProxy fresh;
    ScanServiceBindingProxy proxy;
    proxy.recv_timeout = proxy.send_timeout = proxy.connect_timeout = 9;
    proxy.ssl_flags = SOAP_SSL_NO_AUTHENTICATION;
    soap_set_imode(&proxy, SOAP_ENC_MTOM | SOAP_IO_KEEPALIVE);
    proxy.soap_endpoint = "http://127.0.0.1:1/";

    proxy.reset();
    EXPECT_EQ(nullptr, proxy.soap_endpoint);
    EXPECT_EQ(fresh.recv_timeout, proxy.recv_timeout);
    EXPECT_EQ(fresh.send_timeout, proxy.send_timeout);
    EXPECT_EQ(fresh.connect_timeout, proxy.connect_timeout);
    EXPECT_EQ(fresh.ssl_flags, proxy.ssl_flags);
    EXPECT_EQ(fresh.imode, proxy.imode);
    EXPECT_EQ(fresh.omode, proxy.omode);
    EXPECT_EQ(fresh.namespaces, proxy.namespaces);
}

TEST(ProxyLifecycle, CopyKeepsSettingsWithoutAnEndpoint) {
    ScanServiceBindingProxy proxy;
    proxy.recv_timeout = 11;
    soap_set_imode(&proxy, SOAP_ENC_MTOM);
    proxy.soap_endpoint = "http://127.0.0.1:1/";

    // copy() hands over a heap object that the caller must delete. Unlike the copy constructor it
    // does not carry the endpoint along.
    std::unique_ptr<ScanServiceBindingProxy> copy(proxy.copy());
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(nullptr, copy->soap_endpoint);
    EXPECT_EQ(11, copy->recv_timeout);
    EXPECT_EQ(proxy.imode, copy->imode);
}

TEST(ProxyLifecycle, ConstructionFromAContextLeavesNoStrayEndpoint) {
    ScanServiceBindingProxy proxy;
    proxy.recv_timeout = 12;
    // The cast selects the constructor taking a context; without it the copy constructor would be
    // chosen, and that one shares the endpoint.
    const ScanServiceBindingProxy fromContext(*static_cast<const struct soap*>(&proxy));
    EXPECT_EQ(nullptr, fromContext.soap_endpoint);
    EXPECT_EQ(12, fromContext.recv_timeout);

    const ScanServiceBindingProxy withEndpoint(*static_cast<const struct soap*>(&proxy), "http://127.0.0.1:2/");
    EXPECT_STREQ("http://127.0.0.1:2/", withEndpoint.soap_endpoint);
}

TEST(ProxyLifecycle, CopyConstructionAndAssignmentShareTheEndpointPointer) {
    // Static storage keeps the shared address valid for the three proxies, and EXPECT_EQ below
    // compares addresses, not text.
    static const char kEndpoint[] = "http://127.0.0.1:3/";
    ScanServiceBindingProxy proxy(kEndpoint);
    proxy.recv_timeout = 13;
    const ScanServiceBindingProxy copied(proxy);
    EXPECT_EQ(kEndpoint, copied.soap_endpoint);
    EXPECT_EQ(13, copied.recv_timeout);

    ScanServiceBindingProxy assigned;
    assigned = proxy;
    EXPECT_EQ(kEndpoint, assigned.soap_endpoint);
    EXPECT_EQ(13, assigned.recv_timeout);
}

// One argument sets input and output alike; with two, the first is the input mode and the second
// the output mode.
TEST(ProxyLifecycle, ModeConstructorsSetTheContextModes) {
    const ScanServiceBindingProxy both(SOAP_ENC_MTOM);
    EXPECT_TRUE(both.imode & SOAP_ENC_MTOM);
    EXPECT_TRUE(both.omode & SOAP_ENC_MTOM);
    EXPECT_EQ(nullptr, both.soap_endpoint);
    const ScanServiceBindingProxy split(SOAP_IO_KEEPALIVE, SOAP_XML_INDENT);
    EXPECT_TRUE(split.imode & SOAP_IO_KEEPALIVE);
    EXPECT_TRUE(split.omode & SOAP_XML_INDENT);
    // The indent flag was given for output only and must not show up in the input mode.
    EXPECT_FALSE(split.imode & SOAP_XML_INDENT);
}

}  // namespace
}  // namespace bindingtest
