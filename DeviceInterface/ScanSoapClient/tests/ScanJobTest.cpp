// Whole jobs through CScanSoapClient::Scan against the simulated device: the
// notifications a host sees, the files written, what went over the wire.
#include "ClientTestSupport.h"

#include "XmlDOMLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace clienttest;
using namespace simdevice;

namespace {

constexpr int kDone = QRL_NOTIFY_XFERDONE;
constexpr int kReady = QRL_NOTIFY_XFERREADY;
constexpr int kImage = QRL_NOTIFY_IMAGEREADY;
constexpr int kStartFailed = QRL_NOTIFY_FAILURE_AND_DSCLOSE;

}  // namespace

TEST(ScanJob, PagesArriveAsFilesWithTheirNotificationsInDeviceOrder)
{
    JobSetup job("pages");
    SimulatedDevice device;
    const std::string page1 = PageBytes(1, 1000), page2 = PageBytes(2, 70001), page3 = PageBytes(3, 1);
    device.QueueImageReplies({ImageReply("scan-1.jpg", page1), ImageReply("scan-2.jpg", page2, Transfer::Mtom),
                              ImageReply("scan-3.jpg", page3)});
    CScanSoapClient client;
    job.Configure(client, device);
    NotificationRecorder recorder;

    EXPECT_EQ(job.RunJob(client, recorder), 0);

    EXPECT_EQ(recorder.codes(), (std::vector<int>{kReady, kImage, kImage, kImage, kDone}));
    const std::vector<std::string> paths = recorder.texts(kImage);
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0], (job.jobFolder / "scan-1.jpg").string());
    EXPECT_EQ(paths[1], (job.jobFolder / "scan-2.jpg").string());
    EXPECT_EQ(ReadFile(paths[0]), page1);
    EXPECT_EQ(ReadFile(paths[1]), page2);
    EXPECT_EQ(ReadFile(paths[2]), page3);
    for (const ScanNotification& n : recorder.records()) {
        EXPECT_EQ(n.priority, QRL_NOTIF_PRIORITY_STANDARD);
        if (n.type != kImage)
            EXPECT_EQ(n.text[0], '\0');
    }
}

TEST(ScanJob, TicketTokenAndJobIdGoOverTheWire)
{
    JobSetup job("wire");
    SimulatedDevice device;
    device.ScriptJobReplies({JobAccepted("job <42>")});
    device.QueueImageReplies({ImageReply("a.jpg", "abc")});
    CScanSoapClient client;
    job.Configure(client, device);
    NotificationRecorder recorder;

    EXPECT_EQ(job.RunJob(client, recorder), 0);

    std::string expectedTicket;
    XmlDOMLoader().GetXMLTicketAsString(L"ColorA4.xml", expectedTicket, job.jobFolder.wstring());
    auto submissions = device.received("InitiateScanWithTicketRequest");
    ASSERT_EQ(submissions.size(), 1u);
    EXPECT_EQ(submissions[0].ticket, expectedTicket);
    EXPECT_EQ(submissions[0].target, "/webservices/ScanService/2");
    EXPECT_EQ(submissions[0].action, "http://www.kelvo.example/enterprise/ScanService/2/InitiateScanWithTicket");
    EXPECT_TRUE(submissions[0].hasToken);
    EXPECT_EQ(submissions[0].token.size(), 16u);

    auto images = device.received("GetImageFileRequest");
    ASSERT_EQ(images.size(), 2u);  // the page, then "no more images"
    for (const ReceivedRequest& request : images) {
        EXPECT_EQ(request.jobId, "job <42>");
        EXPECT_EQ(request.token, submissions[0].token);
        EXPECT_EQ(request.action, "http://www.kelvo.example/enterprise/ScanService/2/GetImageFile");
    }
}
