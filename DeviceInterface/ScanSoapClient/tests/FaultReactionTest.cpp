// How whole jobs react to the device's faults: on submission (status, boxes,
// device alerts, template restore, fault log) and during image retrieval
// (the reaction table, the scanner-jam retry, waits, no own interface).
#include "ClientTestSupport.h"

#include "AppDataFolder.h"
#include "ScopedEnv.h"
#include "TextConversion.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

using namespace clienttest;
using platformtest::ScopedEnv;
using namespace simdevice;

namespace {

// Runs whole scan jobs against a simulated device and checks what a fault leaves behind:
// notifications, boxes, alert queries, files and the requests the device received. One fault table
// drives both the submission and the retrieval tests, since a fault shows the same kind of message
// in both but ends the job differently. A submission fault makes RunJob return 1 with kStartFailed
// as the only code; a fault during retrieval still returns 0 and shows only in the codes. Replies
// and answers have to be scripted before RunJob, because the job consumes them as it runs.
constexpr int kCaptionFault = 8;
constexpr int kTextAlertsUnreadable = 9;
constexpr int kCaptionJam = 11;
constexpr int kTextJam = 6;

// What one service fault does: the box it shows (dictionary position, or -1
// for none), whether the device's alerts are shown, whether the default
// template comes back, and the code that ends a job it hits during image
// retrieval.
struct FaultCase {
    // The bare name without a prefix; it is handed to ServiceFault and is also looked for in the
    // fault log.
    const char* name;
    int boxText;
    bool deviceAlert;
    // Applies to submission faults; the retrieval test does not look at the template.
    bool restoresTemplate;
    // The last code of the job, sent after kCloseProgress. NoSuchJob is the one row that ends with
    // kDone.
    int imageJobEnd;
};

// Each row has either a box text or a device alert, so a fault leads to one box. DeviceBusy and
// ScannerJammed are left out because retrieval can go on after them; they have tests of their own
// below.
const FaultCase kFaultCases[] = {
    {"OperationNotAllowedForRemoteClients", 22, false, false, kClose},
    {"IncorrectJobToken", 1, false, true, kClose},
    {"JobTicketInvalidXML", 16, false, true, kClose},
    {"JobTicketValidationFailed", 19, false, true, kClose},
    {"InvalidStateException", 18, false, false, kClose},
    {"NoSuchJobTemplate", 21, false, true, kClose},
    {"InvalidTemplate", 17, false, true, kClose},
    {"JobCancelled", -1, true, false, kClose},
    {"NoSuchJob", 20, false, false, kDone},
    {"InternalServerError", -1, true, false, kClose},
    {"InvalidURL", -1, true, false, kClose},
    {"FailToProcessRequest", -1, true, false, kClose},
};

std::vector<std::wstring> BoxTexts(const BoxScript& boxes) {
    std::vector<std::wstring> texts;
    for (const auto& box : boxes.shown()) texts.push_back(box.text);
    return texts;
}

fs::path TemplateCopy(const JobSetup& job) { return job.appData / "QrlTwain" / "Templates" / "QRLDefault.xml"; }

size_t FaultLogEntries(const JobSetup& job) {
    std::string log = ReadFile(FaultLogPath(job.appData));
    size_t entries = 0;
    for (size_t at = log.find("\r\n"); at != std::string::npos; at = log.find("\r\n", at + 2)) ++entries;
    return entries;
}

}  // namespace

