// Whole jobs through CScanSoapClient against simulated devices in processes
// of their own (run-job-flow.sh starts them), the same in both trees: under
// Wine the Windows client scans from the native device on loopback, and its
// message boxes are the system's own, answered as a user answers them.
#include "FolderContents.h"
#include "LanguageTexts.h"
#include "MessageBox.h"
#include "NotificationRecorder.h"
#include "ProxySettings.h"
#include "ScanSoapClient.h"
#include "AppDataFolder.h"
#include "FileSystem.h"
#include "TextConversion.h"
#include "Threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <map>
#include <set>
#include <thread>

#ifdef _WIN32
#include "LoopbackResponder.h"
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include "SilentListener.h"
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using namespace clienttest;
// The pages every device of run-job-flow.sh serves.
constexpr int kPages = 3;
constexpr size_t kPageBytes = 150000;
constexpr DWORD kJobEndTimeoutMs = 60000;
// Dictionary position of the text of a connection lost during a job.
constexpr int kTextConnectionLost = 3;

// Wine 8 shows MB_TOPMOST boxes without WS_EX_TOPMOST; Windows makes them
// topmost. The test says so rather than expect of Wine what it lacks.
bool BoxesCanBeTopmost() {
#ifdef _WIN32
    static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    if (wine) {
        static bool said = false;
        if (!said)
            std::printf("NOTE: under Wine, MB_TOPMOST message boxes are not topmost windows; not checked here\n");
        said = true;
    }
    return !wine;
#else
    return true;
#endif
}

std::string DeviceUrl(const char* variable) {
    const char* value = std::getenv(variable);
    return value ? value : "";
}

// The message boxes of a job, answered in order with the scripted buttons
// (then OK or Retry, the first button), and what each showed.
struct ShownBox {
    std::wstring caption, text;
    unsigned style;
};

#ifdef _WIN32
// A user at the screen: each box of this process is read and its button
// pressed, by messages, as a person would.
class Boxes {
public:
    explicit Boxes(std::vector<int> answers) : m_answers(answers.begin(), answers.end()) {
        m_thread = std::thread([this] {
            while (!m_stop) {
                EnumWindows(&Boxes::Visit, reinterpret_cast<LPARAM>(this));
                Sleep(50);
            }
        });
    }
    ~Boxes() {
        m_stop = true;
        m_thread.join();
    }
    std::vector<ShownBox> shown() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_shown;
    }

private:
    static BOOL CALLBACK Visit(HWND window, LPARAM raw) {
        auto* self = reinterpret_cast<Boxes*>(raw);
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        wchar_t className[16] = L"";
        GetClassNameW(window, className, 16);
        HWND textControl = GetDlgItem(window, 0xFFFF);  // a message box's text
        if (process != GetCurrentProcessId() || !IsWindowVisible(window) || wcscmp(className, L"#32770") != 0 ||
            textControl == nullptr)
            return TRUE;
        std::lock_guard<std::mutex> lock(self->m_mutex);
        for (HWND seen : self->m_answered)
            if (seen == window) return TRUE;
        self->m_answered.push_back(window);
        wchar_t caption[512] = L"", text[1024] = L"";
        GetWindowTextW(window, caption, 512);
        GetWindowTextW(textControl, text, 1024);
        const bool retryCancel = GetDlgItem(window, IDRETRY) != nullptr;
        unsigned style = (retryCancel ? MB_RETRYCANCEL : MB_OK) |
                         ((GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) ? MB_TOPMOST : 0);
        self->m_shown.push_back({caption, text, style});
        int answer = retryCancel ? IDRETRY : IDOK;
        if (!self->m_answers.empty()) {
            answer = self->m_answers.front();
            self->m_answers.pop_front();
        }
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
        return TRUE;
    }

    mutable std::mutex m_mutex;
    std::deque<int> m_answers;
    std::vector<ShownBox> m_shown;
    std::vector<HWND> m_answered;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
#else
class Boxes {
public:
    explicit Boxes(std::vector<int> answers) : m_answers(answers.begin(), answers.end()) {
        platform::SetMessageBoxPrompt([this](const platform::MessageBoxRequest& box) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_shown.push_back({box.caption, box.text, box.style});
            if (m_answers.empty()) return platform::DefaultButton(box.style);
            int answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        });
    }
    ~Boxes() { platform::SetMessageBoxPrompt(nullptr); }
    std::vector<ShownBox> shown() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_shown;
    }

