// Device client stand-in: the calls it records, the scripted notifications it
// plays on its own thread, and the version query against loopback responders.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <string>
#include <vector>

#include "DeviceClientInterface.h"
#include "LoopbackResponder.h"
#include "MessagePumpWait.h"
#include "VersionQuery.h"

namespace {

struct Received {
    NotificationType type;
    int priority;
    std::string text;
    bool restZero;
    DWORD thread;
};

struct Collector {
    std::vector<Received> received;
    // Manual-reset, so a wait that starts after the job's end still succeeds.
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ~Collector() { CloseHandle(done); }

    static int Receive(ScanNotification* notification, void* context) {
        auto* self = static_cast<Collector*>(context);
        const size_t length = strlen(notification->text);
        bool zero = true;
        for (size_t i = length; i < sizeof(notification->text); ++i) zero = zero && notification->text[i] == 0;
        self->received.push_back(
            {notification->type, notification->priority, notification->text, zero, GetCurrentThreadId()});
        if (notification->type == QRL_NOTIFY_XFERDONE) SetEvent(self->done);
        return 0;
    }
};

class DeviceClientInterfaceTest : public ::testing::Test {
protected:
    // These tests are of the scripted form, which the dialog's tests use.
    void SetUp() override {
        DeviceClientInterface::ClearRecordedCalls();
        // An empty script still selects the scripted form; without this call the clients would go
        // to the scan client.
        DeviceClientInterface::SetScanScript({});
    }
    // Undoes the script even after a failed assertion, so the next test does not inherit it.
    void TearDown() override { DeviceClientInterface::ClearScripting(); }
    Device device;
};

TEST_F(DeviceClientInterfaceTest, RecordsEachCallInOrder) {
    {
        DeviceClientInterface client(&device);
        EXPECT_EQ(&device, client.GetDevice());
        client.InitExceptionStrings(reinterpret_cast<HMODULE>(0x1234));
        client.SetScanConfig("http://127.0.0.30", "http://127.0.0.30/webservices/ScanService/2",
                             L"C:\\ProgramData\\Kelvo");
        std::string url = "bogus";
        client.ScanInterfaceVersion(url, 0, 0);
        DeviceClientInterface::SetScanScript({5, {}});
        KelvoScanUIData settings;
        EXPECT_EQ(5, client.Scan(settings, nullptr, L"C:\\work"));
        EXPECT_EQ(reinterpret_cast<HMODULE>(0x1234), client.LanguageModule());
        EXPECT_EQ(L"C:\\ProgramData\\Kelvo", client.SettingsFolder());
    }
    const std::vector<std::string> expected = {
        "DeviceClientInterface",
        "InitExceptionStrings",
        "SetScanConfig http://127.0.0.30 http://127.0.0.30/webservices/ScanService/2",
        "ScanInterfaceVersion bogus 0 0",
        "Scan C:\\work",
    };
    EXPECT_EQ(expected, DeviceClientInterface::RecordedCalls());
}

TEST_F(DeviceClientInterfaceTest, ScriptedRunArrivesInOrderOnTheClientsThread) {
    ScanScript script;
    script.notifications = {{QRL_NOTIFY_XFERREADY, "", 0},
                            {QRL_NOTIFY_IMAGEREADY, "C:\\work\\scan_0001.jpg", 20},
                            {QRL_NOTIFY_IMAGEREADY, std::string(2000, 'x'), 0},
                            {QRL_NOTIFY_XFERDONE, "", 0}};
    DeviceClientInterface::SetScanScript(script);
    // Declared before the client's block so that it is still there while the client and its thread
    // end.
    Collector collector;
    QRL_FP_CALLBACK callback{&Collector::Receive, &collector};
    {
        DeviceClientInterface client(&device);
        KelvoScanUIData settings;
        ASSERT_EQ(0, client.Scan(settings, &callback, L"C:\\work"));
        ASSERT_EQ(WAIT_OBJECT_0, WaitPumpingMessages(collector.done, 10000));
    }
    // An ASSERT, because the checks below index the four entries.
    ASSERT_EQ(4u, collector.received.size());
    const NotificationType order[] = {QRL_NOTIFY_XFERREADY, QRL_NOTIFY_IMAGEREADY, QRL_NOTIFY_IMAGEREADY,
                                      QRL_NOTIFY_XFERDONE};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(order[i], collector.received[i].type);
        EXPECT_EQ(QRL_NOTIF_PRIORITY_STANDARD, collector.received[i].priority);
        EXPECT_TRUE(collector.received[i].restZero) << i;
        EXPECT_NE(GetCurrentThreadId(), collector.received[i].thread);
    }
    EXPECT_EQ("C:\\work\\scan_0001.jpg", collector.received[1].text);
    EXPECT_EQ(std::string(kScanNotificationTextSize - 1, 'x'), collector.received[2].text) << "cut to the record";
}

