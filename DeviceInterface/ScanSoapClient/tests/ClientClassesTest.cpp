// The exported classes outside a job: notifications, construction and
// copies, the version query, Dump, the controller family, alert texts.
#include "ClientTestSupport.h"

#include "ClientTunables.h"
#include "ErrorCodeDictionary.h"
#include "SilentListener.h"
#include "TextConversion.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

using namespace clienttest;
using namespace simdevice;

namespace {

// Each test makes its own client and watches it from outside: a callback writes what it is handed
// into a Received, the private access class reads members, and a simulated device or a silent
// listener plays the network peer. Output variables of the version query are preset, so a value
// left untouched can be told from one written. Box and alert scripts install process-wide hooks,
// so they must be alive before the call whose answers they give.
struct Received {
    int calls = 0;
    void* context = nullptr;
    ScanNotification copy{};
};

// The context pointer carries the record, so the function holds no state of its own. The
// notification is copied by value because the test reads it after SendNotification has returned.
int Keep(ScanNotification* notification, void* context) {
    auto* received = static_cast<Received*>(context);
    ++received->calls;
    received->context = context;
    received->copy = *notification;
    return 7;  // ignored
}

}  // namespace

TEST(SendNotification, TextIsCutTo1023BytesAndTheRestIsZero) {
    // The lengths sit on both sides of the cut: 1023 arrives whole and 1024 loses one byte. Length
    // 0 must still give one call, with a text of zeros.
    for (size_t length : {0u, 1u, 1022u, 1023u, 1024u, 5000u}) {
        Received received;
        // With this fill, the zeros found later must come from the notification received and not
        // from the record's own initial zeros.
        std::memset(&received.copy, 0xAB, sizeof received.copy);
        QRL_FP_CALLBACK callback{&Keep, &received};
        std::string text(length, 'x');
        ScanBaseClient::SendNotification(&callback, QRL_NOTIFY_IMAGEREADY, QRL_NOTIF_PRIORITY_STANDARD, text);

        SCOPED_TRACE(length);
        ASSERT_EQ(received.calls, 1);
        EXPECT_EQ(received.context, &received);
        EXPECT_EQ(received.copy.type, QRL_NOTIFY_IMAGEREADY);
        EXPECT_EQ(received.copy.priority, QRL_NOTIF_PRIORITY_STANDARD);
        size_t kept = std::min<size_t>(length, 1023);
        // The whole array is compared, not just the string up to its terminator, so stray bytes
        // behind the terminator fail too. For length 5000 kept is 1023, and index 1023 must
        // already be zero.
        for (size_t i = 0; i < sizeof received.copy.text; ++i)
            ASSERT_EQ(received.copy.text[i], i < kept ? 'x' : '\0') << i;
    }
}

TEST(SendNotification, NoCallbackOrNoFunctionSendsNothing) {
    Received received;
    // A callback record can exist and still hold no function. Both this case and a null record
    // must return without calling through a null pointer.
    QRL_FP_CALLBACK noFunction{nullptr, &received};
    ScanBaseClient::SendNotification(nullptr, QRL_NOTIFY_XFERDONE, QRL_NOTIF_PRIORITY_STANDARD, "x");
    ScanBaseClient::SendNotification(&noFunction, QRL_NOTIFY_XFERDONE, QRL_NOTIF_PRIORITY_STANDARD, "x");
    EXPECT_EQ(received.calls, 0);
}

TEST(ClientClasses, NewClientsAndTheBaseDefaults) {
    CScanSoapClient client;
    ScanBaseClient base;
    // The derived client starts with its own interface on, the base with it off. The dictionary
    // stays null until InitExceptionStrings is called, and a new client has no thread block.
    EXPECT_EQ(ScanClientTestAccess::UsingOwnUI(client), 1);
    EXPECT_EQ(ScanClientTestAccess::UsingOwnUI(base), 0);
    EXPECT_EQ(ScanClientTestAccess::Dictionary(client), nullptr);
    EXPECT_EQ(ScanClientTestAccess::ThreadParam(client), nullptr);

    KelvoScanUIData settings;
    Received received;
    QRL_FP_CALLBACK callback{&Keep, &received};
    // The base class does no scanning: it answers 1 and sends no notification, although a callback
    // is given.
    EXPECT_EQ(base.Scan(settings, &callback, L"/tmp"), 1);
    EXPECT_EQ(received.calls, 0);
    std::string url = "http://127.0.0.1:1/";
    short major = 9, minor = 8;
    // The base answers 0 here without writing either number. Only for the derived client does 0
    // mean that major and minor hold a device's version.
    EXPECT_EQ(base.GetScanInterfaceVersion(url, major, minor), 0);
    EXPECT_EQ(major, 9);
    EXPECT_EQ(minor, 8);
}

