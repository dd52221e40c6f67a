// Tests of ScanBridgeConnection under Wine against the real bridge host and
// simulated devices of the native tree, started by run-with-bridge.sh.
#include <winsock2.h>

#include "ScanBridgeConnection.h"

#include "BridgeText.h"
#include "DeviceClientInterface.h"
#include "ScratchFolder.h"
#include "TestWatchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace {

// Whole jobs of three small pages on loopback end far sooner; a hang ends
// the test program with a word on which test hung.
constexpr DWORD kJobEndWaitMs = 30000;
// Runs whole scan jobs through ScanBridgeConnection and checks which notifications reach the
// caller, in which order and on which thread. The environment variables set by the starting script
// name the bridges' ports, the devices and the test data. The fixture puts the preset into a
// scratch folder, Configure hands the connection its addresses, and Scan starts a job whose
// notifications a Recorder collects from the other thread. Tests wait for the job's end, or
// destroy the client, before they compare the recorded codes.
constexpr DWORD kWatchdogMs = 90000;
// Size in bytes of each page file the simulated device's job leaves; it has to change together
// with that device's pages.
constexpr DWORD kPageSize = 65536;
const wchar_t* const kPreset = L"BridgeScan.xml";

// An unset variable gives an empty string, as a std::string must not be built from a null pointer.
std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Gives 0 for an unset or non-numeric variable, which SetUp takes as the sign that the script did
// not start the test.
unsigned short PortOf(const char* name) { return static_cast<unsigned short>(std::atoi(Env(name).c_str())); }

// A copy of one notification, taken inside the callback so that the checks do not depend on how
// long the sender keeps its record.
struct Received {
    int code;
    int priority;
    std::string text;
    bool zeroTail;  // every byte behind the text's terminator is zero
    DWORD thread;
};

// The host's notification function, as the scan session has one.
class Recorder {
public:
    // Both events are manual-reset: once set they stay set, so a wait that begins after the
    // notification still succeeds.
    Recorder()
        : m_firstPage(CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_done(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
    }
    ~Recorder()
    {
        CloseHandle(m_firstPage);
        CloseHandle(m_done);
    }
    // The context is this object's own address, so a Recorder must stay alive and in place for as
    // long as a job can still notify it.
    QRL_FP_CALLBACK callback{&Recorder::OnNotification, this};

    std::vector<int> Codes()
    {
        std::vector<int> codes;
        for (const Received& r : All())
            codes.push_back(r.code);
        return codes;
    }
    // Returns a copy made under the lock, so callers can walk it while the delivering thread goes
    // on adding.
    std::vector<Received> All()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }
    bool WaitForFirstPage() { return WaitForSingleObject(m_firstPage, kJobEndWaitMs) == WAIT_OBJECT_0; }
    bool WaitForTransferDone() { return WaitForSingleObject(m_done, kJobEndWaitMs) == WAIT_OBJECT_0; }
    // Written under the lock but read without it, so read it after the job has ended.
    std::chrono::steady_clock::time_point lastAt;

private:
    static int OnNotification(ScanNotification* notification, void* context)
    {
        auto* self = static_cast<Recorder*>(context);
        Received r{notification->type, notification->priority, notification->text, true, GetCurrentThreadId()};
        // Starts at the terminator itself and runs to the end of the array, so leftovers of an
        // earlier, longer text behind a short one would show.
        for (size_t i = r.text.size(); i < sizeof notification->text; ++i)
            r.zeroTail = r.zeroTail && notification->text[i] == 0;
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_received.push_back(r);
        self->lastAt = std::chrono::steady_clock::now();
        // The events are set after the entry is stored, so a thread woken by one finds that
        // notification in the list.
        if (r.code == QRL_NOTIFY_IMAGEREADY)
            SetEvent(self->m_firstPage);
        if (r.code == QRL_NOTIFY_XFERDONE)
            SetEvent(self->m_done);
        return 0;
    }

