// Whole jobs through CScanSoapClient::Scan against the simulated device: the
// notifications a host sees, the files written, what went over the wire.
#include "ClientTestSupport.h"

#include "Threads.h"
#include "XmlDOMLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace clienttest;
using namespace simdevice;

TEST(ScanJob, PagesArriveAsFilesWithTheirNotificationsInDeviceOrder) {
    DeviceJob job("pages");
    const std::string page1 = PageBytes(1, 1000), page2 = PageBytes(2, 70001), page3 = PageBytes(3, 1);
    job.device.QueueImageReplies({ImageReply("scan-1.jpg", page1), ImageReply("scan-2.jpg", page2, Transfer::Mtom),
                                  ImageReply("scan-3.jpg", page3)});

    EXPECT_EQ(job.Run(), 0);

    EXPECT_EQ(job.recorder.codes(), (std::vector<int>{kReady, kImage, kImage, kImage, kDone}));
    const std::vector<std::string> paths = job.recorder.texts(kImage);
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[0], (job.jobFolder / "scan-1.jpg").string());
    EXPECT_EQ(paths[1], (job.jobFolder / "scan-2.jpg").string());
    EXPECT_EQ(ReadFile(paths[0]), page1);
    EXPECT_EQ(ReadFile(paths[1]), page2);
    EXPECT_EQ(ReadFile(paths[2]), page3);
    for (const ScanNotification& n : job.recorder.records()) {
        EXPECT_EQ(n.priority, QRL_NOTIF_PRIORITY_STANDARD);
        if (n.type != kImage) EXPECT_EQ(n.text[0], '\0');
    }
}

TEST(ScanJob, TicketTokenAndJobIdGoOverTheWire) {
    DeviceJob job("wire");
    job.device.ScriptJobReplies({JobAccepted("job <42>")});
    job.device.QueueImageReplies({ImageReply("a.jpg", "abc")});

    EXPECT_EQ(job.Run(), 0);

    std::string expectedTicket;
    XmlDOMLoader().GetXMLTicketAsString(L"ColorA4.xml", expectedTicket, job.jobFolder.wstring());
    auto submissions = job.device.received("InitiateScanWithTicketRequest");
    ASSERT_EQ(submissions.size(), 1u);
    EXPECT_EQ(submissions[0].ticket, expectedTicket);
    EXPECT_EQ(submissions[0].target, "/webservices/ScanService/2");
    EXPECT_EQ(submissions[0].action, "http://www.kelvo.example/enterprise/ScanService/2/InitiateScanWithTicket");
    EXPECT_TRUE(submissions[0].hasToken);
    EXPECT_EQ(submissions[0].token.size(), 16u);

    auto images = job.device.received("GetImageFileRequest");
    ASSERT_EQ(images.size(), 2u);  // the page, then "no more images"
    for (const ReceivedRequest& request : images) {
        EXPECT_EQ(request.jobId, "job <42>");
        EXPECT_EQ(request.token, submissions[0].token);
        EXPECT_EQ(request.action, "http://www.kelvo.example/enterprise/ScanService/2/GetImageFile");
    }
}

TEST(ScanJob, LogsTheStepsOfAJobButNeverTheToken) {
    JobSetup job("log");
    LogCapture log;
    SimulatedDevice device;
    device.QueueImageReplies({ImageReply("a.jpg", "abc")});
    CScanSoapClient client;
    job.Configure(client, device);
    NotificationRecorder recorder;

    EXPECT_EQ(job.RunJob(client, recorder), 0);

    for (const char* line :
         {"Entered  InitScanConfigInfo", "Exit  InitScanConfigInfo",
          "Sending Kelvo Scanning InitiateScanJobWithXMLTicket...\n", "...success.\n",
          "Sending Kelvo Scanning GetImageFile...\n", "Got Image..", "Sending XFERREADY Notification to DS ...\n",
          "Got ImageStatus of... NoMoreImagesForJob\n", "Sending XFERDONE Notification to DS ...\n"})
        EXPECT_TRUE(log.Contains(line)) << line;
    EXPECT_EQ(log.Count("Sending Kelvo Scanning GetImageFile...\n"), 2u);
    const std::string token = device.received()[0].token;
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(log.Text().find(token), std::string::npos);
}