TEST(ClientClasses, CopiesShareTheDictionaryUntilOneGetsANewOne) {
    CScanSoapClient original;
    original.InitExceptionStrings(LanguageModule());
    const CErrorCodeDictionary* shared = ScanClientTestAccess::Dictionary(original);
    ASSERT_NE(shared, nullptr);

    CScanSoapClient copy(original);
    EXPECT_EQ(ScanClientTestAccess::Dictionary(copy), shared);
    // The original and the copy each hold one share.
    EXPECT_EQ(ScanClientTestAccess::DictionaryUses(original), 2);

    CScanSoapClient assigned;
    assigned.InitExceptionStrings(LanguageModule());
    const CErrorCodeDictionary* own = ScanClientTestAccess::Dictionary(assigned);
    // The dictionary that assigned had made for itself is replaced by a share of the original's,
    // which raises the count from 2 to 3.
    assigned = original;  // gives up its own share
    EXPECT_EQ(ScanClientTestAccess::Dictionary(assigned), shared);
    EXPECT_EQ(ScanClientTestAccess::DictionaryUses(original), 3);
    EXPECT_NE(own, shared);

    // A new initialisation puts another dictionary in place and does not rewrite the shared one.
    // The original and assigned keep theirs, and the count falls from 3 to 2.
    copy.InitExceptionStrings(LanguageModule());
    EXPECT_NE(ScanClientTestAccess::Dictionary(copy), shared);
    EXPECT_EQ(ScanClientTestAccess::Dictionary(original), shared);
    EXPECT_EQ(ScanClientTestAccess::DictionaryUses(original), 2);
}

TEST(ClientClasses, CopiesTakeTheSettingsButNotTheThread) {
    CScanSoapClient original;
    original.SetUsingKelvoUI(0);
    original.InitScanConfigInfo("https://dev", "https://dev/webservices/ScanService/2", L"s");
    ImageThreadParam block{&original, nullptr};
    // The block belongs to one client's job and points back to that client. A copied pointer would
    // leave two clients holding one block.
    ScanClientTestAccess::SetThreadParam(original, &block);

    CScanSoapClient copy(original);
    EXPECT_EQ(ScanClientTestAccess::UsingOwnUI(copy), 0);
    EXPECT_EQ(ScanClientTestAccess::BaseUrl(copy), "https://dev");
    EXPECT_EQ(ScanClientTestAccess::Endpoint(copy), "https://dev/webservices/ScanService/2");
    EXPECT_EQ(ScanClientTestAccess::ThreadParam(copy), nullptr);

    CScanSoapClient target;
    ImageThreadParam own{&target, nullptr};
    ScanClientTestAccess::SetThreadParam(target, &own);
    // Assignment differs from copy construction here: the new copy starts with a null thread
    // pointer, while an existing target keeps the block it already had and takes just the
    // settings.
    target = original;
    EXPECT_EQ(ScanClientTestAccess::ThreadParam(target), &own);
    EXPECT_EQ(ScanClientTestAccess::BaseUrl(target), "https://dev");

    ScanClientTestAccess::SetThreadParam(original, nullptr);  // on the stack: not the destructor's
    ScanClientTestAccess::SetThreadParam(target, nullptr);
}

TEST(GetScanInterfaceVersion, AnswersTheDevicesVersionOrOneOnAnyFailure) {
    // major and minor are what the caller's variables must hold afterwards: the device's numbers
    // on success, the preset 5 on failure. The second row checks that a negative number and 32767,
    // the largest 16-bit short, pass through unchanged.
    struct Case {
        Reply reply;
        int result;
        short major, minor;
    } cases[] = {
        {VersionReply(2, 7, 3), 0, 2, 7},
        {VersionReply(-1, 32767, 0), 0, -1, 32767},
        {FaultReply(ServiceFault("InternalServerError")), 1, 5, 5},
        {DropConnection(), 1, 5, 5},
        {RawReply(200, "application/soap+xml", "<not-soap/>"), 1, 5, 5},
    };
    for (const Case& c : cases) {
        SimulatedDevice device;
        device.SetVersionReply(c.reply);
        CScanSoapClient client;
        std::string url = device.endpoint();
        short major = 5, minor = 5;
        SCOPED_TRACE(c.reply.label);
        EXPECT_EQ(client.GetScanInterfaceVersion(url, major, minor), c.result);
        EXPECT_EQ(major, c.major);
        EXPECT_EQ(minor, c.minor);
        // The device is new for each case, so one request means the client did not try again, not
        // even after a dropped connection or an unreadable reply.
        ASSERT_EQ(device.received().size(), 1u);
        EXPECT_EQ(device.received()[0].operation, "GetInterfaceVersionRequest");
        EXPECT_EQ(device.received()[0].action, "http://www.kelvo.example/enterprise/ScanService/2/GetInterfaceVersion");
    }
}