    std::mutex m_mutex;
    std::vector<Received> m_received;
    HANDLE m_firstPage;
    HANDLE m_done;
};

class ScanBridgeConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Port 0 means the variable is missing. A skip in SetUp also keeps the test's body from
        // running, so no test tries to connect to port 0.
        if (PortOf("KELVO_BRIDGE_PORT") == 0)
            GTEST_SKIP() << "run through run-with-bridge.sh (ctest does): it starts the native bridge and devices";
        PlacePreset(m_settings.Path());
    }

    // The scan folder is the device working folder: the client reads the
    // preset's ticket there and writes the pages into it.
    void PlacePreset(const std::wstring& folder)
    {
        std::wstring testdata;
        ASSERT_TRUE(scanbridge::ToWindowsPath(Env("KELVO_BRIDGE_TESTDATA") + "/BridgeScan.xml", testdata));
        // The result is not checked because the folder may already exist, as the scratch folder
        // does; if it could not be made, the copy below fails the test.
        CreateDirectoryW(folder.c_str(), nullptr);
        // TRUE makes the copy fail when the preset is already there, so each folder can be
        // prepared once.
        ASSERT_TRUE(CopyFileW(testdata.c_str(), (folder + L"\\" + kPreset).c_str(), TRUE));
    }

    // The device client interface's calls before a scan, for `device`.
    void Configure(ScanBridgeConnection& bridge, const std::string& device)
    {
        bridge.InitExceptionStrings(GetModuleHandleW(nullptr));
        bridge.SetScanConfig(device, device + "/webservices/ScanService/2", m_settings.Path());
    }

    KelvoScanUIData Settings()
    {
        KelvoScanUIData settings;
        settings.presetName = kPreset;
        settings.modelName = "Kelvo MF 4500";
        settings.clientOption = 2;
        return settings;
    }

    ScratchFolder m_settings;
};

std::string ExpectedPagePath(const std::wstring& folder, int page)
{
    std::string path;
    scanbridge::WideToAnsi(folder + L"\\page-" + std::to_wstring(page) + L".jpg", path);
    return path;
}

TEST_F(ScanBridgeConnectionTest, ThreePagesArriveAsTheScanClientSendsThem)
{
    // The two job waits take at most 30 s each, 60 s together, so a late job fails at its own
    // assertion before the 90 s watchdog steps in.
    TestWatchdog watchdog(kWatchdogMs, "three pages through the bridge");
    ScanBridgeConnection bridge(PortOf("KELVO_BRIDGE_PORT"));
    ASSERT_TRUE(bridge.Connected());
    std::string device = Env("KELVO_BRIDGE_DEVICE");
    Configure(bridge, device);
    std::string versionUrl = device + "/webservices/ScanService/2";
    EXPECT_EQ(bridge.ScanInterfaceVersion(versionUrl, 0, 0), 0);

    std::wstring folder = m_settings.Path();
    Recorder recorder;
    KelvoScanUIData settings = Settings();
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(bridge.Scan(settings, &recorder.callback, folder), 0);
    auto returned = std::chrono::steady_clock::now();
    // Scan returns while the job is still running, so the record is complete only after this wait.
    ASSERT_TRUE(bridge.WaitForJobEnd(kJobEndWaitMs));

    std::vector<Received> received = recorder.All();
    // This must be an ASSERT: the loop below indexes the list by page number. Entry 0 is 1004, so
    // pages 1 to 3 are entries 1 to 3.
    ASSERT_EQ(recorder.Codes(), (std::vector<int>{1004, 1005, 1005, 1005, 1006}));
    for (int page = 1; page <= 3; ++page) {
        const Received& r = received[static_cast<size_t>(page)];
        // The folder has gone to a Linux name and back on its way here, so its case may differ
        // from the one the test passed in.
        EXPECT_EQ(CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, r.text.c_str(), -1,
                                 ExpectedPagePath(folder, page).c_str(), -1),
                  CSTR_EQUAL)
            << r.text;
        WIN32_FILE_ATTRIBUTE_DATA file;
        // Uses the notified text itself as the file name, which proves that a receiver with ANSI
        // calls can open the page.
        ASSERT_TRUE(GetFileAttributesExA(r.text.c_str(), GetFileExInfoStandard, &file)) << r.text;
        EXPECT_EQ(file.nFileSizeLow, kPageSize);
    }
    for (const Received& r : received) {
        EXPECT_EQ(r.priority, QRL_NOTIF_PRIORITY_STANDARD);
        EXPECT_TRUE(r.zeroTail) << r.code;
        EXPECT_NE(r.thread, GetCurrentThreadId()) << "delivered on the receiver thread";
        // One thread delivers the whole job, so the receiver gets its notifications one after the
        // other.
        EXPECT_EQ(r.thread, received[0].thread);
        // Holds in both directions: a page always brings its path, and the other notifications
        // have an empty text.
        EXPECT_EQ(r.code == QRL_NOTIFY_IMAGEREADY, !r.text.empty());
    }
    using ms = std::chrono::duration<double, std::milli>;
    std::printf("3 pages of %lu bytes through the bridge: Scan returned after %.1f ms, 1006 after %.1f ms\n",
                kPageSize, ms(returned - start).count(), ms(recorder.lastAt - start).count());

    // The connection takes the next job.
    Recorder again;
    ASSERT_EQ(bridge.Scan(settings, &again.callback, folder), 0);
    ASSERT_TRUE(bridge.WaitForJobEnd(kJobEndWaitMs));
    EXPECT_EQ(again.Codes(), (std::vector<int>{1004, 1005, 1005, 1005, 1006}));
}