TEST(ScanJob, TheJobTokenIsAFixedSettingThatNoEnvironmentChanges) {
    DeviceJob job("token");
    ::setenv("KELVO_SCAN_JOB_TOKEN", "site-token-0042", 1);
    EXPECT_EQ(job.Run(), 0);
    ::unsetenv("KELVO_SCAN_JOB_TOKEN");

    auto requests = job.device.received();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0].token.size(), 16u);
    for (const auto& request : requests) EXPECT_EQ(request.token, requests[0].token) << request.operation;
    EXPECT_NE(requests[0].token, "site-token-0042");
}

// A job id that counts as missing ends the submission; anything else is a job.
TEST(ScanJob, JobIdsThatCountAsMissingEndTheJobBeforeItStarts) {
    struct Case {
        const char* jobId;
        bool started;
    } cases[] = {
        {"", false},  {" ", false},       {"null", false}, {"(null)", false},
        {" x", true}, {"nullable", true}, {"null ", true}, {"7", true},
    };
    for (const Case& c : cases) {
        DeviceJob job("jobid");
        LogCapture log;
        job.device.ScriptJobReplies({JobAccepted(c.jobId)});

        long result = job.Run();

        SCOPED_TRACE(std::string("job id '") + c.jobId + "'");
        EXPECT_EQ(result, c.started ? 0 : 1);
        EXPECT_EQ(job.recorder.codes(), c.started ? std::vector<int>{kDone} : std::vector<int>{kStartFailed});
        EXPECT_EQ(job.device.received("GetImageFileRequest").empty(), !c.started);
        if (!c.started)
            EXPECT_TRUE(
                log.Contains("JobId is empty in ScanSoapClient, hence driver UI will be closed once we "
                             "show Unknow error to user\n"));
        else
            EXPECT_EQ(job.device.received("GetImageFileRequest")[0].jobId, c.jobId);
    }
}

// Without a job folder the pages would have nowhere to go: the device is
// never asked to scan.
TEST(ScanJob, WithoutASettingsOrJobFolderTheJobIsRefusedBeforeTheDeviceIsAsked) {
    struct Case {
        bool settingsFolder;
        bool jobFolder;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        JobSetup job("nosettings");
        if (!c.settingsFolder) job.settingsFolder.clear();
        LogCapture log;
        SimulatedDevice device;
        CScanSoapClient client;
        job.Configure(client, device);
        NotificationRecorder recorder;

        long result = client.Scan(job.settings, recorder.callback(), c.jobFolder ? job.jobFolder.wstring() : L"");

        SCOPED_TRACE(c.settingsFolder ? "no job folder" : "no settings folder");
        EXPECT_EQ(result, 1);
        EXPECT_EQ(recorder.codes(), std::vector<int>{kStartFailed});
        EXPECT_TRUE(log.Contains("Error....No job folder, the scan job is not sent."));
        EXPECT_TRUE(device.received().empty());
        EXPECT_TRUE(platform::WaitForStartedThreads(0));  // no image thread
    }
}

TEST(ScanJob, WithoutACallbackNothingIsSentAndNothingRuns) {
    JobSetup job("nocallback");
    LogCapture log;
    SimulatedDevice device;
    CScanSoapClient client;
    job.Configure(client, device);
    QRL_FP_CALLBACK empty{nullptr, nullptr};

    EXPECT_EQ(client.Scan(job.settings, nullptr, job.jobFolder.wstring()), 1);
    EXPECT_EQ(client.Scan(job.settings, &empty, job.jobFolder.wstring()), 1);
    EXPECT_TRUE(device.received().empty());
    EXPECT_EQ(log.Count("Error from ScanV2TicketCallback....Callback is not valid. Bailing out of scan...."), 2u);
}

TEST(ScanJob, APresetThatGivesNoTicketSendsNothing) {
    DeviceJob job("noticket");
    job.settings.presetName = L"Missing.xml";

    EXPECT_EQ(job.Run(), 1);
    EXPECT_EQ(job.recorder.codes(), std::vector<int>{kStartFailed});
    EXPECT_TRUE(job.device.received().empty());
}

