// The one http/https switch after a transport failure of a submission, with
// devices that speak plain HTTP or TLS on loopback, and TLS trust.
#include "ClientTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace clienttest;
using namespace simdevice;
using loopback::CertificateFlaw;

namespace {

std::string WithScheme(const std::string& url, const std::string& scheme) { return scheme + url.substr(url.find(':')); }

// Points OpenSSL at a certificate for the test's duration.
class TrustedCertificate {
public:
    explicit TrustedCertificate(const std::string& file) { ::setenv("SSL_CERT_FILE", file.c_str(), 1); }
    ~TrustedCertificate() { ::unsetenv("SSL_CERT_FILE"); }
};

}  // namespace

TEST(ProtocolFallback, HttpsToAPlainDeviceSwitchesBothUrlsOnceAndKeepsTheSwitch) {
    JobSetup job("tohttp");
    LogCapture log;
    BoxScript boxes;
    AlertScript alerts;
    alerts.Answer(false, {});
    SimulatedDevice device;  // plain HTTP
    device.QueueImageReplies({ImageReply("1.jpg", "a"), NoMoreImages(), ImageReply("2.jpg", "b")});
    CScanSoapClient client;
    job.Configure(client, WithScheme(device.baseUrl(), "https"), WithScheme(device.endpoint(), "https"));
    NotificationRecorder first;

    EXPECT_EQ(job.RunJob(client, first), 0);

    EXPECT_EQ(first.codes(), (std::vector<int>{kReady, kImage, kDone}));
    // The failed TLS attempt carries no fault of the device: no alert query, no box.
    EXPECT_TRUE(alerts.hostsAsked().empty());
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(ScanClientTestAccess::BaseUrl(client), device.baseUrl());
    EXPECT_EQ(ScanClientTestAccess::Endpoint(client), device.endpoint());
    EXPECT_TRUE(log.Contains("Switching to different protocol."));
    EXPECT_TRUE(log.Contains("Resetting InitiateScan with http"));
    // The TLS attempt never became a request; the resent job and the image
    // requests went to the http endpoint.
    EXPECT_EQ(device.received("InitiateScanWithTicketRequest").size(), 1u);
    EXPECT_EQ(device.received("GetImageFileRequest").size(), 2u);

    NotificationRecorder second;
    size_t connectionsBefore = device.connectionCount();
    EXPECT_EQ(job.RunJob(client, second), 0);
    EXPECT_EQ(second.codes(), (std::vector<int>{kReady, kImage, kDone}));
    EXPECT_EQ(log.Count("Switching to different protocol."), 1u);  // the next job starts with http
    EXPECT_EQ(device.connectionCount() - connectionsBefore, 3u);   // job, image, no more images
}

TEST(ProtocolFallback, HttpToATlsDeviceSwitchesToHttps) {
    JobSetup job("tohttps");
    LogCapture log;
    SimulatedDevice device(SimulatedDevice::Options{true, job.root.path().string()});
    TrustedCertificate trust(device.tlsFiles().certFile);
    device.QueueImageReplies({ImageReply("1.jpg", "secure", Transfer::Mtom)});
    CScanSoapClient client;
    job.Configure(client, WithScheme(device.baseUrl(), "http"), WithScheme(device.endpoint(), "http"));
    NotificationRecorder recorder;

    EXPECT_EQ(job.RunJob(client, recorder), 0);

    EXPECT_EQ(recorder.codes(), (std::vector<int>{kReady, kImage, kDone}));
    EXPECT_EQ(ReadFile(job.jobFolder / "1.jpg"), "secure");
    EXPECT_EQ(ScanClientTestAccess::Endpoint(client), device.endpoint());  // https
    EXPECT_TRUE(log.Contains("Resetting InitiateScan with  https"));
}

