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
#include "ScanDriver.h"
#include "DrawnPages.h"
#include "SimulatedDevice.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr const wchar_t* kPresetName = L"ScanHost.xml";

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

int OnNotification(ScanNotification* notification, void* context) {
    *static_cast<int*>(context) = notification->type;
    std::printf("%d %s%s%s\n", notification->type, scandriver::NotificationName(notification->type),
                notification->text[0] ? " " : "", notification->text);
    std::fflush(stdout);
    return 0;
}

struct Options {
    std::string url;
    fs::path out = fs::current_path() / "scan-out";
    int pages = 3;
    int jamAnswer = IDCANCEL;
    bool jam = false;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--jam") {
            options.jam = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        if (arg == "--jam-answer") {
            std::string answer = argv[++i];
            if (answer != "cancel" && answer != "retry") return false;
            options.jamAnswer = answer == "retry" ? IDRETRY : IDCANCEL;
        } else if (arg == "--url")
            options.url = argv[++i];
        else if (arg == "--out") {
            options.out = argv[++i];
            if (options.out.empty())  // no folder to create or scan into
                return false;
        } else if (arg == "--pages")
            options.pages = std::atoi(argv[++i]);
        else
            return false;
    }
    while (!options.url.empty() && options.url.back() == '/') options.url.pop_back();
    return options.pages >= 1;  // a job of no pages is no scan
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: scan_host [--url http://host:port] [--out folder] [--pages N] "
                     "[--jam-answer cancel|retry] [--jam]\n");
        return 2;
    }
    std::setlocale(LC_CTYPE, "");  // the narrow code page of the session

    std::unique_ptr<simdevice::SimulatedDevice> device;
    if (options.url.empty()) {
        device = std::make_unique<simdevice::SimulatedDevice>();
        std::vector<simdevice::Reply> pages;
        // Drawn as the device draws them for this preset's ticket.
        const std::vector<std::string> drawn =
            simdevice::DrawnPages(options.pages, simdevice::kDefaultJobId).ForJob(kPreset);
        if (options.jam) pages.push_back(simdevice::FaultReply(simdevice::ServiceFault("ScannerJammed")));
        for (int page = 1; page <= options.pages; ++page) {
            char name[32];
            std::snprintf(name, sizeof name, "scan-%04d.jpg", page);
            pages.push_back(simdevice::ImageReply(name, drawn[page - 1]));
        }
        device->QueueImageReplies(std::move(pages));
        options.url = device->baseUrl();
        std::printf("simulated device on %s with %d pages\n", options.url.c_str(), options.pages);
    }

    fs::create_directories(options.out);
    if (!fs::exists(options.out / kPresetName)) std::ofstream(options.out / kPresetName) << kPreset;
    if (!std::getenv(platform::kCommonAppDataEnv))
        platform::SetCommonAppDataFolder((options.out / "ProgramData").string());
    scandriver::UseUnattendedPrompt(options.jamAnswer);

    int lastCode = 0;
    QRL_FP_CALLBACK callback{&OnNotification, &lastCode};
    KelvoScanUIData settings;
    settings.presetName = kPresetName;
    scandriver::ScanDriver driver;
    driver.InitExceptionStrings(scandriver::LanguageModule());
    driver.Configure(options.url, options.url + scandriver::kServicePath, options.out.wstring());
    long result = driver.Scan(settings, &callback, options.out.wstring());
    if (result != 0) {
        std::printf("Scan failed: %ld\n", result);
        return 1;
    }
    // The client and the callback record must outlive the job's thread.
    if (!driver.WaitForJobEnd()) return 1;
    return lastCode == QRL_NOTIFY_XFERDONE ? 0 : 1;
}