TEST(SubmissionFault, EachServiceFaultShowsItsBoxAndEndsTheStart) {
    for (const FaultCase& c : kFaultCases) {
        DeviceJob job("submitfault");
        fs::create_directories(job.appData / "Kelvo");  // the fault log's parent; no "*.xml" in it
        TwainDataSource twain;
        BoxScript boxes;
        AlertScript alerts;
        alerts.Answer(true, {{"0x2201", "feeder", "Jam"}});
        job.device.ScriptJobReplies({FaultReply(ServiceFault(c.name))});

        SCOPED_TRACE(c.name);
        EXPECT_EQ(job.Run(), 1);

        // The fault mapping has no callback during a submission.
        EXPECT_EQ(job.recorder.codes(), std::vector<int>{kStartFailed});
        std::vector<std::wstring> expectedBoxes;
        if (c.boxText >= 0) expectedBoxes.push_back(ErrorText(c.boxText));
        if (c.deviceAlert) expectedBoxes.push_back(L"Jam");
        EXPECT_EQ(BoxTexts(boxes), expectedBoxes);
        for (const auto& box : boxes.shown()) {
            EXPECT_EQ(box.caption, ErrorText(kCaptionFault));
            EXPECT_EQ(box.style, MB_OK | MB_TOPMOST);
        }
        EXPECT_EQ(alerts.hostsAsked(), c.deviceAlert
                                           ? std::vector<std::wstring>{platform::WidenByChar(job.device.hostAndPort())}
                                           : std::vector<std::wstring>{});
        EXPECT_EQ(fs::exists(TemplateCopy(job)), c.restoresTemplate);
        EXPECT_EQ(FaultLogEntries(job), 1u);
        EXPECT_EQ(job.device.received("InitiateScanWithTicketRequest").size(), 1u);  // a fault is never retried
        EXPECT_TRUE(job.device.received("GetImageFileRequest").empty());
    }
}

// A subcode too short to hold a prefix (a blank Value reads as "") makes the
// fault mapping throw; the start still ends as a failed one.
TEST(SubmissionFault, AFaultTheMappingCannotReadEndsTheStartWithItsFailureCode) {
    DeviceJob job("shortsubcode");
    LogCapture log;
    BoxScript boxes;
    FaultSpec fault = ServiceFault("DeviceBusy");
    fault.subcode = " ";
    job.device.ScriptJobReplies({FaultReply(fault)});

    EXPECT_EQ(job.Run(), 1);
    EXPECT_EQ(job.recorder.codes(), std::vector<int>{kStartFailed});
    EXPECT_TRUE(log.Contains("Exception::ScanV2TicketCallback"));
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(job.device.received("GetImageFileRequest").empty());
}

TEST(SubmissionFault, DeviceAlertsUseTheModelsFamilyAndFallBackToFixedTexts) {
    struct Case {
        bool readable;
        AlertStatusList alerts;
        std::wstring text;
    } cases[] = {
        // The job's model is a SKYLARK one: its family words the jam.
        {true,
         {{"J-101", "feeder", "Jam"}},
         L"Paper is jammed in the document feeder. Open the feeder cover and remove the paper."},
        {true, {}, ErrorText(2)},
        {false, {}, ErrorText(kTextAlertsUnreadable)},
    };
    for (const Case& c : cases) {
        DeviceJob job("alerts");
        BoxScript boxes;
        AlertScript alerts;
        alerts.Answer(c.readable, c.alerts);
        job.device.ScriptJobReplies({FaultReply(ServiceFault("DeviceBusy"))});

        EXPECT_EQ(job.Run(), 1);
        EXPECT_EQ(BoxTexts(boxes), std::vector<std::wstring>{c.text});
    }
}

TEST(SubmissionFault, WithoutOwnInterfaceOrDictionaryNoBoxIsShown) {
    struct Case {
        int ownUI;
        bool dictionary;
    } cases[] = {{0, true}, {1, false}};
    for (const Case& c : cases) {
        DeviceJob job("quiet", c.ownUI, c.dictionary);
        BoxScript boxes;
        AlertScript alerts;
        alerts.Answer(true, {{"X", "", "alert"}});
        job.device.ScriptJobReplies({FaultReply(ServiceFault("IncorrectJobToken"))});

        EXPECT_EQ(job.Run(), 1);
        EXPECT_EQ(job.recorder.codes(), std::vector<int>{kStartFailed});
        EXPECT_TRUE(boxes.shown().empty());
        EXPECT_TRUE(alerts.hostsAsked().empty());
    }
}

TEST(SubmissionFault, EveryFailedRequestAppendsOneEntryToTheFaultLog) {
    JobSetup job("faultlog");
    fs::create_directories(job.appData / "Kelvo");
    LogCapture log;
    SimulatedDevice device;
    device.ScriptJobReplies({FaultReply(ServiceFault("InvalidStateException"))});
    CScanSoapClient client;
    job.Configure(client, device, 0);

    NotificationRecorder first, second;
    job.RunJob(client, first);
    const std::string afterFirst = ReadFile(FaultLogPath(job.appData));
    job.RunJob(client, second);
    const std::string afterSecond = ReadFile(FaultLogPath(job.appData));

    ASSERT_FALSE(afterFirst.empty());
    EXPECT_EQ(afterFirst.substr(afterFirst.size() - 2), "\r\n");
    EXPECT_NE(afterFirst.find("InvalidStateException"), std::string::npos);
    EXPECT_EQ(afterSecond, afterFirst + afterFirst);  // earlier entries stay
    EXPECT_EQ(log.Count("  ...received error.\n"), 2u);
    EXPECT_EQ(log.Count("Received fault from Kelvo Scanning InitiateScan:\n"), 2u);
}

