// Tests of the bridge host as the Windows side meets it: a real scan client
// against a simulated device, frames in order, bad frames, the host's exit.
#include "BridgeProcess.h"

#include "SimulatedDevice.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace bridge {
namespace {

// Runs the real bridge executable as a child process and talks to it over loopback, while a
// simulated device stands in for the scanner. The fixture gives each test its own temporary folder
// with the preset in it, used both as settings folder and as scan target. The tests check the
// frame order and the files of a whole job, that a bad frame ends its connection but not the host,
// and that the host exits once its standard input closes.
constexpr const char* kPreset = "BridgeScan.xml";
constexpr size_t kPageBytes = 64 * 1024;
constexpr int kPages = 3;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class BridgeHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name keep parallel runs apart; remove_all clears what an earlier run
        // with the same id may have left.
        folder_ = fs::temp_directory_path() /
                  ("bridge-host-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        fs::copy_file(fs::path(KELVO_BRIDGE_TESTDATA) / kPreset, folder_ / kPreset);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The device client interface's calls before a scan.
    void Configure(BridgeClient& client, const simdevice::SimulatedDevice& device)
    {
        // Neither request gets an answer frame: the job test's expected list begins with the
        // version answer.
        ASSERT_TRUE(client.Send(FrameType::ExceptionStrings, ExceptionStringsRequest{"QRL_ENU.dll"}));
        ASSERT_TRUE(client.Send(FrameType::ScanConfig,
                                ScanConfigRequest{device.baseUrl(), device.endpoint(), folder_.string()}));
    }

    fs::path folder_;
};

// Turns a notification into its code and, when it has text, a space and the text: "1004", or
// "1005" and a path. Anything else, an undecodable notification included, becomes "frame" and its
// type number, which matches no expected entry.
std::string Describe(const Frame& frame)
{
    NotificationFrame note;
    if (frame.type == FrameType::Notification && Decode(frame.payload, note))
        return std::to_string(note.code) + (note.text.empty() ? "" : " " + note.text);
    return "frame " + std::to_string(static_cast<uint32_t>(frame.type));
}

TEST_F(BridgeHostTest, ThreePageJobArrivesInTheClientsOrder)
{
    simdevice::SimulatedDevice device;
    std::vector<simdevice::Reply> pages;
    for (int page = 1; page <= kPages; ++page)
        pages.push_back(simdevice::ImageReply("page-" + std::to_string(page) + ".jpg",
                                              simdevice::PageBytes(page, kPageBytes)));
    device.QueueImageReplies(std::move(pages));

    BridgeProcess bridge;
    BridgeClient client(bridge.Port());
    ASSERT_TRUE(client.Connected());
    Configure(client, device);
    ASSERT_TRUE(client.Send(FrameType::VersionQuery, VersionQuery{device.baseUrl() + simdevice::kServicePath}));
    ASSERT_TRUE(client.Send(FrameType::Scan, ScanRequest{kPreset, folder_.string(), "Kelvo MF 4500", 2}));

    // Frames are flattened to strings so that a single comparison checks both their contents and
    // their order.
    std::vector<std::string> seen;
    Frame frame;
    while (client.Next(frame) == ReadResult::Frame) {
        if (frame.type == FrameType::VersionAnswer) {
            VersionAnswer version;
            ASSERT_TRUE(Decode(frame.payload, version));
            seen.push_back("version " + std::to_string(version.result) + " " + std::to_string(version.major) + "." +
                           std::to_string(version.minor));
        } else if (frame.type == FrameType::ScanAnswer) {
            ScanAnswer answer;
            ASSERT_TRUE(Decode(frame.payload, answer));
            seen.push_back("scan " + std::to_string(answer.result));
        } else if (frame.type == FrameType::EndOfThread) {
            seen.push_back("end of thread");
            // The bridge goes on answering until the peer closes, so another read here would only
            // wait for the receive timeout.
            break;
        } else {
            seen.push_back(Describe(frame));
        }
    }
    std::string dir = folder_.string() + "/";
    // The scan answer must come before the job's first notification, although two threads send
    // frames; after that, one 1005 per page carries the file's full path, in page order.
    std::vector<std::string> expected = {"version 0 2.1", "scan 0", "1004",
                                         "1005 " + dir + "page-1.jpg", "1005 " + dir + "page-2.jpg",
                                         "1005 " + dir + "page-3.jpg", "1006", "end of thread"};
    EXPECT_EQ(seen, expected);
    for (int page = 1; page <= kPages; ++page)
        EXPECT_EQ(ReadFile(folder_ / ("page-" + std::to_string(page) + ".jpg")), simdevice::PageBytes(page, kPageBytes));
    // The whole job makes one scan request. The size is asserted, not expected, because the next
    // statement indexes the list.
    ASSERT_EQ(device.received("InitiateScanWithTicketRequest").size(), 1u);
    EXPECT_NE(device.received("InitiateScanWithTicketRequest")[0].ticket.find("ISO_A4SEF"), std::string::npos);
}

TEST_F(BridgeHostTest, BadFrameClosesOnlyItsConnection)
{
    // Only a header: its first four bytes, the length field, are overwritten with 262145, one
    // above the limit.
    std::string oversized = FrameBytes(FrameType::Scan, std::string());
    uint32_t tooLong = kMaxFramePayload + 1;
    std::memcpy(&oversized[0], &tooLong, 4);
    // The cut scan request announces a text of 5 bytes but holds 2. The explicit length 6 is
    // needed because a plain literal would end at its first NUL.
    struct Case {
        const char* what;
        std::string bytes;
        const char* logged;
    } cases[] = {
        {"scan request cut short", FrameBytes(FrameType::Scan, std::string("\x05\0\0\0ab", 6)),
         "malformed frame of type 4; closed"},
        {"text that is not UTF-8",
         FrameBytes(FrameType::VersionQuery, std::string("\x02\0\0\0\xC0\xAF", 6)), "malformed frame of type 3; closed"},
        {"an answer sent to the bridge", FrameBytes(FrameType::ScanAnswer, ScanAnswer{0}),
         "unexpected frame of type 102; closed"},
        {"oversized frame", oversized, "oversized frame; closed"},
    };
    simdevice::SimulatedDevice device;
    BridgeProcess bridge;
    // One host serves all the cases, so each later case also shows that it outlived the earlier
    // ones.
    for (const Case& c : cases) {
        BridgeClient bad(bridge.Port());
        ASSERT_TRUE(bad.Connected());
        ASSERT_TRUE(bad.SendRaw(c.bytes));
        EXPECT_TRUE(bad.ClosedWithNothingMore()) << c.what;
        EXPECT_TRUE(bridge.WaitForLog(c.logged)) << c.what << "; log: " << bridge.Log();

        // The host still answers another connection.
        BridgeClient good(bridge.Port());
        ASSERT_TRUE(good.Send(FrameType::VersionQuery, VersionQuery{device.endpoint()}));
        Frame frame;
        ASSERT_EQ(good.Next(frame), ReadResult::Frame) << c.what;
        // Only the answer's type counts here; the result inside it is not looked at.
        EXPECT_EQ(frame.type, FrameType::VersionAnswer);
    }
    // The cut scan request must not have reached the device as a scan.
    EXPECT_EQ(device.received("InitiateScanWithTicketRequest").size(), 0u);
}

TEST_F(BridgeHostTest, ClosingStandardInputEndsTheHost)
{
    BridgeProcess bridge;
    BridgeClient idle(bridge.Port());  // an open connection does not hold it
    ASSERT_TRUE(idle.Connected());
    // Only a connection the host has taken in is closed by it; one still in
    // the listening queue is reset by the system. The host takes connections
    // in order, so once a later one has had its answer, the idle one is in.
    BridgeClient later(bridge.Port());
    // The host does not take this type from a client, so it closes the connection; that close is
    // the sign that it has accepted this one.
    ASSERT_TRUE(later.Send(FrameType::ScanAnswer, ScanAnswer{0}));
    ASSERT_TRUE(later.ClosedWithNothingMore());
    EXPECT_TRUE(bridge.CloseInputAndWait());
    // This needs an orderly end of stream; a reset makes recv return -1 and the check fail.
    EXPECT_TRUE(idle.ClosedWithNothingMore());
}

}  // namespace
}  // namespace bridge