TEST(ScanJob, AThreadThatCannotStartGivesTheErrorAsAnHresult) {
    DeviceJob job("nothread");
    LogCapture log;

    platform::FailNextThreadStartsForTesting(1, 11);  // out of threads (EAGAIN)
    long result = job.Run();

    EXPECT_EQ(static_cast<uint32_t>(result), 0x8007000Bu);
    EXPECT_EQ(job.recorder.codes(), std::vector<int>{kStartFailed});
    EXPECT_TRUE(log.Contains("failed _beginthreadex in ScanV2TicketCallback"));
    EXPECT_EQ(ScanClientTestAccess::ThreadParam(job.client), nullptr);
    EXPECT_TRUE(job.device.received("GetImageFileRequest").empty());
}

// A name the job has written already is never replaced: the second page
// takes the name's next free form, and 1005 names the file really written.
TEST(ScanJob, ColonsLeaveTheNameAndASecondFileOfTheSameNameGetsANumberedName) {
    for (Transfer transfer : {Transfer::Inline, Transfer::Mtom}) {
        DeviceJob job("names");
        job.device.QueueImageReplies(
            {ImageReply("scan 10:42:07.jpg", "first", transfer), ImageReply("scan 10:42:07.jpg", "second", transfer)});

        EXPECT_EQ(job.Run(), 0);

        SCOPED_TRACE(TransferName(transfer));
        const std::string first = (job.jobFolder / "scan 104207.jpg").string();
        const std::string second = (job.jobFolder / "scan 104207 (2).jpg").string();
        EXPECT_EQ(job.recorder.texts(kImage), (std::vector<std::string>{first, second}));
        EXPECT_EQ(ReadFile(first), "first");
        EXPECT_EQ(ReadFile(second), "second");
        EXPECT_EQ(FolderNames(job.jobFolder),
                  (std::vector<std::string>{"ColorA4.xml", "scan 104207 (2).jpg", "scan 104207.jpg"}));
    }
}

// MTOM pages go to disk as they arrive, in pieces of the runtime's buffer:
// sizes below, at and across its 64 KiB arrive byte for byte, and nothing
// but the pages is left in the folder.
TEST(ScanJob, StreamedPagesArriveByteForByteAndLeaveNoTemporaryFile) {
    DeviceJob job("streamed");
    const std::string small = PageBytes(1, 1), buffer = PageBytes(2, 65536), large = PageBytes(3, 3 * 65536 + 7);
    job.device.QueueImageReplies({ImageReply("1.jpg", small, Transfer::Mtom),
                                  ImageReply("2.jpg", buffer, Transfer::Mtom),
                                  ImageReply("3.jpg", large, Transfer::Mtom)});

    EXPECT_EQ(job.Run(), 0);

    EXPECT_EQ(job.recorder.codes(), (std::vector<int>{kReady, kImage, kImage, kImage, kDone}));
    EXPECT_EQ(ReadFile(job.jobFolder / "1.jpg"), small);
    EXPECT_EQ(ReadFile(job.jobFolder / "2.jpg"), buffer);
    EXPECT_EQ(ReadFile(job.jobFolder / "3.jpg"), large);
    EXPECT_EQ(FolderNames(job.jobFolder), (std::vector<std::string>{"1.jpg", "2.jpg", "3.jpg", "ColorA4.xml"}));
}

// A reply carries one image: parts that nothing refers to, ahead of the body
// or behind the page, are read and dropped without a file of their own.
TEST(ScanJob, StrayAttachmentsOfAReplyAreDroppedAndThePageArrives) {
    // Files made: the page's; ahead of the body, the first part's too.
    struct Case {
        size_t before, after, files;
    } cases[] = {{0, 20000, 1}, {1000, 1000, 2}};
    for (const Case& c : cases) {
        DeviceJob job("strays");
        FileCreations creations(job.jobFolder);
        const std::string bytes = PageBytes(1, 100000);
        job.device.QueueImageReplies({MtomImageWithStrays("1.jpg", bytes, c.before, c.after)});

        EXPECT_EQ(job.Run(), 0);

        SCOPED_TRACE(c.before);
        EXPECT_EQ(job.recorder.codes(), (std::vector<int>{kReady, kImage, kDone}));
        EXPECT_EQ(creations.count(), c.files);
        EXPECT_EQ(ReadFile(job.jobFolder / "1.jpg"), bytes);
        EXPECT_EQ(FolderNames(job.jobFolder), (std::vector<std::string>{"1.jpg", "ColorA4.xml"}));
    }
}

