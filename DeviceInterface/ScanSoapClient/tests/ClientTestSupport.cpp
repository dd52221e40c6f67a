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

TempFolder::TempFolder(const std::string& name) {
    path_ = fs::temp_directory_path() / ("kelvo-client-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

BoxScript::BoxScript() {
    platform::SetMessageBoxPrompt([this](const platform::MessageBoxRequest& box) {
        std::lock_guard<std::mutex> lock(mutex_);
        shown_.push_back(box);
        if (answers_.empty()) return platform::DefaultButton(box.style);
        int answer = answers_.front();
        answers_.pop_front();
        return answer;
    });
}

BoxScript::~BoxScript() { platform::SetMessageBoxPrompt(nullptr); }

void BoxScript::Answer(std::vector<int> answers) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_.assign(answers.begin(), answers.end());
}

std::vector<platform::MessageBoxRequest> BoxScript::shown() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return shown_;
}

AlertScript::AlertScript() {
    CSNMPManager::SetErrorInfoResponder([this](const std::wstring& host, AlertStatusList& alerts) {
        std::lock_guard<std::mutex> lock(mutex_);
        hosts_.push_back(host);
        alerts = alerts_;
        return readable_;
    });
}

AlertScript::~AlertScript() { CSNMPManager::SetErrorInfoResponder(nullptr); }

void AlertScript::Answer(bool readable, AlertStatusList alerts) {
    std::lock_guard<std::mutex> lock(mutex_);
    readable_ = readable;
    alerts_ = std::move(alerts);
}

std::vector<std::wstring> AlertScript::hostsAsked() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return hosts_;
}

TwainDataSource::TwainDataSource() : module_(platform::LoadLibrary(KELVO_TWDS_MODULE)) { EXPECT_NE(module_, nullptr); }

TwainDataSource::~TwainDataSource() { platform::FreeLibrary(module_); }

fs::path TwainDataSource::folder() const { return fs::path(KELVO_TWDS_MODULE).parent_path(); }

JobSetup::JobSetup(const std::string& name) : root(name) {
    appData = root.path() / "ProgramData";
    jobFolder = root.path() / "device";
    fs::create_directories(jobFolder);
    fs::copy_file(fs::path(KELVO_CLIENT_TESTDATA) / "ColorA4.xml", jobFolder / "ColorA4.xml");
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
    EXPECT_TRUE(platform::WaitForStartedThreads(kJobEndTimeoutMs)) << "the job's thread did not end";
    return result;
}

DeviceJob::DeviceJob(const std::string& name, int usingOwnUI, bool withDictionary) : JobSetup(name) {
    Configure(client, device, usingOwnUI, withDictionary);
}

namespace {

std::string OpenTestLog() {
    static std::string path = [] {
        if (!std::getenv("KELVO_LOG_DIR")) {
            static fs::path dir = fs::temp_directory_path() / ("kelvo-scan-client-logs-" + std::to_string(::getpid()));
            fs::create_directories(dir);
            ::setenv("KELVO_LOG_DIR", dir.c_str(), 1);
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

LogCapture::LogCapture() : path_(OpenTestLog()), start_(ReadFile(path_).size()) {}

std::string LogCapture::Text() const { return ReadFile(path_).substr(start_); }

std::vector<std::string> LogCapture::messages() const {
    std::vector<std::string> result;
    std::istringstream lines(Text());
    std::string line;
    while (std::getline(lines, line)) {
        size_t end = line.find("] ");  // "date time [thread] message"
        result.push_back(end == std::string::npos ? line : line.substr(end + 2));
    }
    return result;
}

size_t LogCapture::Count(const std::string& message) const {
    std::string wanted = message;
    if (!wanted.empty() && wanted.back() == '\n') wanted.pop_back();
    size_t count = 0;
    for (const std::string& m : messages()) count += m == wanted;
    return count;
}

fs::path FaultLogPath(const fs::path& appData) { return appData / "Kelvo" / "Logs" / "soapfault.txt"; }

FileCreations::FileCreations(const fs::path& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ < 0 || ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE) < 0)
        ADD_FAILURE() << "inotify on " << folder << " failed";
}

FileCreations::~FileCreations() {
    if (fd_ >= 0) ::close(fd_);
}

size_t FileCreations::count() {
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) return count_;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->mask & IN_Q_OVERFLOW)
                count_ = SIZE_MAX;
            else if ((event->mask & IN_CREATE) && count_ != SIZE_MAX)
                ++count_;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

}  // namespace clienttest