// A certificate that fails verification is no transport that cannot
// connect: the job is not sent again over plain http (token and ticket in
// clear), and the user is told why, whichever way the job started.
TEST(ProtocolFallback, ARefusedCertificateEndsTheJobWithoutFallingBackToHttp) {
    struct Case {
        const char* what;
        CertificateFlaw flaw;
        bool trusted;
        int boxText;
    } cases[] = {
        {"untrusted", CertificateFlaw::None, false, 31},
        {"expired", CertificateFlaw::Expired, true, 29},
        {"made out for another name", CertificateFlaw::OtherName, true, 30},
    };
    for (const Case& c : cases)
        for (const char* scheme : {"https", "http"}) {  // http first: switched to https, then refused
            SCOPED_TRACE(std::string(c.what) + ", job sent over " + scheme);
            JobSetup job("refusedcert");
            LogCapture log;
            BoxScript boxes;
            AlertScript alerts;
            alerts.Answer(false, {});
            SimulatedDevice::Options options{true, job.root.path().string()};
            options.certificateFlaw = c.flaw;
            SimulatedDevice device(options);
            fs::create_directories(job.root.path() / "other");
            TrustedCertificate trust(
                c.trusted ? device.tlsFiles().certFile
                          : loopback::MakeTestCertificate((job.root.path() / "other").string()).certFile);
            CScanSoapClient client;
            job.Configure(client, WithScheme(device.baseUrl(), scheme), WithScheme(device.endpoint(), scheme));
            NotificationRecorder recorder;

            EXPECT_EQ(job.RunJob(client, recorder), 1);

            EXPECT_TRUE(device.received().empty());  // no request ever got through
            EXPECT_EQ(recorder.codes(), (std::vector<int>{kCloseProgress, kConnFailure, kStartFailed}));
            EXPECT_EQ(ScanClientTestAccess::BaseUrl(client), WithScheme(device.baseUrl(), "https"));
            const size_t submissions = std::string(scheme) == "https" ? 1u : 2u;
            EXPECT_EQ(log.Count("Sending Kelvo Scanning InitiateScanJobWithXMLTicket...\n"), submissions);
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].text, ErrorText(c.boxText));
            EXPECT_EQ(boxes.shown()[0].caption, ErrorText(8));
            EXPECT_TRUE(alerts.hostsAsked().empty());
        }
}

// The version probe: a refused certificate is a failed query, never an answer.
TEST(ProtocolFallback, ARefusedCertificateFailsTheVersionQuery) {
    JobSetup job("versioncert");
    LogCapture log;
    SimulatedDevice device(SimulatedDevice::Options{true, job.root.path().string()});
    CScanSoapClient client;
    std::string url = device.endpoint();
    short major = 9, minor = 9;
    EXPECT_EQ(client.GetScanInterfaceVersion(url, major, minor), 1);
    EXPECT_TRUE(device.received().empty());
    EXPECT_TRUE(log.Contains("Error....The scanner's certificate could not be verified."));
    TrustedCertificate trust(device.tlsFiles().certFile);
    EXPECT_EQ(client.GetScanInterfaceVersion(url, major, minor), 0);
    EXPECT_EQ(major, 2);
}

TEST(ProtocolFallback, OnlyHttpAndHttpsSchemesAreSwitched) {
    struct Case {
        const char* baseUrl;
        size_t submissionAttempts;
    } cases[] = {
        {"device-without-scheme", 1},  // no ':': no second submission
        {"ftp://127.0.0.1", 2},        // another scheme: sent again unchanged
    };
    for (const Case& c : cases) {
        JobSetup job("scheme");
        LogCapture log;
        BoxScript boxes;
        AlertScript alerts;
        alerts.Answer(false, {});
        SimulatedDevice device;
        CScanSoapClient client;
        // A TLS endpoint on a plain device: every submission fails in transport.
        job.Configure(client, c.baseUrl, WithScheme(device.endpoint(), "https"));
        NotificationRecorder recorder;

        SCOPED_TRACE(c.baseUrl);
        EXPECT_EQ(job.RunJob(client, recorder), 1);
        EXPECT_EQ(log.Count("Sending Kelvo Scanning InitiateScanJobWithXMLTicket...\n"), c.submissionAttempts);
        EXPECT_EQ(ScanClientTestAccess::BaseUrl(client), c.baseUrl);
        EXPECT_EQ(ScanClientTestAccess::Endpoint(client), WithScheme(device.endpoint(), "https"));
        // Reported by the error's category: 1020, its box, 1011, then 1021.
        EXPECT_EQ(recorder.codes(), (std::vector<int>{QRL_NOTIFY_CLOSEPROGRESS, QRL_NOTIFY_CONNFAILURE, kStartFailed}));
        ASSERT_FALSE(boxes.shown().empty());
        EXPECT_EQ(boxes.shown().back().caption, ErrorText(8));
    }
}

TEST(ProtocolFallback, AFaultFromTheDeviceIsNeverResent) {
    DeviceJob job("noresend", 0);
    LogCapture log;
    job.device.ScriptJobReplies({FaultReply(ServiceFault("InvalidStateException"))});

    EXPECT_EQ(job.Run(), 1);
    EXPECT_EQ(job.device.received("InitiateScanWithTicketRequest").size(), 1u);
    EXPECT_FALSE(log.Contains("Switching to different protocol."));
}

TEST(ProtocolFallback, ARefusedConnectionShowsOnlyTheErrorCategoryBox) {
    DeviceJob job("refused");
    BoxScript boxes;
    AlertScript alerts;
    alerts.Answer(false, {});
    job.device.stop();  // nothing listens on either scheme

    EXPECT_EQ(job.Run(), 1);

    EXPECT_EQ(job.recorder.codes(), (std::vector<int>{kCloseProgress, kConnFailure, kStartFailed}));
    EXPECT_TRUE(alerts.hostsAsked().empty());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, ErrorText(23));  // tcp
    EXPECT_EQ(boxes.shown()[0].caption, ErrorText(8));
}