TEST_F(ScanBridgeConnectionTest, BridgeKilledMidJobEndsTheJobWithAConnectionFailure)
{
    TestWatchdog watchdog(kWatchdogMs, "bridge killed mid-job");
    // This test has a bridge of its own on the victim port, because killing the shared one would
    // fail the tests that follow.
    ScanBridgeConnection bridge(PortOf("KELVO_BRIDGE_VICTIM_PORT"));
    ASSERT_TRUE(bridge.Connected());
    Configure(bridge, Env("KELVO_BRIDGE_STALLING_DEVICE"));
    Recorder recorder;
    KelvoScanUIData settings = Settings();
    ASSERT_EQ(bridge.Scan(settings, &recorder.callback, m_settings.Path()), 0);
    // Killing the bridge before the first page arrived would leave out the 1005 expected below.
    ASSERT_TRUE(recorder.WaitForFirstPage());

    std::wstring killRequest;
    ASSERT_TRUE(scanbridge::ToWindowsPath(Env("KELVO_BRIDGE_KILL_REQUEST"), killRequest));
    // The new file itself is the request, so it stays empty. CREATE_NEW fails on one left over
    // from an earlier run, which would have ended the bridge too early.
    HANDLE file = CreateFileW(killRequest.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);

    ASSERT_TRUE(bridge.WaitForJobEnd(kJobEndWaitMs));
    // 1011 takes the place of the remaining pages and of 1006; the receiver learns of the loss
    // through the same callback.
    EXPECT_EQ(recorder.Codes(), (std::vector<int>{1004, 1005, 1011}));
    EXPECT_FALSE(bridge.Connected());

    // Later calls fail as the scan client's do when the device is gone.
    Recorder later;
    EXPECT_EQ(bridge.Scan(settings, &later.callback, m_settings.File(L"job2")), 1);
    // A job that cannot start for want of a connection gives both codes and the result 1, unlike
    // the running job above, which ended with 1011 alone.
    EXPECT_EQ(later.Codes(), (std::vector<int>{1011, 1021}));
    std::string url = Env("KELVO_BRIDGE_STALLING_DEVICE");
    EXPECT_EQ(bridge.ScanInterfaceVersion(url, 0, 0), 1);
}