private:
    mutable std::mutex m_mutex;
    std::deque<int> m_answers;
    std::vector<ShownBox> m_shown;
};
#endif

// One job's folders: the job folder (with the preset) inside a root of the
// case's own, which also holds the common application data; the root is in
// the temporary folder unless another parent is given.
struct Folders {
    explicit Folders(const std::string& name, const fs::path& parent = fs::temp_directory_path())
        : root(parent / ("kelvo-job-flow-" + name)), job(root / "device") {
        fs::remove_all(root);
        fs::create_directories(job);
        fs::copy_file(fs::path(KELVO_CLIENT_TESTDATA) / "ColorA4.xml", job / "ColorA4.xml");
        platform::SetCommonAppDataFolder((root / "ProgramData").string());
    }
    ~Folders() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path root, job;
};

struct Case {
    const char* name;
    const char* device;  // environment variable with the device's base URL
    bool https;          // the client is given https URLs to a plain device
    std::vector<int> answers;
    std::vector<int> codes;   // the notifications of the job
    int pagesKept;            // page-1 ... page-N are in the job folder
    long minimumMs;           // the job takes at least this long (its waits)
    int connectionLostBoxes;  // boxes that say the connection was lost
};

std::vector<int> PagesThen(int pages, std::vector<int> before, std::vector<int> after) {
    std::vector<int> codes = std::move(before);
    codes.push_back(kReady);
    codes.insert(codes.end(), pages, kImage);
    codes.insert(codes.end(), after.begin(), after.end());
    return codes;
}

const Case kCases[] = {
    {"inline pages", "KELVO_DEVICE_INLINE", false, {}, PagesThen(kPages, {}, {kDone}), kPages, 0, 0},
    {"MTOM pages", "KELVO_DEVICE_MTOM", false, {}, PagesThen(kPages, {}, {kDone}), kPages, 0, 0},
    {"busy, then the pages",
     "KELVO_DEVICE_BUSY",
     false,
     {IDOK},
     PagesThen(kPages, {kCloseProgress}, {kDone}),
     kPages,
     1000,
     0},
    {"jam, Retry",
     "KELVO_DEVICE_JAM_RETRY",
     false,
     {IDRETRY},
     PagesThen(kPages, {kCloseProgress, kJamRetry}, {kDone}),
     kPages,
     1000,
     0},
    {"jam, Cancel", "KELVO_DEVICE_JAM_CANCEL", false, {IDCANCEL}, {kCloseProgress, kClose}, 0, 0, 0},
    {"NoReadyImages twice", "KELVO_DEVICE_NOREADY", false, {}, PagesThen(kPages, {}, {kDone}), kPages, 2000, 0},
    {"names that try to leave the job folder",
     "KELVO_DEVICE_ESCAPE",
     false,
     {},
     PagesThen(kPages, {}, {kDone}),
     kPages,
     0,
     0},
    {"page 2 cut mid-transfer",
     "KELVO_DEVICE_CUT",
     false,
     {IDOK},
     {kReady, kImage, kCloseProgress, kConnFailure},
     1,
     0,
     1},
    {"https refused, then http", "KELVO_DEVICE_INLINE", true, {}, PagesThen(kPages, {}, {kDone}), kPages, 0, 0},
};

std::string WithScheme(const std::string& url, const std::string& scheme) { return scheme + url.substr(url.find(':')); }

}  // namespace