// Someone who could put a link where the fault log goes must not make the
// host append to a file of its choice.
TEST(SubmissionFault, ALinkInTheFaultLogsPlaceIsNotFollowed) {
    DeviceJob job("faultlink", 0);
    fs::create_directories(job.appData / "Kelvo" / "Logs");
    const fs::path victim = job.root.path() / "victim.txt";
    std::ofstream(victim) << "mine";
    fs::create_symlink(victim, FaultLogPath(job.appData));
    job.device.ScriptJobReplies({FaultReply(ServiceFault("InvalidStateException"))});

    EXPECT_EQ(job.Run(), 1);
    EXPECT_EQ(ReadFile(victim), "mine");
    EXPECT_TRUE(fs::is_symlink(FaultLogPath(job.appData)));
}

TEST(SubmissionFault, WithoutTheMakersFolderNoFaultLogIsWritten) {
    DeviceJob job("nomaker", 0);
    job.device.ScriptJobReplies({FaultReply(ServiceFault("InvalidStateException"))});

    EXPECT_EQ(job.Run(), 1);
    EXPECT_FALSE(fs::exists(job.appData / "Kelvo"));  // one level only is created
}

// The per-user default root comes with the maker's folder, so the log is
// written where no deployment chose a root.
TEST(SubmissionFault, UnderTheDefaultRootTheFaultLogIsWritten) {
    JobSetup job("defaultroot");
    SimulatedDevice device;
    device.ScriptJobReplies({FaultReply(ServiceFault("InvalidStateException"))});
    CScanSoapClient client;
    job.Configure(client, device, 0);
    {
        ScopedEnv env;
        env.Set(platform::kCommonAppDataEnv, nullptr);
        env.Set("XDG_STATE_HOME", (job.root.path() / "state").c_str());
        platform::SetCommonAppDataFolder("");
        NotificationRecorder recorder;

        EXPECT_EQ(job.RunJob(client, recorder), 1);
        EXPECT_TRUE(fs::is_regular_file(FaultLogPath(job.root.path() / "state" / "kelvo-common-appdata")));
    }
    platform::SetCommonAppDataFolder(job.appData.string());
}

TEST(ImageFault, EachServiceFaultEndsTheJobAsTheReactionTableSays) {
    for (const FaultCase& c : kFaultCases) {
        DeviceJob job("imagefault");
        fs::create_directories(job.appData / "Kelvo");  // the fault log's parent
        BoxScript boxes;
        AlertScript alerts;
        alerts.Answer(false, {});
        job.device.QueueImageReplies(
            {ImageReply("1.jpg", "a"), FaultReply(ServiceFault(c.name)), ImageReply("2.jpg", "b")});

        SCOPED_TRACE(c.name);
        EXPECT_EQ(job.Run(), 0);
        EXPECT_EQ(job.recorder.codes(), (std::vector<int>{kReady, kImage, kCloseProgress, c.imageJobEnd}));
        std::vector<std::wstring> expectedBoxes;
        if (c.boxText >= 0) expectedBoxes.push_back(ErrorText(c.boxText));
        if (c.deviceAlert) expectedBoxes.push_back(ErrorText(kTextAlertsUnreadable));
        EXPECT_EQ(BoxTexts(boxes), expectedBoxes);
        EXPECT_EQ(job.device.received("GetImageFileRequest").size(), 2u);
        EXPECT_EQ(FaultLogEntries(job), 1u);  // the failed request, not the good one
        EXPECT_NE(ReadFile(FaultLogPath(job.appData)).find(c.name), std::string::npos);
    }
}

