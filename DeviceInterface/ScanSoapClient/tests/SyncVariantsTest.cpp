// The synchronous job and image requests (exported, called by nothing in the
// system): resubmission, their statuses, and where their files go.
#include "ClientTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace clienttest;
using namespace simdevice;

TEST(ScanV2Ticket, ResubmitsUpToSixTimesPausingOnlyForABusyDevice) {
    struct Case {
        std::vector<Reply> replies;
        int result;
        size_t submissions;
    } cases[] = {
        {{FaultReply(ServiceFault("DeviceBusy")), JobAccepted("j")}, -2, 2},
        {{FaultReply(ServiceFault("InvalidStateException"))}, 21, 6},
    };
    for (const Case& c : cases) {
        JobSetup job("sync");
        SimulatedDevice device;
        device.ScriptJobReplies(c.replies);
        CScanSoapClient client;
        job.Configure(client, device, 1, false);  // own interface, so faults keep their status; no boxes
        std::string ticket = "<ticket/>";
        std::vector<std::wstring> files;

        EXPECT_EQ(client.ScanV2Ticket(L"ColorA4.xml", ticket, files), c.result);
        auto submissions = device.received("InitiateScanWithTicketRequest");
        ASSERT_EQ(submissions.size(), c.submissions);
        EXPECT_EQ(submissions[0].ticket, "<ticket/>");
        if (c.result == -2) {
            auto pause = submissions[1].when - submissions[0].when;
            EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(pause).count(), 500);
        }
        EXPECT_TRUE(files.empty());
    }
}

TEST(ScanV2Ticket, HasNoJobFolderSoAReturnedFileIsNotWrittenAnywhere) {
    JobSetup job("syncfile");
    SimulatedDevice device;
    device.QueueImageReplies({NoReadyImages(), ImageReply("page.jpg", "x")});
    CScanSoapClient client;
    job.Configure(client, device, 0);
    std::string ticket = "<ticket/>";
    std::vector<std::wstring> files;

    EXPECT_EQ(client.ScanV2Ticket(L"ColorA4.xml", ticket, files), -1);
    EXPECT_TRUE(files.empty());
    EXPECT_TRUE(ScanClientTestAccess::JobFolder(client).empty());
    EXPECT_FALSE(fs::exists("/page.jpg"));
    auto requests = device.received("GetImageFileRequest");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(requests[1].when - requests[0].when).count(),
              1000);  // no page ready: asked again after the pause
}

TEST(GetImageV2, StatusesOfOneRequest) {
    struct Case {
        Reply reply;
        int v2;
        int threaded;
    } cases[] = {
        {ImageReply("p:1.jpg", "bytes"), 0, 0},
        {FileReturnedWithoutImage(), -1, -5},
        {NoMoreImages(), -2, -2},
        {NoReadyImages(), -3, -3},
        {StatusReply("Warming"), -4, -4},
        {FaultReply(ServiceFault("NoSuchJob")), 27, 27},
    };
    for (const Case& c : cases) {
        JobSetup job("getimage");
        BoxScript boxes;
        SimulatedDevice device;
        device.QueueImageReplies({c.reply, c.reply});
        CScanSoapClient client;
        job.Configure(client, device, 1, false);
        ScanClientTestAccess::SetJob(client, "job-9", job.jobFolder.wstring() + L"/");
        std::string token = "t";
        std::vector<std::wstring> files;
        std::wstring lastPath;

        SCOPED_TRACE(c.reply.label);
        EXPECT_EQ(ScanClientTestAccess::GetImageV2(client, &token, files), c.v2);
        EXPECT_EQ(ScanClientTestAccess::GetImageV2Threaded(client, &token, lastPath), c.threaded);
        if (c.v2 == 0) {
            EXPECT_EQ(files, std::vector<std::wstring>{(job.jobFolder / "p1.jpg").wstring()});
            EXPECT_EQ(lastPath, (job.jobFolder / "p1 (2).jpg").wstring());  // the second page never replaces the first
            EXPECT_EQ(ReadFile(job.jobFolder / "p1.jpg"), "bytes");
            EXPECT_EQ(ReadFile(job.jobFolder / "p1 (2).jpg"), "bytes");
        }
        for (const ReceivedRequest& request : device.received()) {
            EXPECT_EQ(request.jobId, "job-9");
            EXPECT_EQ(request.token, "t");
        }
    }
}