TEST(JobFlow, EachJobEndsAsTheDeviceLeadsIt) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string base = DeviceUrl(c.device);
        ASSERT_FALSE(base.empty()) << c.device << " is not set: run the test through run-job-flow.sh";
        Folders folders(c.device + std::string(c.https ? "-https" : ""));
        Boxes boxes(c.answers);
        CScanSoapClient client;
        client.SetUsingKelvoUI(1);
        client.InitExceptionStrings(LanguageModule());
        const std::string scheme = c.https ? "https" : "http";
        client.InitScanConfigInfo(WithScheme(base, scheme), WithScheme(base, scheme) + "/webservices/ScanService/2",
                                  L"settings");
        KelvoScanUIData settings;
        settings.presetName = L"ColorA4.xml";
        NotificationRecorder recorder;

        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(client.Scan(settings, recorder.callback(), folders.job.wstring()), 0);
        ASSERT_TRUE(platform::WaitForStartedThreads(kJobEndTimeoutMs)) << "the job's thread did not end";
        const long ms = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());

        EXPECT_EQ(recorder.codes(), c.codes);
        std::vector<std::string> expected{"ColorA4.xml"};
        for (int page = 1; page <= c.pagesKept; ++page) expected.push_back("page-" + std::to_string(page) + ".jpg");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FolderNames(folders.job), expected);
        for (int page = 1; page <= c.pagesKept; ++page)
            EXPECT_EQ(ReadFile(folders.job / ("page-" + std::to_string(page) + ".jpg")).size(), kPageBytes);
        for (int page = 1; page <= kPages; ++page)  // nothing went above the job folder
            EXPECT_FALSE(fs::exists(folders.root / ("page-" + std::to_string(page) + ".jpg")));
        EXPECT_GE(ms, c.minimumMs);
        int lostBoxes = 0;
        for (const ShownBox& box : boxes.shown()) {
            if (BoxesCanBeTopmost()) EXPECT_NE(box.style & MB_TOPMOST, 0u) << "a box under the dialog";
            lostBoxes += box.text == ErrorText(kTextConnectionLost);
        }
        EXPECT_EQ(lostBoxes, c.connectionLostBoxes);
    }
}

// More than one reply may bring ends the job as an interrupted transfer,
// inline and as MTOM, and leaves no part of the page.
TEST(JobFlow, AReplyPastTheBoundEndsTheJobAndLeavesNoFile) {
    for (const char* device : {"KELVO_DEVICE_INLINE", "KELVO_DEVICE_MTOM"}) {
        SCOPED_TRACE(device);
        scanclient::SetMaxReplyBytesForTesting(kPageBytes / 2);
        Folders folders(std::string(device) + "-bound");
        Boxes boxes({IDOK});
        CScanSoapClient client;
        client.InitExceptionStrings(LanguageModule());
        const std::string base = DeviceUrl(device);
        client.InitScanConfigInfo(base, base + "/webservices/ScanService/2", L"settings");
        KelvoScanUIData settings;
        settings.presetName = L"ColorA4.xml";
        NotificationRecorder recorder;

        EXPECT_EQ(client.Scan(settings, recorder.callback(), folders.job.wstring()), 0);
        EXPECT_TRUE(platform::WaitForStartedThreads(kJobEndTimeoutMs));
        scanclient::SetMaxReplyBytesForTesting(0);

        EXPECT_EQ(recorder.codes(), (std::vector<int>{kCloseProgress, kConnFailure}));
        EXPECT_EQ(FolderNames(folders.job), std::vector<std::string>{"ColorA4.xml"});
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, ErrorText(kTextConnectionLost));
    }
}

// A device that accepts and never answers holds the version query only for
// its bounded time-outs.
TEST(JobFlow, ADeviceThatNeverAnswersEndsTheVersionQueryInBoundedTime) {
#ifdef _WIN32
    LoopbackResponder silent("127.0.0.1", ResponderMode::Silent);
    ASSERT_TRUE(silent.ok());
    std::string url = "http://127.0.0.1:" + std::to_string(silent.Port()) + "/webservices/ScanService/2";
#else
    loopback::SilentListener silent;
    std::string url = silent.url("/webservices/ScanService/2");
#endif
    CScanSoapClient client;
    short major = 7, minor = 7;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.GetScanInterfaceVersion(url, major, minor), 1);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 15.0);
    EXPECT_EQ(major, 7);
    EXPECT_EQ(minor, 7);
}

namespace {

// A job of one client into the job folder, run to its end.
struct JobRun {
    long result = -1;
    std::vector<int> codes;
    std::vector<std::wstring> images;  // the 1005 paths, widened
};

JobRun RunJob(CScanSoapClient& client, const Folders& folders, NotificationRecorder& recorder) {
    KelvoScanUIData settings;
    settings.presetName = L"ColorA4.xml";
    JobRun run;
    run.result = client.Scan(settings, recorder.callback(), folders.job.wstring());
    EXPECT_TRUE(platform::WaitForStartedThreads(kJobEndTimeoutMs)) << "the job's thread did not end";
    run.codes = recorder.codes();
    for (const std::string& text : recorder.texts(kImage)) {
        std::wstring wide;
        EXPECT_TRUE(platform::NarrowToWide(text, wide)) << text;
        run.images.push_back(wide);
    }
    return run;
}

void Configure(CScanSoapClient& client, const std::string& base) {
    client.SetUsingKelvoUI(1);
    client.InitExceptionStrings(LanguageModule());
    client.InitScanConfigInfo(base, base + "/webservices/ScanService/2", L"settings");
}

std::wstring NameOf(const std::wstring& path) { return fs::path(path).filename().wstring(); }

std::set<std::wstring> WideFolderNames(const fs::path& folder) {
    std::set<std::wstring> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().wstring());
    return names;
}

}  // namespace