// The device names the file; the name must not lead out of the job folder.
TEST(ScanJob, ImageNamesFromTheDeviceStayInsideTheJobFolder) {
    struct Case {
        const char* name;
        const char* written;
    } cases[] = {
        {"../outside.jpg", "outside.jpg"},
        {"..\\..\\outside.jpg", "outside.jpg"},
        {"/tmp/absolute.jpg", "absolute.jpg"},
        {"C:\\Windows\\drive.jpg", "drive.jpg"},  // ':' goes first, then the folders
        {"C:drive-relative.jpg", "Cdrive-relative.jpg"},
        {"sub/dir/deep.jpg", "deep.jpg"},
    };
    for (const Case& c : cases) {
        DeviceJob job("unsafe");
        job.device.QueueImageReplies({ImageReply(c.name, "data")});

        EXPECT_EQ(job.Run(), 0);

        SCOPED_TRACE(c.name);
        EXPECT_EQ(job.recorder.codes(), (std::vector<int>{kReady, kImage, kDone}));
        EXPECT_EQ(job.recorder.texts(kImage), std::vector<std::string>{(job.jobFolder / c.written).string()});
        EXPECT_EQ(ReadFile(job.jobFolder / c.written), "data");
        EXPECT_FALSE(fs::exists(job.root.path() / "outside.jpg"));
    }
}

// No job ends over a name: one with nothing usable left is written as "page".
TEST(ScanJob, ANameWithNothingUsableLeftBecomesPageAndTheJobGoesOn) {
    for (const char* name : {"..", "sub/..", "dir/", "::"}) {
        DeviceJob job("unusable");
        job.device.QueueImageReplies({ImageReply(name, "data"), ImageReply("next.jpg", "x")});

        EXPECT_EQ(job.Run(), 0);

        SCOPED_TRACE(name);
        EXPECT_EQ(job.recorder.codes(), (std::vector<int>{kReady, kImage, kImage, kDone}));
        EXPECT_EQ(ReadFile(job.jobFolder / "page"), "data");
        EXPECT_EQ(FolderNames(job.jobFolder), (std::vector<std::string>{"ColorA4.xml", "next.jpg", "page"}));
    }
}

TEST(ScanJob, ASecondJobOnTheSameClientStartsAfresh) {
    JobSetup job("twice");
    SimulatedDevice device;
    device.ScriptJobReplies({JobAccepted("first"), JobAccepted("second")});
    device.QueueImageReplies({ImageReply("1.jpg", "a"), NoMoreImages(), ImageReply("2.jpg", "b")});
    CScanSoapClient client;
    job.Configure(client, device);

    NotificationRecorder first, second;
    EXPECT_EQ(job.RunJob(client, first), 0);
    EXPECT_EQ(job.RunJob(client, second), 0);

    EXPECT_EQ(first.codes(), (std::vector<int>{kReady, kImage, kDone}));
    EXPECT_EQ(second.codes(), (std::vector<int>{kReady, kImage, kDone}));  // 1004 again for the new job
    auto images = device.received("GetImageFileRequest");
    ASSERT_EQ(images.size(), 4u);
    EXPECT_EQ(images[3].jobId, "second");
}

TEST(ScanJob, ADeviceOnIpv6LoopbackScansLikeAnyOther) {
    JobSetup job("ipv6");
    SimulatedDevice::Options options;
    options.ipv6 = true;
    SimulatedDevice device(options);
    device.QueueImageReplies({ImageReply("v6.jpg", "six")});
    CScanSoapClient client;
    job.Configure(client, device);
    NotificationRecorder recorder;

    ASSERT_NE(device.baseUrl().find("[::1]"), std::string::npos);
    EXPECT_EQ(job.RunJob(client, recorder), 0);
    EXPECT_EQ(recorder.codes(), (std::vector<int>{kReady, kImage, kDone}));
    EXPECT_EQ(ReadFile(job.jobFolder / "v6.jpg"), "six");
}

// The test runs in the "C" locale, whose narrow code page holds ASCII only:
// a character it lacks becomes '_', so the announced path still names the
// file, and the job goes on.
TEST(ScanJob, ANameTheNarrowCodePageCannotHoldIsWrittenInASafeForm) {
    DeviceJob job("latin1");
    job.device.QueueImageReplies({ImageReply("b\xc3\xa4r.jpg", "x"), ImageReply("2.jpg", "y")});  // UTF-8 on the wire

    EXPECT_EQ(job.Run(), 0);
    EXPECT_EQ(job.recorder.codes(), (std::vector<int>{kReady, kImage, kImage, kDone}));
    EXPECT_EQ(job.recorder.texts(kImage)[0], (job.jobFolder / "b_r.jpg").string());
    EXPECT_EQ(ReadFile(job.jobFolder / "b_r.jpg"), "x");
}