// A device that stops sending keeps its job's thread going: a further Scan
// must answer at once rather than hold the caller (the dialog's thread), and
// must leave the running job's record alone. A Scan right after the job's
// end starts the next one.
TEST_F(DeviceClientInterfaceTest, AScanWhileTheJobRunsFailsAtOnce) {
    ScanScript script;
    // The last notification's 1500 keeps the job running well beyond the 500 ms that the busy
    // answer is allowed.
    script.notifications = {{QRL_NOTIFY_XFERREADY, "", 0}, {QRL_NOTIFY_XFERDONE, "", 1500}};
    DeviceClientInterface::SetScanScript(script);
    // One collector for each call, so a notification delivered to the wrong record shows up in the
    // counts at the end.
    Collector first, second, third;
    QRL_FP_CALLBACK firstRecord{&Collector::Receive, &first};
    QRL_FP_CALLBACK secondRecord{&Collector::Receive, &second};
    QRL_FP_CALLBACK thirdRecord{&Collector::Receive, &third};
    DeviceClientInterface client(&device);
    KelvoScanUIData settings;
    ASSERT_EQ(0, client.Scan(settings, &firstRecord, L"C:\\work"));
    const ULONGLONG asked = GetTickCount64();
    EXPECT_EQ(kScanClientBusy, client.Scan(settings, &secondRecord, L"C:\\work"));
    EXPECT_LT(GetTickCount64() - asked, 500u) << "the busy answer waited for the job";
    ASSERT_EQ(WAIT_OBJECT_0, WaitPumpingMessages(first.done, 10000));
    // The event was set from inside the callback, so the first job's thread may still be
    // finishing. The new job has to start all the same and must not get the busy answer.
    EXPECT_EQ(0, client.Scan(settings, &thirdRecord, L"C:\\work"));
    ASSERT_EQ(WAIT_OBJECT_0, WaitPumpingMessages(third.done, 10000));
    EXPECT_EQ(2u, first.received.size()) << "the first job's notifications went to its own record";
    EXPECT_TRUE(second.received.empty());
    EXPECT_EQ(2u, third.received.size());
}

TEST_F(DeviceClientInterfaceTest, DeviceUrlsAreTakenApart) {
    DeviceUrl parts;
    // The zone is written %252: %25 stands for the percent sign and the zone itself is 2, hence
    // fe80::1%2 below.
    ASSERT_TRUE(ParseDeviceUrl("https://[fe80::1%252]:8443/webservices/ScanService/2", parts));
    EXPECT_EQ("https", parts.scheme);
    EXPECT_EQ("fe80::1%2", parts.host);
    EXPECT_EQ(8443, parts.port);
    EXPECT_EQ("/webservices/ScanService/2", parts.path);
    ASSERT_TRUE(ParseDeviceUrl("http://127.0.0.30", parts));
    EXPECT_EQ("127.0.0.30", parts.host);
    // 0 says that the URL named no port; choosing a default is left to the caller.
    EXPECT_EQ(0, parts.port);
    EXPECT_EQ("/", parts.path);
    // In order: no scheme separator, a foreign scheme, no host, an unclosed bracket, port 0, a
    // port above 65535 and a port with a letter in it.
    for (const char* bad : {"NoConnectivity127.0.0.30", "ftp://127.0.0.30/", "http://", "http://[::1/",
                            "http://127.0.0.30:0/", "http://127.0.0.30:99999/", "http://127.0.0.30:8x/"}) {
        EXPECT_FALSE(ParseDeviceUrl(bad, parts)) << bad;
    }
}

