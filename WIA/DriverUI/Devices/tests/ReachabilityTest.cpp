// Reachability by one echo: a real echo to 127.0.0.1, and through the ICMP
// seam the time-outs, error statuses, reply buffer sizes and all of IPv6;
// the concurrent pass keeps the dialog thread answering its messages.
#include <gtest/gtest.h>

#include "DevicesTestSupport.h"
#include "IcmpEcho.h"
#include "Reachability.h"

namespace {

class ReachabilityTest : public ExtensionTest {};

// The answer's values are, in order, the number of replies, the status inside the reply, the error
// of a call without replies and, in the pass test, a delay in ms.
struct EchoCase {
    const char* address;
    FakeEchoAnswer answer;
    bool reachable;
    const char* what;
};

// The reply count alone decides: {1, IP_TTL_EXPIRED_TRANSIT} must give true, while {0, IP_SUCCESS,
// IP_REQ_TIMED_OUT} must give false although its status reads success.
TEST_F(ReachabilityTest, AnyEchoReplyCountsItsStatusIsOnlyLogged) {
    const EchoCase cases[] = {
        {kDeviceA, {1, IP_SUCCESS}, true, "IPv4 echo reply"},
        {kDeviceA, {2, IP_SUCCESS}, true, "IPv4, two replies"},
        {kDeviceA, {1, IP_DEST_HOST_UNREACHABLE}, true, "IPv4 reply with destination unreachable"},
        {kDeviceA, {1, IP_TTL_EXPIRED_TRANSIT}, true, "IPv4 reply with time to live expired"},
        {kDeviceA, {0, IP_SUCCESS, IP_REQ_TIMED_OUT}, false, "IPv4 time-out"},
        {"::1", {1, IP_SUCCESS}, true, "IPv6 echo reply"},
        {"::1", {1, IP_DEST_HOST_UNREACHABLE}, true, "IPv6 reply with destination unreachable"},
        {"::1", {0, IP_SUCCESS, IP_REQ_TIMED_OUT}, false, "IPv6 time-out"},
        {"fe80::1%2", {1, IP_SUCCESS}, true, "IPv6 with a zone"},
    };
    for (const EchoCase& c : cases) {
        // Several cases share one address, so each answer has to be installed right before its own
        // check.
        icmp.Answer(c.address, c.answer);
        EXPECT_EQ(c.reachable, extension->CheckDeviceActive(c.address)) << c.what;
    }
    for (const RecordedEcho& echo : icmp.Echoes()) {
        EXPECT_EQ(kEchoTimeoutMs, echo.timeoutMs);
        if (echo.ipv6) {
            EXPECT_EQ("Kelvo Driver Ping", echo.requestData);
            EXPECT_EQ(255, echo.ttl);
            // 17 is the length of "Kelvo Driver Ping" without its terminator; a longer request
            // text needs a larger number here.
            EXPECT_GE(echo.replySize, sizeof(Icmpv6EchoReply) + 17 + 8) << "the documented minimum";
        } else {
            // The IPv4 echo carries no data, so its minimum below has no term for the request.
            EXPECT_EQ(0, echo.requestSize);
            EXPECT_GE(echo.replySize, sizeof(ICMP_ECHO_REPLY) + 8) << "the documented minimum";
        }
    }
    // This relies on the zone case being the last one in the table.
    EXPECT_EQ("fe80::1%2", icmp.Destinations().back()) << "the zone reaches the echo";
}

TEST_F(ReachabilityTest, NothingIsEchoedForTextsThatAreNoAddress) {
    EXPECT_FALSE(extension->CheckDeviceActive(""));
    EXPECT_FALSE(extension->CheckDeviceActive("localhost")) << "callers resolve names first";
    // The text begins with a well-formed address, so a parser that stops at the blank would
    // wrongly take it.
    EXPECT_FALSE(extension->CheckDeviceActive("127.0.0.30 x"));
    // False alone could also mean a silent device; the empty record shows that the text was
    // refused before an echo.
    EXPECT_TRUE(icmp.Echoes().empty());
}

TEST_F(ReachabilityTest, HandlesThatCannotBeOpenedAnswerFalse) {
    icmp.FailOpen(false, ERROR_ACCESS_DENIED);
    icmp.FailOpen(true, ERROR_CALL_NOT_IMPLEMENTED);
    EXPECT_FALSE(extension->CheckDeviceActive(kDeviceA));
    EXPECT_FALSE(extension->CheckDeviceActive("::1"));
    EXPECT_TRUE(icmp.Echoes().empty());
}

// A window of the dialog thread, asked by another thread while the pass runs.
struct AskedWindow {
    // The window belongs to the thread that constructs this object: only that thread can answer
    // its messages, and only it can destroy the window.
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ~AskedWindow() { DestroyWindow(window); }
    // Sends WM_NULL after delayMs; the time in ms until it was answered, or -1.
    static DWORD WINAPI Ask(LPVOID self) {
        auto* asked = static_cast<AskedWindow*>(self);
        Sleep(asked->delayMs);
        DWORD_PTR result = 0;
        const ULONGLONG start = GetTickCount64();
        // A message from another thread waits until the window's thread looks for messages. The
        // limit of 5000 ms ends the wait if it never does.
        asked->answered = SendMessageTimeoutW(asked->window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result) != 0;
        asked->answerMs = GetTickCount64() - start;
        return 0;
    }
    DWORD delayMs = 100;
    bool answered = false;
    ULONGLONG answerMs = 0;
};

TEST_F(ReachabilityTest, ThePassAnswersMessagesWhileTheEchoesRun) {
    std::vector<std::string> addresses = {kDeviceA, kDeviceB, kDeviceC, kSilentDevice};
    for (const std::string& address : addresses) icmp.Answer(address, FakeEchoAnswer{1, IP_SUCCESS, 0, 600});
    // Replaces the successful answer that the loop has just given this address.
    icmp.Answer(kSilentDevice, FakeEchoAnswer{0, IP_SUCCESS, IP_REQ_TIMED_OUT, 600});
    AskedWindow asked;
    HANDLE asker = CreateThread(nullptr, 0, &AskedWindow::Ask, &asked, 0, nullptr);
    const std::vector<bool> answered = CheckDevicesActive(*extension, addresses);
    // The asker writes into asked, a local object, so it must have ended before the fields are
    // read or the object goes. 10000 ms covers its 100 ms delay and 5000 ms limit.
    WaitForSingleObject(asker, 10000);
    CloseHandle(asker);
    EXPECT_EQ((std::vector<bool>{true, true, true, false}), answered);
    // Echoes sent one after another would give 1 here.
    EXPECT_EQ(4, icmp.MostInFlight());
    EXPECT_TRUE(asked.answered);
    // The question comes after about 100 ms and the echoes last 600, so an answer held back until
    // the end would take about 500.
    EXPECT_LT(asked.answerMs, 400u) << "answered during the pass, not after it";
}

// No fake here: the platform's own echo.
class RealEchoTest : public ::testing::Test {
protected:
    void SetUp() override {
        extension = new CQRL_ScanDS();
        // TearDown gives this reference back with Release; nothing deletes the object directly.
        extension->AddRef();
    }
    void TearDown() override { extension->Release(); }
    CQRL_ScanDS* extension = nullptr;
};

TEST_F(RealEchoTest, LoopbackAnswersARealEcho) {
    // A direct echo first finds out whether this machine permits one, so that missing rights skip
    // the test instead of failing it.
    HANDLE probe = IcmpCreateFile();
    if (probe == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no ICMP handle here (error " << GetLastError() << ")";
    BYTE reply[sizeof(ICMP_ECHO_REPLY) + 8];
    const DWORD count = IcmpSendEcho(probe, htonl(INADDR_LOOPBACK), nullptr, 0, nullptr, reply, sizeof(reply), 1000);
    // Read before IcmpCloseHandle, which may change the thread's last error.
    const DWORD error = GetLastError();
    IcmpCloseHandle(probe);
    if (count == 0) GTEST_SKIP() << "no rights to send an echo here (error " << error << ")";
    EXPECT_TRUE(extension->CheckDeviceActive("127.0.0.1"));
}

TEST_F(RealEchoTest, IPv6LoopbackEchoWhereThePlatformHasOne) {
    // The result is only asserted where no IPv6 handle can be opened; elsewhere it depends on the
    // machine's network setup and is just printed.
    const bool reachable = extension->CheckDeviceActive("::1");
    HANDLE probe = Icmp6CreateFile();
    if (probe == INVALID_HANDLE_VALUE) {
        printf("[ WINE     ] no IPv6 echo here (Icmp6CreateFile error %lu): ::1 counts as unreachable\n",
               GetLastError());
        EXPECT_FALSE(reachable);
        return;
    }
    IcmpCloseHandle(probe);
    printf("[ INFO     ] IPv6 echo to ::1 answered: %d\n", reachable ? 1 : 0);
}

}  // namespace