TEST(GetScanInterfaceVersion, NoDeviceAndOnlyTheRequestsAddressLogged) {
    LogCapture log;
    CScanSoapClient client;
    SimulatedDevice device;
    // The address is read while the device still runs, so it names a real port on which nothing
    // answers after the stop.
    std::string url = device.endpoint();
    device.stop();  // nothing listens any more
    short major = 1, minor = 1;
    EXPECT_EQ(client.GetScanInterfaceVersion(url, major, minor), 1);
    EXPECT_EQ(major, 1);
    // The complete list is compared: the failure itself adds no log line, and the caller learns of
    // it from the result alone.
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Sending GetInterfaceVersion to " + url});
}

// The dialog asks on its own thread: a device that accepts and never answers
// ends the query after the receive time-out, and one that sends a byte now
// and then (renewing each receive's time-out; its drip would outlast the
// test) after the transfer time-out of the whole query, both as a failure.
TEST(GetScanInterfaceVersion, AHangingDeviceEndsTheQueryWithinItsTimeout) {
    struct Case {
        const char* what;
        loopback::SilentListener::Drip drip;
        int timeout;
    } cases[] = {
        {"silent", {}, scanclient::kVersionReceiveTimeoutSeconds},
        {"dripping", {std::chrono::milliseconds(1000), 40}, scanclient::kVersionTransferTimeoutSeconds},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loopback::SilentListener device(c.drip);
        CScanSoapClient client;
        std::string url = device.url("/webservices/ScanService/2");
        short major = 4, minor = 4;

        // A steady clock keeps a change of the system time out of the measurement.
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(client.GetScanInterfaceVersion(url, major, minor), 1);
        auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        // A second connection would mean a retry, and with it a second wait for the user.
        EXPECT_EQ(device.acceptedCount(), 1u);
        // The lower bound shows that the client really waited and did not fail at once. A time-out
        // of 10 would accept 9 seconds up to just under 14, which leaves room for coarse timers
        // and a busy machine.
        EXPECT_GE(seconds, c.timeout - 1);
        EXPECT_LT(seconds, c.timeout + 4);
        EXPECT_EQ(major, 4);
        EXPECT_EQ(minor, 4);
    }
}

TEST(Dump, WritesTheTextWithCarriageReturnsAndReplacesTheFile) {
    TempFolder folder("dump");
    const fs::path file = folder.path() / "dump.txt";
    ScanBaseClient client;
    client.Dump("one\ntwo\n", file.wstring());
    EXPECT_EQ(ReadFile(file), "one\r\ntwo\r\n");
    // The second text is shorter than the first on purpose: without truncation the tail of the old
    // content would still follow the "x".
    client.Dump("x", file.wstring());
    EXPECT_EQ(ReadFile(file), "x");
    client.Dump("x", (folder.path() / "missing" / "dump.txt").wstring());  // silent
}

TEST(ClientClasses, ControllerFamilyAndAlertTexts) {
    CScanSoapClient client;
    EXPECT_EQ(client.GetControllerFamily("Kelvo Aurivo 7125 MFP"), "SKYLARK");
    // A name that finds no family gives an empty string and no error. This one differs from the
    // first in letter case and in its missing ending.
    EXPECT_EQ(client.GetControllerFamily("kelvo aurivo 7125"), "");

    AlertStatusList alerts = {{"J-101", "", "Jam"}};
    std::wstring text = L"unchanged";
    client.GetErrorMessage(alerts, "HARBOR", text);  // no dictionary: nothing
    EXPECT_EQ(text, L"unchanged");
    client.InitExceptionStrings(LanguageModule());
    // The same call that left the text alone before now replaces it, so a caller must load the
    // dictionary first or keep a text of its own ready.
    client.GetErrorMessage(alerts, "HARBOR", text);
    EXPECT_EQ(text, L"Jam");
}

TEST(ShowErrorMessageFromDevice, AsksTheHostBehindTheUrlOnlyWithADictionary) {
    BoxScript boxes;
    AlertScript alerts;
    alerts.Answer(true, {{"C-210", "", "Cover open"}});
    CScanSoapClient client;
    // Without a dictionary the call stops before the query: the device is not asked and no box
    // appears.
    client.ShowErrorMessageFromDevice(L"https://printer.example:8443");
    EXPECT_TRUE(alerts.hostsAsked().empty());
    EXPECT_TRUE(boxes.shown().empty());

    client.InitExceptionStrings(LanguageModule());
    client.ShowErrorMessageFromDevice(L"https://printer.example:8443");
    EXPECT_EQ(alerts.hostsAsked(), std::vector<std::wstring>{L"printer.example:8443"});
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, L"Cover open");
    EXPECT_EQ(boxes.shown()[0].caption, ErrorText(8));
}