// expected is the query's result: 0 for a version reply and 1 for every other outcome in the
// table.
struct ProbeCase {
    ResponderMode mode;
    int expected;
    const char* what;
};

TEST_F(DeviceClientInterfaceTest, VersionQueryAnswersOnlyForAVersionReply) {
    const ProbeCase cases[] = {
        {ResponderMode::VersionReply, 0, "version reply"},
        {ResponderMode::HttpError, 1, "HTTP 500 with a fault"},
        {ResponderMode::CloseAtOnce, 1, "connection closed at once"},
        {ResponderMode::Silent, 1, "accepts and stays silent"},
    };
    DeviceClientInterface client(&device);
    for (const ProbeCase& c : cases) {
        LoopbackResponder responder("127.0.0.30", c.mode);
        ASSERT_TRUE(responder.ok());
        std::string url = "http://127.0.0.30:" + std::to_string(responder.Port()) + "/webservices/ScanService/2";
        const ULONGLONG start = GetTickCount64();
        EXPECT_EQ(c.expected, client.ScanInterfaceVersion(url, 0, 0)) << c.what;
        const ULONGLONG took = GetTickCount64() - start;
        EXPECT_LT(took, kVersionQueryBudgetMs + 1000) << c.what << ": the query is bounded";
        if (c.mode != ResponderMode::CloseAtOnce) {
            const std::vector<std::string> requests = responder.Requests();
            ASSERT_EQ(1u, requests.size()) << c.what;
            EXPECT_EQ("/webservices/ScanService/2", responder.Targets()[0]);
            EXPECT_NE(std::string::npos, requests[0].find("POST /webservices/ScanService/2 HTTP/1.1\r\n"));
            EXPECT_NE(std::string::npos, requests[0].find("application/soap+xml"));
            EXPECT_NE(
                std::string::npos,
                requests[0].find("action=\"http://www.kelvo.example/enterprise/ScanService/2/GetInterfaceVersion\""));
            EXPECT_NE(std::string::npos, requests[0].find("<svc:GetInterfaceVersionRequest/>"));
            EXPECT_NE(std::string::npos, requests[0].find("http://www.w3.org/2003/05/soap-envelope"));
        }
    }
}

TEST_F(DeviceClientInterfaceTest, NobodyListeningIsNoAnswer) {
    uint16_t closedPort = 0;
    {
        LoopbackResponder gone("127.0.0.30", ResponderMode::VersionReply);
        closedPort = gone.Port();
    }
    DeviceClientInterface client(&device);
    std::string url = "http://127.0.0.30:" + std::to_string(closedPort) + "/";
    EXPECT_EQ(1, client.ScanInterfaceVersion(url, 0, 0));
}

TEST_F(DeviceClientInterfaceTest, SchemePortsServeUrlsWithoutAPort) {
    // The two responders answer differently, so the results 1 and 0 below tell which port each URL
    // was sent to.
    LoopbackResponder http("127.0.0.31", ResponderMode::HttpError);
    LoopbackResponder https("127.0.0.31", ResponderMode::VersionReply);
    // Replaces the ports used for http and https URLs that name none, so the test does not need
    // the system's well-known ports.
    DeviceClientInterface::SetSchemePorts(http.Port(), https.Port());
    DeviceClientInterface client(&device);
    std::string plain = "http://127.0.0.31/webservices/ScanService/2";
    std::string secure = "https://127.0.0.31/webservices/ScanService/2";
    EXPECT_EQ(1, client.ScanInterfaceVersion(plain, 0, 0));
    EXPECT_EQ(0, client.ScanInterfaceVersion(secure, 0, 0));
    // One request at each responder rules out that a failed query was tried again on the other
    // scheme's port.
    EXPECT_EQ(1u, http.Requests().size());
    EXPECT_EQ(1u, https.Requests().size());
}