// What stands under a page's name stays as it is: the page takes a free
// numbered form of the name.
TEST(ScanJob, AFolderUnderAPagesNameStaysAndThePageTakesANumberedName) {
    for (Transfer transfer : {Transfer::Inline, Transfer::Mtom}) {
        DeviceJob job("nowrite");
        fs::create_directories(job.jobFolder / "2.jpg");  // a folder where the file would go
        job.device.QueueImageReplies({ImageReply("1.jpg", "a", transfer), ImageReply("2.jpg", "b", transfer),
                                      ImageReply("3.jpg", "c", transfer)});

        EXPECT_EQ(job.Run(), 0);
        SCOPED_TRACE(TransferName(transfer));
        EXPECT_EQ(job.recorder.codes(), (std::vector<int>{kReady, kImage, kImage, kImage, kDone}));
        EXPECT_EQ(job.recorder.texts(kImage)[1], (job.jobFolder / "2 (2).jpg").string());
        EXPECT_TRUE(fs::is_directory(job.jobFolder / "2.jpg"));  // what stood in the way stays
        EXPECT_EQ(ReadFile(job.jobFolder / "2 (2).jpg"), "b");
        EXPECT_EQ(FolderNames(job.jobFolder),
                  (std::vector<std::string>{"1.jpg", "2 (2).jpg", "2.jpg", "3.jpg", "ColorA4.xml"}));
    }
}

// A link planted under a page's name in the job folder (to a file outside
// it) is neither replaced nor written through: the outside file keeps its
// content and the page takes a numbered name, inline and MTOM, on the image
// thread and in the synchronous request alike.
TEST(ScanJob, ALinkPlantedUnderAPagesNameIsNeitherReplacedNorWrittenThrough) {
    enum class Link { Symbolic, Hard };
    enum class Path { Thread, Synchronous };
    for (Transfer transfer : {Transfer::Inline, Transfer::Mtom})
        for (Link link : {Link::Symbolic, Link::Hard})
            for (Path path : {Path::Thread, Path::Synchronous}) {
                JobSetup job("planted");
                const fs::path outside = job.root.path() / "outside.txt";
                std::ofstream(outside) << "not the device's";
                const fs::path page = job.jobFolder / "page-1.jpg";
                if (link == Link::Symbolic)
                    fs::create_symlink(outside, page);
                else
                    fs::create_hard_link(outside, page);
                SimulatedDevice device;
                const std::string bytes = PageBytes(1, 5000);
                device.QueueImageReplies({ImageReply("page-1.jpg", bytes, transfer)});
                CScanSoapClient client;
                job.Configure(client, device);

                SCOPED_TRACE(std::string(TransferName(transfer)) + (link == Link::Symbolic ? " symbolic" : " hard") +
                             (path == Path::Thread ? " thread" : " synchronous"));
                if (path == Path::Thread) {
                    NotificationRecorder recorder;
                    EXPECT_EQ(job.RunJob(client, recorder), 0);
                    EXPECT_EQ(recorder.codes(), (std::vector<int>{kReady, kImage, kDone}));
                } else {
                    ScanClientTestAccess::SetJob(client, "job-1", job.jobFolder.wstring() + L"/");
                    std::string token = "t";
                    std::vector<std::wstring> files;
                    EXPECT_EQ(ScanClientTestAccess::GetImageV2(client, &token, files), 0);
                }
                const fs::path written = job.jobFolder / "page-1 (2).jpg";
                EXPECT_EQ(ReadFile(outside), "not the device's");
                EXPECT_EQ(fs::is_symlink(page), link == Link::Symbolic);  // left as it was
                EXPECT_EQ(fs::hard_link_count(written), 1u);
                EXPECT_EQ(ReadFile(written), bytes);
                EXPECT_EQ(FolderNames(job.jobFolder),
                          (std::vector<std::string>{"ColorA4.xml", "page-1 (2).jpg", "page-1.jpg"}));
            }
}
