// Test support for the scan client: folders, recorders and scripts.
#include "ClientTestSupport.h"

#include "AppDataFolder.h"
#include "KelvoLogger.h"
#include "TextConversion.h"
#include "Modules.h"
#include "SNMPManager.h"
#include "Threads.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <sstream>

namespace clienttest {
namespace {

// Generous: a job here takes milliseconds, plus the device's scripted waits.
constexpr DWORD kJobEndTimeoutMs = 60000;

}  // namespace

// Builds the surroundings a scan job needs inside a test process and records what the job does to
// them. The box and alert scripts install process-wide hooks that hold their own address and clear
// them on destruction, so two of a kind must not overlap; a mutex guards their data against calls
// from other threads. A job is set up by JobSetup, configured, then run by RunJob, which waits for
// started threads before results are read. The log is opened during static initialisation, and
// LogCapture notes its length to see only later messages.
TempFolder::TempFolder(const std::string& name) {
    // The process id keeps test programs running at the same time apart. Within one process, two
    // live folders need different names, or the second would empty the first.
    m_path = fs::temp_directory_path() / ("kelvo-client-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(m_path);
    fs::create_directories(m_path);
}

TempFolder::~TempFolder() {
    // The overload with an error code is used because a destructor must not throw; a folder that
    // cannot be removed is left behind.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

BoxScript::BoxScript() {
    platform::SetMessageBoxPrompt([this](const platform::MessageBoxRequest& box) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_shown.push_back(box);
        // Answers are used up in order, one for each box. With one answer given, the first box
        // takes it and the second falls back to its default button.
        if (m_answers.empty()) return platform::DefaultButton(box.style);
        int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    });
}

BoxScript::~BoxScript() { platform::SetMessageBoxPrompt(nullptr); }

void BoxScript::Answer(std::vector<int> answers) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A new script replaces the answers not yet used; it does not queue behind them.
    m_answers.assign(answers.begin(), answers.end());
}

std::vector<platform::MessageBoxRequest> BoxScript::shown() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The copy is made under the lock, so the caller can walk through it while further boxes are
    // recorded.
    return m_shown;
}

AlertScript::AlertScript() {
    CSNMPManager::SetErrorInfoResponder([this](const std::wstring& host, AlertStatusList& alerts) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The host is recorded and the alerts are filled in even when the script answers false,
        // which is also the answer before Answer is called.
        m_hosts.push_back(host);
        alerts = m_alerts;
        return m_readable;
    });
}

AlertScript::~AlertScript() { CSNMPManager::SetErrorInfoResponder(nullptr); }

void AlertScript::Answer(bool readable, AlertStatusList alerts) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_readable = readable;
    m_alerts = std::move(alerts);
}

std::vector<std::wstring> AlertScript::hostsAsked() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hosts;
}

TwainDataSource::TwainDataSource() : m_module(platform::LoadLibrary(KELVO_TWDS_MODULE)) {
    // A constructor cannot use the ASSERT macros, so a failed load is recorded and the test goes
    // on.
    EXPECT_NE(m_module, nullptr);
}

TwainDataSource::~TwainDataSource() { platform::FreeLibrary(m_module); }

fs::path TwainDataSource::folder() const { return fs::path(KELVO_TWDS_MODULE).parent_path(); }

JobSetup::JobSetup(const std::string& name) : root(name) {
    appData = root.path() / "ProgramData";
    jobFolder = root.path() / "device";
    fs::create_directories(jobFolder);
    fs::copy_file(fs::path(KELVO_CLIENT_TESTDATA) / "ColorA4.xml", jobFolder / "ColorA4.xml");
    // This root is process-wide and replaces the one of an earlier test. The folder itself is not
    // created here; only the job folder is.
    platform::SetCommonAppDataFolder(appData.string());
    settings.presetName = L"ColorA4.xml";
    settings.modelName = "Kelvo Aurivo 7125 MFP";  // a SKYLARK model
}

void JobSetup::Configure(CScanSoapClient& client, const std::string& baseUrl, const std::string& endpoint,
                         int usingOwnUI, bool withDictionary) {
    client.SetUsingKelvoUI(usingOwnUI);
    if (withDictionary) client.InitExceptionStrings(LanguageModule());
    client.InitScanConfigInfo(baseUrl, endpoint, settingsFolder);
}

void JobSetup::Configure(CScanSoapClient& client, const simdevice::SimulatedDevice& device, int usingOwnUI,
                         bool withDictionary) {
    Configure(client, device.baseUrl(), device.endpoint(), usingOwnUI, withDictionary);
}

