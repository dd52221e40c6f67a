// scan_client_bench: one job through CScanSoapClient from a device running
// in another process; prints the throughput and the client's peak memory.
// Usage: scan_client_bench --url BASE --out FOLDER --pages N --size BYTES --label TEXT
// The device serves simdevice::PageBytes pages; every file is checked after
// the clock has stopped (in the Windows tree, which has no simulated device
// of its own, by its size).
#include "ScanSoapClient.h"
#include "Threads.h"

#ifdef _WIN32
#include <windows.h>
#include <psapi.h>
#else
#include "SimulatedDevice.h"

#include <sys/resource.h>
#endif

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

namespace fs = std::filesystem;

namespace {

// The preset is written under this name and picked in main by a wide literal of the same text; the
// two have to change together.
constexpr const char* kPresetName = "Bench.xml";
constexpr DWORD kThreadEndWaitMs = 60000;

// Shared by the notification callback and main: the callback writes under the mutex, and main
// sleeps on the condition until over is set.
struct Job {
    std::mutex mutex;
    std::condition_variable ended;
    bool over = false;
    int lastCode = 0;
    int pages = 0;
};

int OnNotification(ScanNotification* n, void* context) {
    auto* job = static_cast<Job*>(context);
    std::lock_guard<std::mutex> lock(job->mutex);
    job->lastCode = n->type;
    if (n->type == QRL_NOTIFY_IMAGEREADY) ++job->pages;
    if (n->type == QRL_NOTIFY_XFERDONE || n->type == QRL_NOTIFY_CLOSEDSREQ || n->type == QRL_NOTIFY_CONNFAILURE)
        job->over = true;
    job->ended.notify_all();
    return 0;
}

long PeakResidentKiB() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;  // KiB on Linux
#endif
}

bool PageIsWhole(const std::string& bytes, int page, size_t size) {
#ifdef _WIN32
    (void)page;
    return bytes.size() == size;
#else
    return bytes == simdevice::PageBytes(page, size);
#endif
}

std::string Argument(int argc, char** argv, const char* name, const char* fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], name)) return argv[i + 1];
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string url = Argument(argc, argv, "--url", "");
    const fs::path out = Argument(argc, argv, "--out", "bench-out");
    const int pages = std::atoi(Argument(argc, argv, "--pages", "20").c_str());
    const size_t size = std::strtoull(Argument(argc, argv, "--size", "8388608").c_str(), nullptr, 10);
    const std::string label = Argument(argc, argv, "--label", "client");
    if (url.empty()) {
        std::fprintf(stderr, "usage: scan_client_bench --url BASE [--out F] [--pages N] [--size B] [--label L]\n");
        return 2;
    }
    fs::remove_all(out);
    fs::create_directories(out);
    std::ofstream(out / kPresetName)
        << "<yvpjobmodel:JobProcessing xmlns:yvpjobmodel=\"http://www.kelvo.example/schemas/yvp/jobmodel/1\">"
           "<yvpjobmodel:Input><yvpjobmodel:ColorMode>FullColor</yvpjobmodel:ColorMode></yvpjobmodel:Input>"
           "</yvpjobmodel:JobProcessing>";

    Job job;
    QRL_FP_CALLBACK callback{&OnNotification, &job};
    KelvoScanUIData settings;
    settings.presetName = L"Bench.xml";
    const long before = PeakResidentKiB();
    double seconds = 0;
    {
        CScanSoapClient client;
        client.SetUsingKelvoUI(0);
        client.InitScanConfigInfo(url, url + "/webservices/ScanService/2", out.wstring());
        auto start = std::chrono::steady_clock::now();
        if (client.Scan(settings, &callback, out.wstring()) != 0) {
            std::fprintf(stderr, "%s: the job did not start\n", label.c_str());
            return 1;
        }
        {
            std::unique_lock<std::mutex> lock(job.mutex);
            job.ended.wait(lock, [&] { return job.over; });
        }
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        platform::WaitForStartedThreads(kThreadEndWaitMs);
    }
    const long peak = PeakResidentKiB();

    int good = 0;
    for (int page = 0; page < pages; ++page) {
        std::ifstream in(out / ("page-" + std::to_string(page + 1) + ".jpg"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        good += PageIsWhole(bytes, page, size);
    }
    const double megabytes = static_cast<double>(size) * pages / 1e6;
    std::printf(
        "%s: %d/%d pages of %zu bytes in %.3f s = %.1f MB/s; peak RSS %.1f MiB (%.1f before the job) "
        "= %.2f x page size\n",
        label.c_str(), good, pages, size, seconds, megabytes / seconds, peak / 1024.0, before / 1024.0,
        peak * 1024.0 / static_cast<double>(size));
    fs::remove_all(out);
    return good == pages && job.lastCode == QRL_NOTIFY_XFERDONE ? 0 : 1;
}
