// Protocol detection against loopback responders: the SNMP manager's TLS
// answer and the probe answers decide the scheme, with the URLs probed in
// order; a silent device costs a bounded time while the dialog thread goes
// on answering messages. Then the base address, and the no-connectivity path.
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>

#include "DeviceClientInterface.h"
#include "DevicesTestSupport.h"
#include "LoopbackResponder.h"
#include "MessageBoxAnswerer.h"
#include "ModelCatalogue.h"
#include "ResourceModules.h"
#include "SNMPManager.h"

namespace {

// Drives scheme detection and base address building against responders on loopback ports. The
// fixture gives the extension an SNMP manager and a device base; a test then scripts the SNMP
// answer, maps http and https to its responders' ports and lets the extension detect. Results are
// read from the device record, from the calls the client recorded and from the requests the
// responders saw. The responder, the ports and the recorded calls are static, so they are reset
// between tests.
const char kScanService[] = "/webservices/ScanService/2";

class ProtocolDetectionTest : public ExtensionTest {
protected:
    void SetUp() override {
        ExtensionTest::SetUp();
        // Detection needs both service objects; one test removes the manager to show what happens
        // without it.
        extension->m_snmpManager = std::make_shared<CSNMPManager>();
        extension->m_deviceBase = std::make_shared<CQRL_DeviceBase>();
        extension->m_deviceBase->m_config.scanServicePath = kScanService;
        // The recorded calls outlive a test, so those of an earlier one are dropped here.
        DeviceClientInterface::ClearRecordedCalls();
    }
    void TearDown() override {
        // The responder may hold references to a test's locals, and the ports belong to responders
        // that are gone by now, so neither may stay set for the next test.
        CSNMPManager::SetSslResponder(nullptr);
        DeviceClientInterface::SetSchemePorts(0, 0);
        ExtensionTest::TearDown();
    }
    // The device client for a network device at address, made as the dialog makes it.
    Device& MakeClient(const char* address, IPVersion version = IPV_4) {
        Device device;
        device.address = address;
        device.ipVersion = version;
        device.modelHead = "Kelvo";
        extension->CreateDeviceClient(device);
        // Refers to the extension's own record and not to the local above, which ends here. The
        // reference is good until the next CreateDeviceClient puts another device in its place.
        return *extension->m_currentDevice;
    }
    static std::vector<std::string> ProbedUrls() {
        std::vector<std::string> urls;
        for (const std::string& call : DeviceClientInterface::RecordedCalls()) {
            // rfind with position 0 tests for the prefix alone. The prefix has 21 characters;
            // those and the last four of the entry are dropped, which leaves the URL.
            if (call.rfind("ScanInterfaceVersion ", 0) == 0) urls.push_back(call.substr(21, call.size() - 21 - 4));
        }
        return urls;
    }
};

struct DetectionCase {
    const char* what;
    int ssl;
    ResponderMode http;
    ResponderMode https;
    int scanProtocol;
    const char* scheme;
    uint8_t isHttps;  // the device starts with 1, to show that probes leave it
    bool probedHttp;
    // The https probe goes out with the http one; once http answered it is
    // not waited for, so whether it reached the device by then is open.
    enum { kNo, kYes, kEither } probedHttps;
};

TEST_F(ProtocolDetectionTest, SnmpAnswerAndProbeAnswersChooseTheScheme) {
    const DetectionCase cases[] = {
        {"TLS on", kSslEnabled, ResponderMode::VersionReply, ResponderMode::VersionReply, 1, "https://", 1, false,
         DetectionCase::kNo},
        {"TLS off", kSslDisabled, ResponderMode::VersionReply, ResponderMode::VersionReply, 1, "http://", 0, false,
         DetectionCase::kNo},
        {"no connectivity", kSslNoConnectivity, ResponderMode::VersionReply, ResponderMode::VersionReply, 1,
         "NoConnectivity", 0, false, DetectionCase::kNo},
        {"another non-zero answer", 9, ResponderMode::VersionReply, ResponderMode::VersionReply, 1, "NoConnectivity", 0,
         false, DetectionCase::kNo},
        {"undecided, http answers", kSslUndecided, ResponderMode::VersionReply, ResponderMode::VersionReply, 1,
         "http://", 1, true, DetectionCase::kEither},
        {"undecided, only https answers", kSslUndecided, ResponderMode::HttpError, ResponderMode::VersionReply, 1,
         "https://", 1, true, DetectionCase::kYes},
        {"undecided, http closes, https answers", kSslUndecided, ResponderMode::CloseAtOnce,
         ResponderMode::VersionReply, 1, "https://", 1, true, DetectionCase::kYes},
        {"undecided, neither answers", kSslUndecided, ResponderMode::CloseAtOnce, ResponderMode::HttpError, 1,
         "NoConnectivity", 1, true, DetectionCase::kYes},
        {"undecided, another protocol probes the bare host", kSslUndecided, ResponderMode::HttpError,
         ResponderMode::VersionReply, 4, "https://", 1, true, DetectionCase::kYes},
    };
    const std::wstring expectedOid = extension->GetSslSysObjectId(L"Kelvo");
    for (const DetectionCase& c : cases) {
        LoopbackResponder http(kDeviceA, c.http);
        LoopbackResponder https(kDeviceA, c.https);
        ASSERT_TRUE(http.ok() && https.ok());
        DeviceClientInterface::SetSchemePorts(http.Port(), https.Port());
        std::wstring seenAddress, seenOid;
        CSNMPManager::SetSslResponder([&](const std::wstring& address, const std::wstring& oid) {
            seenAddress = address;
            seenOid = oid;
            return c.ssl;
        });
        DeviceClientInterface::ClearRecordedCalls();
        Device& device = MakeClient(kDeviceA);
        device.isHttps = 1;
        device.scanProtocol = static_cast<ScanInterface>(c.scanProtocol);

        const bool usable = extension->UpdateDeviceHTTPorHTTPSProtocol(device);
        EXPECT_EQ(c.scheme, device.urlScheme) << c.what;
        EXPECT_EQ(c.isHttps, device.isHttps) << c.what;
        EXPECT_EQ(std::string(c.scheme) != "NoConnectivity", usable) << c.what;
        EXPECT_EQ(L"127.0.0.30", seenAddress) << c.what;
        EXPECT_EQ(expectedOid, seenOid) << c.what;

        const std::string path = c.scanProtocol == 1 ? kScanService : "";
        std::vector<std::string> expectedUrls;
        if (c.probedHttp) expectedUrls.push_back(std::string("http://127.0.0.30") + path);
        std::vector<std::string> probed = ProbedUrls();
        const std::string httpsUrl = std::string("https://127.0.0.30") + path;
        if (c.probedHttps == DetectionCase::kYes) expectedUrls.push_back(httpsUrl);
        if (c.probedHttps == DetectionCase::kEither)
            probed.erase(std::remove(probed.begin(), probed.end(), httpsUrl), probed.end());
        std::sort(probed.begin(), probed.end());
        std::sort(expectedUrls.begin(), expectedUrls.end());
        EXPECT_EQ(expectedUrls, probed) << c.what;
        EXPECT_EQ(c.probedHttp ? 1u : 0u, http.Requests().size() + (c.http == ResponderMode::CloseAtOnce ? 1 : 0))
            << c.what;
        if (c.probedHttp && c.http != ResponderMode::CloseAtOnce)
            EXPECT_EQ(path.empty() ? "/" : path, http.Targets()[0]) << c.what;
        if (c.probedHttps != DetectionCase::kEither)
            EXPECT_EQ(c.probedHttps == DetectionCase::kYes ? 1u : 0u, https.Requests().size()) << c.what;
    }
}

TEST_F(ProtocolDetectionTest, IPv6DeviceIsProbedInBrackets) {
    LoopbackResponder http("::1", ResponderMode::HttpError);
    LoopbackResponder https("::1", ResponderMode::VersionReply);
    if (!http.ok() || !https.ok()) GTEST_SKIP() << "no IPv6 loopback here";
    DeviceClientInterface::SetSchemePorts(http.Port(), https.Port());
    Device& device = MakeClient("::1", IPV_6);
    EXPECT_TRUE(extension->UpdateDeviceHTTPorHTTPSProtocol(device));
    EXPECT_EQ("https://", device.urlScheme);
    std::vector<std::string> probed = ProbedUrls();
    std::sort(probed.begin(), probed.end());  // asked at the same time
    EXPECT_EQ(
        (std::vector<std::string>{"http://[::1]/webservices/ScanService/2", "https://[::1]/webservices/ScanService/2"}),
        probed);
}

// A window of this thread that notes the cursor whenever another thread asks it.
struct ProbeWatcher {
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_APP) {
            s_busyWhenAsked = GetCursor() == LoadCursorW(nullptr, IDC_WAIT);
            return 1;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    ProbeWatcher() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &Proc;
        windowClass.lpszClassName = L"KelvoProbeWatcher";
        RegisterClassW(&windowClass);
        window =
            CreateWindowExW(0, L"KelvoProbeWatcher", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }
    ~ProbeWatcher() { DestroyWindow(window); }
    static DWORD WINAPI Ask(LPVOID self) {
        auto* watcher = static_cast<ProbeWatcher*>(self);
        Sleep(300);
        DWORD_PTR result = 0;
        const ULONGLONG start = GetTickCount64();
        watcher->answered = SendMessageTimeoutW(watcher->window, WM_APP, 0, 0, SMTO_NORMAL, 10000, &result) && result;
        watcher->answerMs = GetTickCount64() - start;
        return 0;
    }
    HWND window = nullptr;
    bool answered = false;
    ULONGLONG answerMs = 0;
    static bool s_busyWhenAsked;
};
bool ProbeWatcher::s_busyWhenAsked = false;

TEST_F(ProtocolDetectionTest, SilentDeviceCostsABoundedTimeAndTheWindowAnswers) {
    LoopbackResponder http(kDeviceB, ResponderMode::Silent);
    LoopbackResponder https(kDeviceB, ResponderMode::Silent);
    DeviceClientInterface::SetSchemePorts(http.Port(), https.Port());
    Device& device = MakeClient(kDeviceB);
    ProbeWatcher watcher;
    const HCURSOR before = SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    HANDLE asker = CreateThread(nullptr, 0, &ProbeWatcher::Ask, &watcher, 0, nullptr);
    const ULONGLONG start = GetTickCount64();
    EXPECT_FALSE(extension->UpdateDeviceHTTPorHTTPSProtocol(device));
    const ULONGLONG took = GetTickCount64() - start;
    WaitForSingleObject(asker, 15000);
    CloseHandle(asker);
    printf("[ INFO     ] a silent device held the detection for %llu ms\n", took);
    EXPECT_EQ("NoConnectivity", device.urlScheme);
    EXPECT_LT(took, kVersionQueryBudgetMs + 800) << "the two probes at the same time: one probe's bound";
    EXPECT_TRUE(watcher.answered);
    EXPECT_LT(watcher.answerMs, 500u) << "answered while the probes ran";
    EXPECT_TRUE(ProbeWatcher::s_busyWhenAsked) << "the busy cursor shows meanwhile";
    EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), GetCursor()) << "and goes again";
    SetCursor(before);
}