// Names that end a job, that Windows takes as one, or that are cut to a byte:
// every page of two jobs into one folder (as Scan More runs them) gets a file
// of its own, which its 1005 names exactly and nothing later replaces.
TEST(JobFlow, EveryPageOfEveryJobGetsAFileOfItsOwnWhateverItsName) {
    const std::string base = DeviceUrl("KELVO_DEVICE_NAMES");
    ASSERT_FALSE(base.empty()) << "run the test through run-job-flow.sh";
    Folders folders("names");
    Boxes boxes({});
    CScanSoapClient client;
    Configure(client, base);

    std::vector<std::wstring> everyPage;
    std::map<std::wstring, std::string> contents;
    for (int job = 1; job <= 2; ++job) {
        SCOPED_TRACE("job " + std::to_string(job));
        NotificationRecorder recorder;
        JobRun run = RunJob(client, folders, recorder);
        ASSERT_EQ(run.result, 0);
        ASSERT_GE(run.codes.size(), 3u);
        EXPECT_EQ(run.codes.front(), kReady);
        EXPECT_EQ(run.codes.back(), kDone);
        EXPECT_EQ(run.images.size(), run.codes.size() - 2);  // every page announced, no job ended early
        for (const std::wstring& path : run.images) {
            EXPECT_EQ(fs::path(path).parent_path(), folders.job);
            for (wchar_t c : NameOf(path)) EXPECT_FALSE(c < 0x20 || c == 0x7F) << "a control character in a file name";
            contents[path] = ReadFile(path);  // read now: a later page must not change it
            everyPage.push_back(path);
        }
        if (job == 1) {
            const std::vector<std::wstring> expected{L"x.jpg", L"X (2).JPG", L"x (3).jpg", L"x (4).jpg", L"_CON",
                                                     L"_NUL",  L"_COM1",     L"_AUX.jpg",  L"a_b.jpg",   L"page-1.jpg"};
            std::vector<std::wstring> first;
            for (size_t i = 0; i < expected.size() && i < run.images.size(); ++i)
                first.push_back(NameOf(run.images[i]));
            EXPECT_EQ(first, expected);
        } else {
            EXPECT_EQ(NameOf(run.images[0]), L"x (5).jpg");  // the first job's pages stay
        }
    }
    // As many files as pages (and the preset), each the one its 1005 named,
    // each still holding its own page.
    std::set<std::wstring> onDisk = WideFolderNames(folders.job);
    EXPECT_EQ(onDisk.size(), everyPage.size() + 1);
    std::set<std::string> distinctPages;
    for (const std::wstring& path : everyPage) {
        EXPECT_EQ(onDisk.count(NameOf(path)), 1u) << "1005 names a file that is not there";
        EXPECT_EQ(ReadFile(path), contents[path]);
        distinctPages.insert(contents[path]);
    }
    EXPECT_EQ(distinctPages.size(), everyPage.size() / 2);  // the same pages in both jobs, none lost
    EXPECT_TRUE(boxes.shown().empty());
}

