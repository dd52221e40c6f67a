// scan_host: plays the device client interface that drives a scan client:
// construct, SetUsingKelvoUI, InitExceptionStrings, InitScanConfigInfo, Scan,
// then prints each notification until the job's last one and its thread end.
// Usage: scan_host [--url http://host:port] [--out folder] [--pages N]
//                  [--jam-answer cancel|retry] [--jam]
// Without --url a simulated device on loopback serves N pages (default 3),
// after a scanner jam with --jam. Nobody sits at this host: message boxes are
// printed, a Retry/Cancel box is answered as --jam-answer says (Cancel), any
// other box with OK.
#include "AppDataFolder.h"
#include "MessageBox.h"
#include "Modules.h"
#include "ScanSoapClient.h"
#include "SimulatedDevice.h"
#include "Threads.h"

#include <clocale>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr const char* kServicePath = "/webservices/ScanService/2";
constexpr const wchar_t* kPresetName = L"ScanHost.xml";
// Waiting for the device's pages: as long as a scan can take.
constexpr int kJobWaitSeconds = 600;
constexpr DWORD kThreadEndWaitMs = 10000;
constexpr size_t kSimulatedPageBytes = 256 * 1024;

// The preset the host scans with, written into the folder when missing.
const char* const kPreset =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<yvpjobmodel:JobProcessing xmlns:yvpjobmodel=\"http://www.kelvo.example/schemas/yvp/jobmodel/1\">\n"
    "  <yvpjobmodel:Input>\n"
    "    <yvpjobmodel:ColorMode>FullColor</yvpjobmodel:ColorMode>\n"
    "    <yvpjobmodel:Resolution>300x300</yvpjobmodel:Resolution>\n"
    "    <yvpjobmodel:Sides>OneSided</yvpjobmodel:Sides>\n"
    "    <yvpjobmodel:InputMediaSize><yvpjobmodel:MediaSizeType>ISO_A4SEF</yvpjobmodel:MediaSizeType>"
    "</yvpjobmodel:InputMediaSize>\n"
    "  </yvpjobmodel:Input>\n"
    "  <yvpjobmodel:Output><yvpjobmodel:DocumentFormat>JPEG</yvpjobmodel:DocumentFormat></yvpjobmodel:Output>\n"
    "</yvpjobmodel:JobProcessing>\n";

const char* NotificationName(int code)
{
    switch (code) {
    case QRL_NOTIFY_SCANNERJAM: return "QRL_NOTIFY_SCANNERJAM";
    case QRL_NOTIFY_CLOSEDSREQ: return "QRL_NOTIFY_CLOSEDSREQ";
    case QRL_NOTIFY_XFERREADY: return "QRL_NOTIFY_XFERREADY";
    case QRL_NOTIFY_IMAGEREADY: return "QRL_NOTIFY_IMAGEREADY";
    case QRL_NOTIFY_XFERDONE: return "QRL_NOTIFY_XFERDONE";
    case QRL_NOTIFY_CONNFAILURE: return "QRL_NOTIFY_CONNFAILURE";
    case QRL_NOTIFY_SCANNERJAM_RETRY: return "QRL_NOTIFY_SCANNERJAM_RETRY";
    case QRL_NOTIFY_CLOSEPROGRESS: return "QRL_NOTIFY_CLOSEPROGRESS";
    case QRL_NOTIFY_FAILURE_AND_DSCLOSE: return "QRL_NOTIFY_FAILURE_AND_DSCLOSE";
    default: return "unknown";
    }
}

// What the host learns of the job through its notification function.
struct JobWatch {
    std::mutex mutex;
    std::condition_variable ended;
    int lastCode = 0;
    bool over = false;
};

int OnNotification(ScanNotification* notification, void* context)
{
    auto* watch = static_cast<JobWatch*>(context);
    std::printf("%d %s%s%s\n", notification->type, NotificationName(notification->type),
                notification->text[0] ? " " : "", notification->text);
    std::fflush(stdout);
    std::lock_guard<std::mutex> lock(watch->mutex);
    watch->lastCode = notification->type;
    // The thread's last words: done, close request, or a connection failure
    // that no "done" follows (a following 1006 simply replaces it).
    if (notification->type == QRL_NOTIFY_XFERDONE || notification->type == QRL_NOTIFY_CLOSEDSREQ ||
        notification->type == QRL_NOTIFY_CONNFAILURE)
        watch->over = true;
    watch->ended.notify_all();
    return 0;
}