TEST_F(ScanBridgeConnectionTest, DestroyingTheConnectionMidJobEndsItsThread)
{
    TestWatchdog watchdog(kWatchdogMs, "destroyed mid-job");
    // Declared outside the block so that it outlives the connection, whose thread may notify it
    // until the destructor has returned.
    Recorder recorder;
    {
        ScanBridgeConnection bridge(PortOf("KELVO_BRIDGE_SPARE_PORT"));
        Configure(bridge, Env("KELVO_BRIDGE_STALLING_DEVICE"));
        KelvoScanUIData settings = Settings();
        ASSERT_EQ(bridge.Scan(settings, &recorder.callback, m_settings.Path()), 0);
        ASSERT_TRUE(recorder.WaitForFirstPage());
    }
    EXPECT_EQ(recorder.Codes(), (std::vector<int>{1004, 1005}));  // nothing after the end
}

TEST_F(ScanBridgeConnectionTest, NamesWithoutAFormOnTheOtherSideAreRefused)
{
    TestWatchdog watchdog(kWatchdogMs, "refused names");
    std::string device = Env("KELVO_BRIDGE_DEVICE");
    // Each case spoils one name and leaves the others usable, so a refusal can be put down to that
    // name. An empty folder stands for the test's own.
    struct Case {
        const char* what;
        std::wstring presetName;
        std::wstring folder;
        std::wstring settingsFolder;  // "" = the test's own
    } cases[] = {
        {"job folder on a drive Wine does not map", kPreset, L"Q:\\scans", L""},
        {"preset name that is a path", L"..\\BridgeScan.xml", L"", L""},
        {"settings folder on a drive Wine does not map", kPreset, L"", L"Q:\\settings"},
    };
    for (const Case& c : cases) {
        ScanBridgeConnection bridge(PortOf("KELVO_BRIDGE_PORT"));
        bridge.SetScanConfig(device, device + "/webservices/ScanService/2",
                             c.settingsFolder.empty() ? m_settings.Path() : c.settingsFolder);
        KelvoScanUIData settings = Settings();
        settings.presetName = c.presetName;
        Recorder recorder;
        EXPECT_EQ(bridge.Scan(settings, &recorder.callback, c.folder.empty() ? m_settings.Path() : c.folder), 1)
            << c.what;
        // 1021 comes without 1011 here: the names were refused while the connection itself stayed
        // good, as the last check of the loop confirms.
        EXPECT_EQ(recorder.Codes(), (std::vector<int>{1021})) << c.what;
        // The refusal is delivered on the calling thread. The test for empty guards the index,
        // since a failed EXPECT above does not stop the loop.
        EXPECT_TRUE(recorder.All().empty() || recorder.All()[0].thread == GetCurrentThreadId()) << c.what;
        EXPECT_TRUE(bridge.Connected()) << c.what;
    }
}

TEST_F(ScanBridgeConnectionTest, PageWithoutAnAnsiNameEndsTheJobInsteadOfArrivingMangled)
{
    TestWatchdog watchdog(kWatchdogMs, "page without an ANSI name");
    if (GetACP() == CP_UTF8)
        GTEST_SKIP() << "the ANSI code page is UTF-8: every page has an ANSI name";
    ScanBridgeConnection bridge(PortOf("KELVO_BRIDGE_PORT"));
    std::string device = Env("KELVO_BRIDGE_DEVICE");
    Configure(bridge, device);
    Recorder recorder;
    KelvoScanUIData settings = Settings();
    std::wstring folder = m_settings.File(L"\u65e5\u672c");  // Linux takes it, code page 1252 does not
    // The job folder is not the settings folder here, and the client looks for the preset in the
    // job folder, so it needs a copy of its own.
    PlacePreset(folder);
    ASSERT_EQ(bridge.Scan(settings, &recorder.callback, folder), 0);
    ASSERT_TRUE(bridge.WaitForJobEnd(kJobEndWaitMs));
    // The job starts, then ends at its first page: no 1005 with a damaged path, and no 1006.
    EXPECT_EQ(recorder.Codes(), (std::vector<int>{1004, 1011}));
    EXPECT_NE(GetFileAttributesW((folder + L"\\page-1.jpg").c_str()), INVALID_FILE_ATTRIBUTES)
        << "the client wrote the page; only its name could not be told";
    // The connection goes on.
    std::string url = device + "/webservices/ScanService/2";
    EXPECT_EQ(bridge.ScanInterfaceVersion(url, 0, 0), 0);
}