TEST(ImageFault, ScannerJamRetryGoesOnThroughANewConnectionAndCancelEndsTheJob) {
    struct Case {
        int answer;
        std::vector<int> codes;
        size_t imageRequests;
    } cases[] = {
        {IDRETRY, {kCloseProgress, kJamRetry, kReady, kImage, kDone}, 3},
        {IDCANCEL, {kCloseProgress, kClose}, 1},
    };
    for (const Case& c : cases) {
        DeviceJob job("jam");
        BoxScript boxes;
        boxes.Answer({c.answer});
        job.device.QueueImageReplies({FaultReply(ServiceFault("ScannerJammed")), ImageReply("1.jpg", "a")});

        EXPECT_EQ(job.Run(), 0);
        EXPECT_EQ(job.recorder.codes(), c.codes);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, ErrorText(kTextJam));
        EXPECT_EQ(boxes.shown()[0].caption, ErrorText(kCaptionJam));
        EXPECT_EQ(boxes.shown()[0].style, MB_RETRYCANCEL | MB_TOPMOST);
        EXPECT_EQ(job.device.received("GetImageFileRequest").size(), c.imageRequests);
    }
}

// A busy device and a jam retry are each followed by a pause, never by an
// instant request; the job goes on for as long as the device keeps it going.
TEST(ImageFault, ABusyDeviceAndAJamRetryAreAskedAgainOnlyAfterAPause) {
    DeviceJob job("busy");
    LogCapture log;
    BoxScript boxes;
    boxes.Answer({IDOK, IDRETRY});  // the busy device's alerts, then the jam
    AlertScript alerts;
    alerts.Answer(false, {});
    job.device.QueueImageReplies({FaultReply(ServiceFault("DeviceBusy")), FaultReply(ServiceFault("ScannerJammed")),
                                  FaultReply(ServiceFault("DeviceBusy")), ImageReply("1.jpg", "a")});

    EXPECT_EQ(job.Run(), 0);

    EXPECT_EQ(job.recorder.codes(),
              (std::vector<int>{kCloseProgress, kCloseProgress, kJamRetry, kCloseProgress, kReady, kImage, kDone}));
    auto requests = job.device.received("GetImageFileRequest");
    ASSERT_EQ(requests.size(), 5u);
    auto gap = [&](size_t i) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(requests[i + 1].when - requests[i].when).count();
    };
    EXPECT_GE(gap(0), 1000);  // busy
    EXPECT_GE(gap(1), 1000);  // the jam retry
    EXPECT_GE(gap(2), 1000);  // busy right after the reconnect
    EXPECT_LT(gap(3), 900);   // a page: at once
    EXPECT_EQ(log.Count("Scanner Jammed State: Entered SOAP_TYPE_scnsvc__DeviceBusy...\n"), 1u);
}

// A device busy for a while after some pages: the user is told once and the
// fault written once for the whole run of busy replies, which are still
// asked again after the pause; a new run is told again.
TEST(ImageFault, ARunOfBusyRepliesIsToldAndLoggedOnce) {
    DeviceJob job("busyrun");
    fs::create_directories(job.appData / "Kelvo");  // the fault log's parent
    BoxScript boxes;
    AlertScript alerts;
    alerts.Answer(false, {});
    const Reply busy = FaultReply(ServiceFault("DeviceBusy"));
    job.device.QueueImageReplies(
        {ImageReply("1.jpg", "a"), ImageReply("2.jpg", "b"), busy, busy, busy, busy, ImageReply("3.jpg", "c"), busy});

    EXPECT_EQ(job.Run(), 0);

    EXPECT_EQ(job.recorder.codes(),
              (std::vector<int>{kReady, kImage, kImage, kCloseProgress, kImage, kCloseProgress, kDone}));
    EXPECT_EQ(boxes.shown().size(), 2u);  // one per run of busy replies
    EXPECT_EQ(FaultLogEntries(job), 2u) << ReadFile(FaultLogPath(job.appData));
    auto requests = job.device.received("GetImageFileRequest");
    ASSERT_EQ(requests.size(), 9u);
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(requests[5].when - requests[4].when).count(),
              1000);  // still asked again only after the pause
}