struct Options {
    std::string url;
    fs::path out = fs::current_path() / "scan-out";
    int pages = 3;
    int jamAnswer = platform::IDCANCEL;
    bool jam = false;
};

// Retry on a jam with nobody to clear it would only ask the device again and
// again; so Cancel, unless the caller says otherwise.
void AnswerBoxesUnattended(int jamAnswer)
{
    platform::SetMessageBoxPrompt([jamAnswer](const platform::MessageBoxRequest& box) {
        bool retryCancel = (box.style & platform::kMessageBoxButtonsMask) == platform::MB_RETRYCANCEL;
        int answer = retryCancel ? jamAnswer : platform::IDOK;
        std::fprintf(stderr, "[message box] %ls: %ls [%s] -> %s\n", box.caption.c_str(), box.text.c_str(),
                     retryCancel ? "Retry/Cancel" : "OK",
                     answer == platform::IDRETRY ? "Retry" : answer == platform::IDCANCEL ? "Cancel" : "OK");
        return answer;
    });
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--jam") {
            options.jam = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        if (arg == "--jam-answer") {
            std::string answer = argv[++i];
            if (answer != "cancel" && answer != "retry")
                return false;
            options.jamAnswer = answer == "retry" ? platform::IDRETRY : platform::IDCANCEL;
        } else if (arg == "--url")
            options.url = argv[++i];
        else if (arg == "--out")
            options.out = argv[++i];
        else if (arg == "--pages")
            options.pages = std::atoi(argv[++i]);
        else
            return false;
    }
    while (!options.url.empty() && options.url.back() == '/')
        options.url.pop_back();
    return options.pages >= 0;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: scan_host [--url http://host:port] [--out folder] [--pages N] "
                             "[--jam-answer cancel|retry] [--jam]\n");
        return 2;
    }
    std::setlocale(LC_CTYPE, "");  // the narrow code page of the session
    AnswerBoxesUnattended(options.jamAnswer);

    std::unique_ptr<simdevice::SimulatedDevice> device;
    if (options.url.empty()) {
        device = std::make_unique<simdevice::SimulatedDevice>();
        std::vector<simdevice::Reply> pages;
        if (options.jam)
            pages.push_back(simdevice::FaultReply(simdevice::ServiceFault("ScannerJammed")));
        for (int page = 1; page <= options.pages; ++page) {
            char name[32];
            std::snprintf(name, sizeof name, "scan-%04d.jpg", page);
            pages.push_back(simdevice::ImageReply(name, simdevice::PageBytes(page, kSimulatedPageBytes)));
        }
        device->QueueImageReplies(std::move(pages));
        options.url = device->baseUrl();
        std::printf("simulated device on %s with %d pages\n", options.url.c_str(), options.pages);
    }

    fs::create_directories(options.out);
    if (!fs::exists(options.out / kPresetName))
        std::ofstream(options.out / kPresetName) << kPreset;
    if (!std::getenv(platform::kCommonAppDataEnv))
        platform::SetCommonAppDataFolder((options.out / "ProgramData").string());
    HINSTANCE language = platform::LoadLibrary(KELVO_LANGUAGE_MODULE);

    JobWatch watch;
    QRL_FP_CALLBACK callback{&OnNotification, &watch};
    KelvoScanUIData settings;
    settings.presetName = kPresetName;
    int exitCode = 1;
    {
        CScanSoapClient client;
        client.SetUsingKelvoUI(1);
        client.InitExceptionStrings(language);
        client.InitScanConfigInfo(options.url, options.url + kServicePath, options.out.wstring());
        long result = client.Scan(settings, &callback, options.out.wstring());
        if (result != 0) {
            std::printf("Scan failed: %ld\n", result);
        } else {
            std::unique_lock<std::mutex> lock(watch.mutex);
            watch.ended.wait_for(lock, std::chrono::seconds(kJobWaitSeconds), [&] { return watch.over; });
        }
        // The client and the callback record must outlive the job's thread.
        platform::WaitForStartedThreads(kThreadEndWaitMs);
        exitCode = result == 0 && watch.lastCode == QRL_NOTIFY_XFERDONE ? 0 : 1;
    }
    platform::FreeLibrary(language);
    return exitCode;
}