TEST_F(ProtocolDetectionTest, NothingIsDecidedWithoutTheServiceObjectsOrForUsb) {
    // Both cases start from a device with no scheme, so an empty urlScheme afterwards means that
    // detection wrote nothing.
    Device& device = MakeClient(kDeviceA);
    device.isUsb = 1;
    EXPECT_TRUE(extension->UpdateDeviceHTTPorHTTPSProtocol(device)) << "USB needs no scheme";
    EXPECT_EQ("", device.urlScheme);
    // Without the manager the network device is refused outright; it is not taken as undecided,
    // since no URL is probed.
    extension->m_snmpManager.reset();
    device.isUsb = 0;
    EXPECT_FALSE(extension->UpdateDeviceHTTPorHTTPSProtocol(device));
    EXPECT_EQ("", device.urlScheme);
    EXPECT_TRUE(ProbedUrls().empty());
}

// One row of the address table. The field built is the expected return value and also the expected
// urlPrefixed; baseUrl is what address must hold afterwards, which is the untouched host where
// nothing is built.
struct BaseUrlCase {
    const char* what;
    const char* address;
    IPVersion version;
    const char* scheme;
    uint8_t isUsb;
    bool built;
    const char* baseUrl;
};

TEST_F(ProtocolDetectionTest, BaseUrlJoinsSchemeAndHostOnce) {
    LogWatch log;
    // In a URL a percent sign is itself written %25, so the zone in "fe80::1%2" becomes "%252".
    // The USB row counts as built with an empty base, which leaves its service paths as they were.
    const BaseUrlCase cases[] = {
        {"IPv4", "127.0.0.30", IPV_4, "http://", 0, true, "http://127.0.0.30"},
        {"IPv6 in brackets", "::1", IPV_6, "https://", 0, true, "https://[::1]"},
        {"IPv6 zone as %25", "fe80::1%2", IPV_6, "https://", 0, true, "https://[fe80::1%252]"},
        {"IPv6 already bracketed", "[::1]", IPV_6, "http://", 0, true, "http://[::1]"},
        {"IPv6 empty address", "", IPV_6, "http://", 0, true, "http://[]"},
        {"family not detected", "127.0.0.30", IPV_NOT_DETECTED, "http://", 0, true, "http://"},
        {"no connectivity", "127.0.0.30", IPV_4, "NoConnectivity", 0, false, "127.0.0.30"},
        {"no scheme yet", "127.0.0.30", IPV_4, "", 0, false, "127.0.0.30"},
        {"USB", "", IPV_4, "", 1, true, ""},
    };
    for (const BaseUrlCase& c : cases) {
        Device device;
        device.address = c.address;
        device.ipVersion = c.version;
        device.urlScheme = c.scheme;
        device.isUsb = c.isUsb;
        // New for each row, because urlPrefixed and the prefixed paths remain in the config after
        // a build.
        DeviceBaseConfig config;
        config.servicePath1 = "/webservices/ScanService/1";
        config.servicePath2 = "/webservices/ScanService/2";
        config.scanServicePath = kScanService;
        EXPECT_EQ(c.built, extension->BuildDeviceBaseUrl(device, config)) << c.what;
        EXPECT_EQ(c.baseUrl, device.address) << c.what;
        // A refused build must leave the service paths without a prefix, so the comparison then
        // uses the bare path.
        const std::string prefix = c.built ? c.baseUrl : "";
        EXPECT_EQ(prefix + "/webservices/ScanService/1", config.servicePath1) << c.what;
        EXPECT_EQ(prefix + kScanService, config.scanServicePath) << c.what;
        EXPECT_EQ(c.built ? 1 : 0, config.urlPrefixed) << c.what;

        // A second build keeps the same base address and prefixes nothing more.
        EXPECT_EQ(c.built, extension->BuildDeviceBaseUrl(device, config)) << c.what;
        EXPECT_EQ(c.baseUrl, device.address) << c.what << " (second build)";
        EXPECT_EQ(prefix + kScanService, config.scanServicePath) << c.what << " (second build)";
    }
    // The log watch was opened before the loop, so the line may come from either build of the
    // "NoConnectivity" row.
    EXPECT_NE(std::string::npos, log.Lines().find("No base address for a device without connectivity: NoConnectivity"));
}