long JobSetup::RunJob(CScanSoapClient& client, NotificationRecorder& recorder) {
    long result = client.Scan(settings, recorder.callback(), jobFolder.wstring());
    // The job's thread may still use the client, the recorder and the folders, so nothing may be
    // read or destroyed before it ends. The value returned is Scan's own, not the outcome of the
    // thread.
    EXPECT_TRUE(platform::WaitForStartedThreads(kJobEndTimeoutMs)) << "the job's thread did not end";
    return result;
}

DeviceJob::DeviceJob(const std::string& name, int usingOwnUI, bool withDictionary) : JobSetup(name) {
    // The base has made the folders and the members are complete by now, so the device has an
    // address. Destruction runs the other way: recorder, client, device, and the folders last.
    Configure(client, device, usingOwnUI, withDictionary);
}

namespace {

std::string OpenTestLog() {
    // A static initialised by a lambda runs once, however often the function is called, so the log
    // is opened a single time.
    static std::string path = [] {
        // A log folder set from outside is respected, and then it is not removed at exit either.
        if (!std::getenv("KELVO_LOG_DIR")) {
            static fs::path dir = fs::temp_directory_path() / ("kelvo-scan-client-logs-" + std::to_string(::getpid()));
            fs::create_directories(dir);
            ::setenv("KELVO_LOG_DIR", dir.c_str(), 1);
            // The folder variable is static and was complete before this registration, so the
            // handler runs before that variable is destroyed.
            std::atexit([] {
                std::error_code ignored;
                fs::remove_all(dir, ignored);
            });
        }
        CKelvoLogger* logger = CKelvoLogger::GetLogInstance();
        logger->InitFile(L"scan-client-tests-" + std::to_wstring(::getpid()));
        std::string narrow;
        platform::WideToNarrow(logger->LogFilePath(), narrow);
        return narrow;
    }();
    return path;
}

// Every test program of the client logs into its own folder from the start,
// not into the logger's default place.
const std::string kTestLogPath = OpenTestLog();

}  // namespace

// The path is declared before the start offset, so it is ready when the offset is read. The offset
// counts bytes and relies on the log only growing.
LogCapture::LogCapture() : m_path(OpenTestLog()), m_start(ReadFile(m_path).size()) {}

std::string LogCapture::Text() const { return ReadFile(m_path).substr(m_start); }

std::vector<std::string> LogCapture::messages() const {
    std::vector<std::string> result;
    std::istringstream lines(Text());
    std::string line;
    while (std::getline(lines, line)) {
        // The first "] " ends the prefix, so a message may hold one itself: "[12] a] b" gives "a]
        // b". A line without a prefix is kept whole.
        size_t end = line.find("] ");  // "date time [thread] message"
        result.push_back(end == std::string::npos ? line : line.substr(end + 2));
    }
    return result;
}

size_t LogCapture::Count(const std::string& message) const {
    std::string wanted = message;
    // Splitting into lines has already taken the line feed off, so a format text such as "done\n"
    // must lose it too before the two can be equal.
    if (!wanted.empty() && wanted.back() == '\n') wanted.pop_back();
    size_t count = 0;
    for (const std::string& m : messages()) count += m == wanted;
    return count;
}

fs::path FaultLogPath(const fs::path& appData) { return appData / "Kelvo" / "Logs" / "soapfault.txt"; }

// Non-blocking, so that count() returns once the queue is empty and does not wait for the next
// file.
FileCreations::FileCreations(const fs::path& folder) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (m_fd < 0 || ::inotify_add_watch(m_fd, folder.c_str(), IN_CREATE) < 0)
        ADD_FAILURE() << "inotify on " << folder << " failed";
}

FileCreations::~FileCreations() {
    if (m_fd >= 0) ::close(m_fd);
}

size_t FileCreations::count() {
    // The bytes are read in place as inotify_event records, which needs their alignment.
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0) return m_count;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // An overflow means that events were lost. SIZE_MAX then stays for good, as the check
            // in the next branch keeps the increment from wrapping it to 0.
            if (event->mask & IN_Q_OVERFLOW)
                m_count = SIZE_MAX;
            else if ((event->mask & IN_CREATE) && m_count != SIZE_MAX)
                ++m_count;
            // Records vary in size: the name follows the fixed part and takes len bytes. Leaving
            // either out would misread the next record.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

}  // namespace clienttest