// The flag that marks a busy reply as the first after a jam reconnect is
// cleared by a written page and by "NoReadyImages".
TEST(ImageFault, AfterAPageOrNoReadyImagesABusyReplyIsNoLongerTakenForOneAfterAJam) {
    DeviceJob job("reconnected");
    LogCapture log;
    BoxScript boxes;
    boxes.Answer({IDRETRY, IDOK, IDRETRY, IDOK});
    AlertScript alerts;
    alerts.Answer(false, {});
    job.device.QueueImageReplies({FaultReply(ServiceFault("ScannerJammed")), ImageReply("1.jpg", "a"),
                                  FaultReply(ServiceFault("DeviceBusy")), FaultReply(ServiceFault("ScannerJammed")),
                                  NoReadyImages(), FaultReply(ServiceFault("DeviceBusy"))});

    EXPECT_EQ(job.Run(), 0);

    EXPECT_EQ(job.recorder.codes(), (std::vector<int>{kCloseProgress, kJamRetry, kReady, kImage, kCloseProgress,
                                                      kCloseProgress, kJamRetry, kCloseProgress, kDone}));
    EXPECT_EQ(log.Count("Scanner Jammed State: Entered SOAP_TYPE_scnsvc__DeviceBusy...\n"), 0u);
}

TEST(ImageFault, NoReadyImagesWaitsAndAsksAgain) {
    DeviceJob job("noready");
    LogCapture log;
    job.device.QueueImageReplies({NoReadyImages(), NoReadyImages(), ImageReply("1.jpg", "a")});

    EXPECT_EQ(job.Run(), 0);

    EXPECT_EQ(job.recorder.codes(), (std::vector<int>{kReady, kImage, kDone}));
    auto requests = job.device.received("GetImageFileRequest");
    ASSERT_EQ(requests.size(), 4u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_GE(
            std::chrono::duration_cast<std::chrono::milliseconds>(requests[i + 1].when - requests[i].when).count(),
            1000);
    EXPECT_EQ(log.Count("Entered QRL_IMG_NOREADYIMAGES...\n"), 2u);
    EXPECT_EQ(log.Count("Got ImageStatus of... NoReadyImages\n"), 2u);
}

TEST(ImageFault, RepliesWithoutAUsableImageEndTheJobNormally) {
    struct Case {
        Reply reply;
        const char* logLine;
    } cases[] = {
        {MissingStatusReply(), "Error: Received unknown file status"},
        {StatusReply("PaperLow"), "Error: Received unknown file status"},
        {FileReturnedWithoutImage(), "Received NULL image data!"},
    };
    for (const Case& c : cases) {
        DeviceJob job("noimage");
        LogCapture log;
        job.device.QueueImageReplies({ImageReply("1.jpg", "a"), c.reply, ImageReply("2.jpg", "b")});

        EXPECT_EQ(job.Run(), 0);
        SCOPED_TRACE(c.reply.label);
        EXPECT_EQ(job.recorder.codes(), (std::vector<int>{kReady, kImage, kDone}));
        EXPECT_TRUE(log.Contains(c.logLine));
        EXPECT_EQ(job.device.received("GetImageFileRequest").size(), 2u);
    }
}

TEST(ImageFault, WithoutOwnInterfaceAFaultEndsWithConnectionFailureThenDone) {
    // A dropped connection leaves no fault object: connection failure alone.
    struct Case {
        Reply reply;
        std::vector<int> ending;
    } cases[] = {
        {FaultReply(ServiceFault("InvalidStateException")), {kConnFailure, kDone}},
        {DropConnection(), {kConnFailure}},
    };
    for (const Case& c : cases) {
        DeviceJob job("noui", 0);
        BoxScript boxes;
        job.device.QueueImageReplies({ImageReply("1.jpg", "a"), c.reply});

        EXPECT_EQ(job.Run(), 0);
        SCOPED_TRACE(c.reply.label);
        std::vector<int> expected{kReady, kImage};
        expected.insert(expected.end(), c.ending.begin(), c.ending.end());
        EXPECT_EQ(job.recorder.codes(), expected);
        EXPECT_TRUE(boxes.shown().empty());
    }
}

TEST(ImageFault, ADroppedConnectionIsReportedAsATransportError) {
    DeviceJob job("dropped");
    LogCapture log;
    BoxScript boxes;
    AlertScript alerts;
    alerts.Answer(false, {});
    job.device.QueueImageReplies({DropConnection()});

    EXPECT_EQ(job.Run(), 0);

    // No fault object: no device alerts, the error's category (end of input, tcp).
    EXPECT_EQ(job.recorder.codes(), (std::vector<int>{kCloseProgress, kConnFailure}));
    // The job was accepted: the connection was lost, the device was reached.
    EXPECT_EQ(BoxTexts(boxes), std::vector<std::wstring>{ErrorText(3)});
    EXPECT_EQ(boxes.shown()[0].caption, ErrorText(8));
    EXPECT_TRUE(alerts.hostsAsked().empty());
    EXPECT_TRUE(log.Contains("Soap fault structure invalid"));
    EXPECT_TRUE(log.Contains("Error :: soap tcp error...."));
    EXPECT_TRUE(log.Contains("Sending CONNFAILURE Notification to DS ...\n"));
    EXPECT_TRUE(log.Contains("Received fault from Kelvo Scanning GetImage:\n"));
}

// The device goes away in the middle of a page: the part that arrived is
// not left behind, and the job ends on the transport error.
TEST(ImageFault, AReplyCutInTheMiddleOfItsAttachmentLeavesNoFile) {
    DeviceJob job("cut");
    BoxScript boxes;
    AlertScript alerts;
    alerts.Answer(false, {});
    Reply page = ImageReply("2.jpg", PageBytes(2, 300000), Transfer::Mtom);
    const size_t half = page.body.size() / 2;
    job.device.QueueImageReplies(
        {ImageReply("1.jpg", "a", Transfer::Mtom), CutShort(page, half), ImageReply("3.jpg", "c")});

    EXPECT_EQ(job.Run(), 0);

    EXPECT_EQ(job.recorder.codes(), (std::vector<int>{kReady, kImage, kCloseProgress, kConnFailure}));
    EXPECT_EQ(BoxTexts(boxes), std::vector<std::wstring>{ErrorText(3)});  // end of input: the connection lost
    EXPECT_TRUE(alerts.hostsAsked().empty());
    EXPECT_EQ(FolderNames(job.jobFolder), (std::vector<std::string>{"1.jpg", "ColorA4.xml"}));
}

TEST(ImageFault, TheTokenFaultSimulationSendsTheSubstituteTokenFromTheThirdRequest) {
    DeviceJob job("tokenfault");
    job.device.QueueImageReplies({NoReadyImages(), ImageReply("1.jpg", "a"), ImageReply("2.jpg", "b")});
    ScanClientTestAccess::SetSimulateTokenFault(job.client, true);

    EXPECT_EQ(job.Run(), 0);

    auto requests = job.device.received("GetImageFileRequest");
    ASSERT_EQ(requests.size(), 4u);
    const std::string token = job.device.received("InitiateScanWithTicketRequest")[0].token;
    EXPECT_EQ(requests[0].token, token);
    EXPECT_EQ(requests[1].token, token);
    EXPECT_NE(requests[2].token, token);
    EXPECT_EQ(requests[2].token.size(), 17u);
    EXPECT_EQ(requests[3].token, requests[2].token);
}

// A fault the binding cannot read still leaves the runtime's own fault record
// (no subcode): the device's alerts are asked for, then the error number's
// category is reported.
TEST(ImageFault, AnUnreadableFaultIsReportedByItsErrorCategory) {
    // The call gives the reply's HTTP status, 200 included: the http category.
    struct Case {
        int httpStatus;
        int categoryText;
    } cases[] = {{500, 14}, {200, 14}};
    for (const Case& c : cases) {
        DeviceJob job("unreadable");
        BoxScript boxes;
        AlertScript alerts;
        alerts.Answer(false, {});
        FaultSpec fault = ServiceFault("InvalidEmailAddress");  // its required EmailAddress is missing
        fault.httpStatus = c.httpStatus;
        job.device.QueueImageReplies({FaultReply(fault)});

        SCOPED_TRACE(c.httpStatus);
        EXPECT_EQ(job.Run(), 0);
        EXPECT_EQ(job.recorder.codes(), (std::vector<int>{kCloseProgress, kCloseProgress, kConnFailure}));
        EXPECT_EQ(BoxTexts(boxes),
                  (std::vector<std::wstring>{ErrorText(kTextAlertsUnreadable), ErrorText(c.categoryText)}));
        EXPECT_EQ(alerts.hostsAsked().size(), 1u);
    }
}
