// What every proxy of the client is given: the time-outs of job and image
// requests, and the bound on one reply with what passing it does to a job.
#include "ClientTestSupport.h"
#include "ClientTunables.h"
#include "FaultMapping.h"
#include "ProxySettings.h"
#include "SilentListener.h"
#include "TlsSettings.h"
#include "soapScanServiceBindingProxy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace clienttest;
using namespace simdevice;

TEST(CreateSoapSocket, JobProxiesGetTheirFourTimeoutsAndTheReplyBound) {
    CScanSoapClient client;
    std::unique_ptr<ScanServiceBindingProxy> proxy(ScanClientTestAccess::CreateSoapSocket(client));
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->recv_timeout, 60);
    EXPECT_EQ(proxy->send_timeout, 30);
    EXPECT_EQ(proxy->connect_timeout, 30);
    EXPECT_EQ(proxy->accept_timeout, 30);
    EXPECT_EQ(proxy->transfer_timeout, 0);  // a long page must not be cut off
    EXPECT_EQ(proxy->recv_maxlength, uint64_t(1) << 30);
    EXPECT_EQ(proxy->soap_endpoint, nullptr);
}

// A device (or anything on the way) that sends more than one reply may
// bring: the job ends on the transport error, and no part of the page stays.
TEST(ReplyBound, AReplyPastItEndsTheJobAsAnInterruptedTransferAndLeavesNoFile) {
    constexpr uint64_t kTestBound = 100000;
    for (Transfer transfer : {Transfer::Inline, Transfer::Mtom}) {
        scanclient::SetMaxReplyBytesForTesting(kTestBound);
        DeviceJob job("bound");
        BoxScript boxes;
        AlertScript alerts;
        alerts.Answer(false, {});
        job.device.QueueImageReplies({ImageReply("1.jpg", PageBytes(1, 1000), transfer),
                                      ImageReply("2.jpg", PageBytes(2, 3 * kTestBound), transfer),
                                      ImageReply("3.jpg", "c", transfer)});

        EXPECT_EQ(job.Run(), 0);
        scanclient::SetMaxReplyBytesForTesting(0);

        SCOPED_TRACE(TransferName(transfer));
        EXPECT_EQ(job.recorder.codes(), (std::vector<int>{kReady, kImage, kCloseProgress, kConnFailure}));
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, ErrorText(3));  // end of input: the connection lost mid-job
        EXPECT_TRUE(alerts.hostsAsked().empty());
        EXPECT_EQ(FolderNames(job.jobFolder), (std::vector<std::string>{"1.jpg", "ColorA4.xml"}));
    }
}

// A device that accepts and then never answers the TLS handshake holds the
// request for the connect time-out only, not for the longest of the
// context's time-outs; its failure stays a transport failure (the http/https
// switch still follows it) and no certificate was refused.
TEST(TlsHandshake, AStalledHandshakeEndsWithinTheConnectTimeout) {
    loopback::SilentListener silent;
    const std::string url = "https" + silent.url("/webservices/ScanService/2").substr(4);
    CScanSoapClient client;
    std::unique_ptr<ScanServiceBindingProxy> proxy(ScanClientTestAccess::CreateSoapSocket(client));
    ASSERT_NE(proxy, nullptr);
    proxy->connect_timeout = 1;
    proxy->recv_timeout = 20;
    proxy->send_timeout = 20;
    proxy->soap_endpoint = url.c_str();
    _scnsvc__GetInterfaceVersionRequest request;
    scnsvc__GetInterfaceVersionResponseType response;

    const auto start = std::chrono::steady_clock::now();
    const int result = proxy->GetInterfaceVersion(&request, response);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    EXPECT_TRUE(scanclient::IsTransportError(result)) << result;
    EXPECT_EQ(scanclient::CertificateProblemOfLastConnect(), scanclient::CertificateProblem::None);
    EXPECT_LT(seconds, 10.0);            // the connect's 1 s, far from the others' 20 s
    EXPECT_EQ(proxy->recv_timeout, 20);  // the context's own time-outs again after the connect
}