TEST_F(ProtocolDetectionTest, SchemeChangedAfterABuildRebuildsFromTheHost) {
    Device device;
    device.address = "127.0.0.30";
    device.urlScheme = "http://";
    DeviceBaseConfig config;
    extension->BuildDeviceBaseUrl(device, config);
    device.urlScheme = "https://";
    extension->BuildDeviceBaseUrl(device, config);
    EXPECT_EQ("https://127.0.0.30", device.address);
}

TEST_F(ProtocolDetectionTest, UserIsToldWhenNoProtocolAnswers) {
    if (!g_hLanguageModule) g_hLanguageModule = LoadLibraryW(L"qrlscn_QRL_ENU.dll");
    ASSERT_NE(nullptr, g_hLanguageModule);
    wchar_t caption[MAX_PATH] = {};
    wchar_t text[MAX_PATH] = {};
    // Expected texts come from the language module itself, so the test does not depend on their
    // wording.
    LoadStringW(g_hLanguageModule, kStrMessageCaption, caption, MAX_PATH);
    LoadStringW(g_hLanguageModule, kStrNoProtocolText, text, MAX_PATH);
    // Must exist before the message is shown, since that call returns only once the box is closed.
    // It finds the box by its caption and answers OK.
    MessageBoxAnswerer answerer(caption, IDOK);
    extension->ShowNoConnectivityMessage(nullptr);
    // An assertion that stops the test, because the next line reads the first answered text.
    ASSERT_EQ(1, answerer.AnsweredCount());
    EXPECT_EQ(text, answerer.AnsweredTexts()[0]);
}

TEST_F(ProtocolDetectionTest, ExtensionOwnsTheDeviceOfTheClient) {
    // Made on the heap so that it can be deleted while the client lives. A client that still
    // pointed to the caller's record would then read freed memory.
    Device* caller = new Device();
    caller->address = kDeviceA;
    DeviceClientInterface* client = extension->CreateDeviceClient(*caller);
    delete caller;  // the dialog's own record may go
    ASSERT_NE(nullptr, client);
    EXPECT_EQ(extension->m_currentDevice.get(), client->GetDevice());
    EXPECT_EQ(kDeviceA, client->GetDevice()->address);
    EXPECT_EQ(client, extension->m_deviceClient.get());

    Device other;
    other.address = kDeviceB;
    // The second client takes the place of the first, and the current device changes with it. The
    // first pointer is not used after this.
    DeviceClientInterface* second = extension->CreateDeviceClient(other);
    EXPECT_EQ(extension->m_currentDevice.get(), second->GetDevice());
    EXPECT_EQ(kDeviceB, second->GetDevice()->address);
}

}  // namespace