// A page that cannot be written: the user is told, with the folder and the
// system's reason; the job ends with 1002, not the connection failure's 1011;
// no part of the page is left.
TEST(JobFlow, APageThatCannotBeSavedIsToldWithTheFolderAndTheReason) {
#ifdef _WIN32
    const unsigned long kFolderGone = ERROR_PATH_NOT_FOUND, kDiskFull = ERROR_DISK_FULL;
#else
    const unsigned long kFolderGone = ENOENT, kDiskFull = ENOSPC;
#endif
    struct Case {
        const char* what;
        const char* device;
        bool smallDisk;  // else the job folder goes after the first page
        unsigned long error;
    } cases[] = {
        {"folder removed, inline", "KELVO_DEVICE_INLINE", false, kFolderGone},
        {"folder removed, MTOM", "KELVO_DEVICE_MTOM", false, kFolderGone},
        {"disk full, inline", "KELVO_DEVICE_INLINE", true, kDiskFull},
        {"disk full, MTOM", "KELVO_DEVICE_MTOM", true, kDiskFull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path parent = fs::temp_directory_path();
        if (c.smallDisk) {
            const char* disk = std::getenv("KELVO_SMALL_DISK");
            if (disk == nullptr || *disk == '\0') {
                std::printf("NOTE: no small disk (run-job-flow.sh mounts one as root): '%s' not checked\n", c.what);
                continue;
            }
#ifdef _WIN32
            std::string windows = std::string("Z:") + disk;
            std::replace(windows.begin(), windows.end(), '/', '\\');
            parent = windows;
#else
            parent = disk;
#endif
        }
        Folders folders(std::string("unsaved-") + (c.smallDisk ? "disk" : "gone"), parent);
        Boxes boxes({IDOK});
        CScanSoapClient client;
        Configure(client, DeviceUrl(c.device));
        NotificationRecorder recorder;
        if (!c.smallDisk)
            recorder.SetReaction([&](const ScanNotification& n) {
                if (n.type == kImage) {
                    std::error_code ignored;
                    fs::remove_all(folders.job, ignored);
                }
            });

        JobRun run = RunJob(client, folders, recorder);

        EXPECT_EQ(run.result, 0);
        EXPECT_EQ(run.codes, (std::vector<int>{kReady, kImage, kCloseProgress, kClose}));
        ASSERT_EQ(boxes.shown().size(), 1u);
        const std::wstring text = boxes.shown()[0].text;
        EXPECT_EQ(text.rfind(ErrorText(26), 0), 0u) << "the page could not be saved";
        EXPECT_NE(text.find(folders.job.wstring()), std::wstring::npos) << "the folder";
        EXPECT_NE(text.find(platform::SystemErrorText(c.error)), std::wstring::npos) << "the reason";
        EXPECT_EQ(boxes.shown()[0].caption, ErrorText(8));
        if (c.smallDisk)  // the first page whole, nothing of the second
            EXPECT_EQ(FolderNames(folders.job), (std::vector<std::string>{"ColorA4.xml", "page-1.jpg"}));
    }
}

// TLS with the system's trust: a device whose certificate the system trusts
// (Windows' ROOT store of the prefix in the Windows tree, OpenSSL's store
// natively) is scanned from; one that fails verification is refused with
// the reason, and nothing goes over plain http.
TEST(JobFlow, TheSystemsTrustDecidesWhichTlsDeviceIsScanned) {
    struct Case {
        const char* device;
        long result;
        std::vector<int> codes;
        int boxText;  // -1: no box
    } cases[] = {
        {"KELVO_DEVICE_TLS_TRUSTED", 0, PagesThen(kPages, {}, {kDone}), -1},
        {"KELVO_DEVICE_TLS_UNTRUSTED", 1, {kCloseProgress, kConnFailure, kStartFailed}, 31},
        {"KELVO_DEVICE_TLS_EXPIRED", 1, {kCloseProgress, kConnFailure, kStartFailed}, 29},
        {"KELVO_DEVICE_TLS_OTHERNAME", 1, {kCloseProgress, kConnFailure, kStartFailed}, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        const std::string base = DeviceUrl(c.device);
        ASSERT_EQ(base.rfind("https://", 0), 0u) << base;
        Folders folders(c.device);
        Boxes boxes({});
        CScanSoapClient client;
        Configure(client, base);
        NotificationRecorder recorder;

        JobRun run = RunJob(client, folders, recorder);

        EXPECT_EQ(run.result, c.result);
        EXPECT_EQ(run.codes, c.codes);
        if (c.boxText < 0) {
            EXPECT_TRUE(boxes.shown().empty());
        } else {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].text, ErrorText(c.boxText));
        }
    }
}

namespace {

// A loopback port where nothing listens (bound, never listened on), held
// for the test's duration so that no one else takes it.
class RefusingPort {
public:
    RefusingPort() {
#ifdef _WIN32
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
#endif
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~RefusingPort() {
#ifdef _WIN32
        closesocket(m_socket);
        WSACleanup();
#else
        ::close(m_socket);
#endif
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

private:
#ifdef _WIN32
    SOCKET m_socket;
#else
    int m_socket;
#endif
    unsigned m_port = 0;
};

}  // namespace

// Nothing listens: each connect (http, then https) is refused at once, on
// Windows too, where the refusal comes in select's error set; the start is
// not held for the connect time-outs (30 s each).
TEST(JobFlow, ARefusedConnectionEndsTheStartAtOnce) {
    RefusingPort refusing;
    Folders folders("refused");
    Boxes boxes({IDOK});
    CScanSoapClient client;
    Configure(client, refusing.url());
    NotificationRecorder recorder;

    const auto start = std::chrono::steady_clock::now();
    JobRun run = RunJob(client, folders, recorder);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.codes, (std::vector<int>{kCloseProgress, kConnFailure, kStartFailed}));
    EXPECT_LT(seconds, 20.0) << "the start waited for connect time-outs";
    std::printf("a refused job start ended after %.3f s\n", seconds);