// The device client interface's stand-in, told of the bridge by its setting,
// hands the dialog's calls over: the real client answers and scans.
TEST_F(ScanBridgeConnectionTest, DeviceClientInterfaceHandsItsCallsToTheNamedBridge)
{
    TestWatchdog watchdog(kWatchdogMs, "device client interface over the bridge");
    const std::wstring setting = L"127.0.0.1:" + std::to_wstring(PortOf("KELVO_BRIDGE_PORT"));
    SetEnvironmentVariableW(kScanBridgeVariable, setting.c_str());
    Recorder recorder;
    {
        Device record;
        DeviceClientInterface client(&record);
        // The variable is needed only while the client is constructed. Clearing it at once keeps
        // clients made later in this process from using the bridge.
        SetEnvironmentVariableW(kScanBridgeVariable, nullptr);
        ASSERT_TRUE(client.UsesScanBridge());
        std::string device = Env("KELVO_BRIDGE_DEVICE");
        client.InitExceptionStrings(GetModuleHandleW(nullptr));
        client.SetScanConfig(device, device + "/webservices/ScanService/2", m_settings.Path());
        std::string versionUrl = device + "/webservices/ScanService/2";
        EXPECT_EQ(client.ScanInterfaceVersion(versionUrl, 0, 0), 0);
        // Nothing is expected to listen on port 1, so this failure shows that the result comes
        // from the device asked and is not a fixed 0.
        std::string nobody = "http://127.0.0.1:1/webservices/ScanService/2";
        EXPECT_NE(client.ScanInterfaceVersion(nobody, 0, 0), 0);
        KelvoScanUIData settings = Settings();
        ASSERT_EQ(client.Scan(settings, &recorder.callback, m_settings.Path()), 0);
        EXPECT_TRUE(recorder.WaitForTransferDone());
    }
    // Read after the block has destroyed the client, so a stray notification sent during
    // destruction would be noticed as well.
    EXPECT_EQ(recorder.Codes(), (std::vector<int>{1004, 1005, 1005, 1005, 1006}));
}

TEST(ScanBridgeConnectionAlone, NoBridgeMeansTheScanCannotStart)
{
    // A port nothing listens on: taken from the system, then given back.
    WSADATA data;
    // The probe socket needs Winsock started here, because the connection that would start it does
    // not exist yet.
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    // The address still has port 0, which lets the system pick a free one; getsockname then reads
    // the port it chose.
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    closesocket(probe);
    WSACleanup();

    ScanBridgeConnection bridge(ntohs(address.sin_port));
    EXPECT_FALSE(bridge.Connected());
    Recorder recorder;
    KelvoScanUIData settings;
    settings.presetName = kPreset;
    EXPECT_EQ(bridge.Scan(settings, &recorder.callback, L"C:\\scans"), 1);
    EXPECT_EQ(recorder.Codes(), (std::vector<int>{1011, 1021}));
    std::string url = "http://127.0.0.1";
    EXPECT_EQ(bridge.ScanInterfaceVersion(url, 0, 0), 1);
    // No job was started, so even a wait of 0 ms has to report the end.
    EXPECT_TRUE(bridge.WaitForJobEnd(0));
}

}  // namespace