TEST_F(DeviceClientInterfaceTest, IPv6LoopbackDeviceAnswers) {
    LoopbackResponder responder("::1", ResponderMode::VersionReply);
    if (!responder.ok()) GTEST_SKIP() << "no IPv6 loopback here";
    DeviceClientInterface client(&device);
    std::string url = "http://[::1]:" + std::to_string(responder.Port()) + "/webservices/ScanService/2";
    EXPECT_EQ(0, client.ScanInterfaceVersion(url, 0, 0));
    ASSERT_EQ(1u, responder.Requests().size());
    // The Host header must carry the address in brackets again, or its colons would run into the
    // port.
    EXPECT_NE(std::string::npos, responder.Requests()[0].find("Host: [::1]:"));
}

// Unscripted, the stand-in is what the real module is: the network scan
// client in this process answers the version query.
TEST(DeviceClientInterfaceUnscripted, HandsTheVersionQueryToTheScanClient) {
    // The scripted form may have been selected by an earlier test in this process, and this test
    // does not use the fixture that clears it.
    DeviceClientInterface::ClearScripting();
    LoopbackResponder responder("127.0.0.1", ResponderMode::VersionReply);
    ASSERT_TRUE(responder.ok());
    LoopbackResponder silent("127.0.0.1", ResponderMode::Silent);
    ASSERT_TRUE(silent.ok());
    Device device;
    DeviceClientInterface client(&device);
    EXPECT_TRUE(client.UsesScanClient());
    std::string url = "http://127.0.0.1:" + std::to_string(responder.Port()) + "/webservices/ScanService/2";
    EXPECT_EQ(0, client.ScanInterfaceVersion(url, 0, 0));
    ASSERT_EQ(1u, responder.Requests().size());
    EXPECT_NE(std::string::npos, responder.Requests()[0].find("GetInterfaceVersion"));
    std::string none = "http://127.0.0.1:" + std::to_string(silent.Port()) + "/webservices/ScanService/2";
    // The connection is accepted but no reply comes, so the call returns 1 after its own time
    // limit.
    EXPECT_EQ(1, client.ScanInterfaceVersion(none, 0, 0));
}

// A job the scan client cannot start ends at once with 1021 on the caller's
// thread, and the client is destroyed without waiting for a thread.
TEST(DeviceClientInterfaceUnscripted, AJobThatCannotStartEndsOnTheCallersThread) {
    DeviceClientInterface::ClearScripting();
    Device device;
    Collector collector;
    QRL_FP_CALLBACK callback{&Collector::Receive, &collector};
    {
        DeviceClientInterface client(&device);
        client.SetScanConfig("http://127.0.0.1:1", "http://127.0.0.1:1/webservices/ScanService/2", L"settings");
        KelvoScanUIData settings;
        settings.presetName = L"NoSuchPreset.xml";  // no ticket: nothing is sent
        EXPECT_EQ(1, client.Scan(settings, &callback, L"C:\\work"));
    }
    // Counted after the client is destroyed, so a second notification sent on the way out would be
    // caught too.
    ASSERT_EQ(1u, collector.received.size());
    EXPECT_EQ(QRL_NOTIFY_FAILURE_AND_DSCLOSE, collector.received[0].type);
    // The failure was delivered inside the call to Scan, so callers must expect their callback to
    // run before Scan returns.
    EXPECT_EQ(GetCurrentThreadId(), collector.received[0].thread);
}

}  // namespace