    // The version probe, the dialog's first question: refused too (its
    // connect time-out is 3 s).
    std::string url = refusing.url() + "/webservices/ScanService/2";
    short major = 0, minor = 0;
    const auto probeStart = std::chrono::steady_clock::now();
    EXPECT_EQ(client.GetScanInterfaceVersion(url, major, minor), 1);
    std::printf("a refused version query ended after %.3f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - probeStart).count());
}

// The client's own uses of the platform, in both trees: a thread that cannot
// start is the system's error as an HRESULT; the fault log only grows, one
// entry ending in CR LF per failed request; a refused token puts the default
// ticket template in place.
TEST(JobFlow, TheClientsPlatformCallsBehaveAsOnTheirSystem) {
    {
        SCOPED_TRACE("thread start");
        Folders folders("thread");
        CScanSoapClient client;
        Configure(client, DeviceUrl("KELVO_DEVICE_INLINE"));
        NotificationRecorder recorder;
        constexpr DWORD kOutOfMemory = 8;  // ERROR_NOT_ENOUGH_MEMORY
        platform::FailNextThreadStartsForTesting(1, kOutOfMemory);
        KelvoScanUIData settings;
        settings.presetName = L"ColorA4.xml";
        EXPECT_EQ(static_cast<uint32_t>(client.Scan(settings, recorder.callback(), folders.job.wstring())),
                  0x80070008u);
        EXPECT_EQ(recorder.codes(), std::vector<int>{kStartFailed});
    }
    {
        SCOPED_TRACE("fault log");
        RefusingPort refusing;
        Folders folders("faultlog");
        fs::create_directories(folders.root / "ProgramData" / "Kelvo");  // the log's parent
        Boxes boxes({});
        CScanSoapClient client;
        Configure(client, refusing.url());
        const fs::path faultLog = folders.root / "ProgramData" / "Kelvo" / "Logs" / "soapfault.txt";
        NotificationRecorder first, second;
        RunJob(client, folders, first);
        const std::string afterFirst = ReadFile(faultLog);
        RunJob(client, folders, second);
        const std::string afterSecond = ReadFile(faultLog);
        ASSERT_GE(afterFirst.size(), 2u);
        EXPECT_EQ(afterFirst.substr(afterFirst.size() - 2), "\r\n");
        EXPECT_EQ(afterSecond, afterFirst + afterFirst);  // appended; earlier entries stay
    }
    {
        SCOPED_TRACE("default template");
        Folders folders("template");
        // Without the TWAIN data source loaded, the template comes from the
        // program's own folder.
#ifdef _WIN32
        wchar_t program[MAX_PATH] = L"";
        GetModuleFileNameW(nullptr, program, MAX_PATH);
        const fs::path source = fs::path(program).parent_path() / "QRLDefault.xml";
#else
        const fs::path source = fs::read_symlink("/proc/self/exe").parent_path() / "QRLDefault.xml";
#endif
        const bool placed = !fs::exists(source);
        if (placed) fs::copy_file(fs::path(KELVO_CLIENT_TESTDATA) / "QRLDefault.xml", source);
        Boxes boxes({IDOK});
        CScanSoapClient client;
        Configure(client, DeviceUrl("KELVO_DEVICE_TOKEN_REFUSED"));
        NotificationRecorder recorder;
        JobRun run = RunJob(client, folders, recorder);
        const fs::path copy = folders.root / "ProgramData" / "QrlTwain" / "Templates" / "QRLDefault.xml";
        EXPECT_EQ(run.result, 1);
        ASSERT_TRUE(fs::exists(copy));
        EXPECT_EQ(ReadFile(copy), ReadFile(source));
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, ErrorText(1));  // the token refused
        if (placed) fs::remove(source);
    }
}
