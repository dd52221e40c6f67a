// simulated_device_server: a simulated device in a process of its own that
// serves every job N pages, and the latest job's pages as plain files too
// (drawn pages: every job's, numbered from 1, under "job-J/").
// By default the pages are drawn JPEG pages (a white sheet with the page
// number, the job's name and a few lines) in the paper size, resolution and
// colour mode of the job's ticket, else A4 at 200 dpi in colour. --size
// BYTES serves raw pages of that many bytes instead (the benchmarks' pages;
// 0 means drawn pages, as without it).
// Usage: simulated_device_server [--pages N] [--size BYTES] [--transfer inline|mtom]
//                                [--address 127.0.0.N --cert-dir DIR [--https-only]]
//                                [--stall] [--cut-page K] [--first REPLY,...]
//                                [--page-prefix TEXT] [--names FILE]
//                                [--tls --cert-dir DIR [--cert expired|othername]]
//                                [--job-fault NAME]
// Prints "DEVICE <base url>", with --address also "DEVICE_TLS <https base
// url>" and "CERT <certificate file>", then "FILES <url prefix>"; serves
// until stdin closes. --address listens at the standard ports 80 and 443 of
// that address (a free port there when the rights are missing, said on
// standard error). --stall keeps each job open after its pages
// ("NoReadyImages") instead of ending it. --https-only drops every plain
// http connection unanswered. --cut-page K cuts page K's reply off halfway
// in every job (its full length announced), as a connection lost mid-page.
// --first busy|jam|noready,...: the first image requests the device gets are
// answered so (DeviceBusy, ScannerJammed faults, "NoReadyImages"), once.
// --page-prefix TEXT: page names begin with TEXT ("../" names that try to
// leave the job folder). --names FILE: the pages' names, one a line, as
// bytes (UTF-8 or not, control characters, trailing blanks kept); the job
// then has one page per line. --tls: the service over TLS on a free port of
// 127.0.0.1 with a certificate of its own in DIR ("CERT <file>" is printed),
// --cert expired|othername giving it that flaw. --job-fault NAME: every job
// is refused with the service fault NAME (IncorrectJobToken, ...).
// Exit status: 0 after stdin closed, 2 for a bad option, 3 when it cannot
// listen where it must (its address's port in use, said on standard error).
#include "DrawnPages.h"
#include "SimulatedDevice.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kExitBadOption = 2;
constexpr int kExitCannotListen = 3;

std::vector<std::string> g_pageNames;  // --names; empty: page-N.jpg

std::string PageName(int page) {
    if (page < static_cast<int>(g_pageNames.size())) return g_pageNames[page];
    return "page-" + std::to_string(page + 1) + ".jpg";
}

bool ReadNames(const char* file) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (in && std::getline(in, line)) g_pageNames.push_back(line);
    return !g_pageNames.empty();
}

// The replies of one job's pages, page cutPage (1-based) cut off halfway.
std::vector<simdevice::Reply> PageReplies(const std::vector<std::string>& contents, simdevice::Transfer transfer,
                                          int cutPage, const std::string& pagePrefix) {
    std::vector<simdevice::Reply> replies;
    for (size_t page = 0; page < contents.size(); ++page) {
        replies.push_back(
            simdevice::ImageReply(pagePrefix + PageName(static_cast<int>(page)), contents[page], transfer));
        if (static_cast<int>(page) + 1 == cutPage)
            replies.back() = simdevice::CutShort(replies.back(), replies.back().body.size() / 2);
    }
    return replies;
}

// The replies of --first, in order; false for a word it does not know.
bool FirstReplies(const std::string& list, std::vector<simdevice::Reply>& replies) {
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        std::string word = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (word == "busy")
            replies.push_back(simdevice::FaultReply(simdevice::ServiceFault("DeviceBusy")));
        else if (word == "jam")
            replies.push_back(simdevice::FaultReply(simdevice::ServiceFault("ScannerJammed")));
        else if (word == "noready")
            replies.push_back(simdevice::NoReadyImages());
        else
            return false;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int pages = 20;
    size_t size = 0;  // drawn pages
    bool stall = false;
    int cutPage = 0;
    simdevice::Transfer transfer = simdevice::Transfer::Inline;
    std::vector<simdevice::Reply> first;
    std::string pagePrefix;
    std::string jobFault;
    simdevice::SimulatedDevice::Options options;
    for (int i = 1; i < argc; ++i) {
        bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--stall"))
            stall = true;
        else if (!std::strcmp(argv[i], "--https-only"))
            options.httpsOnly = true;
        else if (!std::strcmp(argv[i], "--tls"))
            options.tls = true;
        else if (hasValue && !std::strcmp(argv[i], "--cert")) {
            std::string flaw = argv[++i];
            options.certificateFlaw = flaw == "expired"     ? loopback::CertificateFlaw::Expired
                                      : flaw == "othername" ? loopback::CertificateFlaw::OtherName
                                                            : loopback::CertificateFlaw::None;
        } else if (hasValue && !std::strcmp(argv[i], "--job-fault")) {
            jobFault = argv[++i];
        } else if (hasValue && !std::strcmp(argv[i], "--names")) {
            if (!ReadNames(argv[++i])) {
                std::cerr << "simulated_device_server: no page names in " << argv[i] << "\n";
                return kExitBadOption;
            }
        } else if (hasValue && !std::strcmp(argv[i], "--cut-page"))
            cutPage = std::atoi(argv[++i]);
        else if (hasValue && !std::strcmp(argv[i], "--pages"))
            pages = std::atoi(argv[++i]);
        else if (hasValue && !std::strcmp(argv[i], "--size"))
            size = std::strtoull(argv[++i], nullptr, 10);
        else if (hasValue && !std::strcmp(argv[i], "--transfer"))
            transfer = std::strcmp(argv[++i], "mtom") ? simdevice::Transfer::Inline : simdevice::Transfer::Mtom;
        else if (hasValue && !std::strcmp(argv[i], "--address"))
            options.address = argv[++i];
        else if (hasValue && !std::strcmp(argv[i], "--cert-dir"))
            options.certDir = argv[++i];
        else if (hasValue && !std::strcmp(argv[i], "--page-prefix"))
            pagePrefix = argv[++i];
        else if (hasValue && !std::strcmp(argv[i], "--first") && !FirstReplies(argv[++i], first)) {
            std::cerr << "simulated_device_server: --first takes busy, jam and noready\n";
            return kExitBadOption;
        }
    }

    if (!g_pageNames.empty()) pages = static_cast<int>(g_pageNames.size());
    // A second device on one address must say so and end, before it prints
    // the line its starter waits for.
    std::unique_ptr<simdevice::SimulatedDevice> listening;
    try {
        listening = std::make_unique<simdevice::SimulatedDevice>(options);
    } catch (const loopback::BindError& error) {
        std::cerr << "simulated_device_server: cannot listen"
                  << (options.address.empty() ? std::string() : " at " + options.address + " ports 80 and 443") << ": "
                  << std::strerror(error.error) << "\n";
        return kExitCannotListen;
    }
    simdevice::SimulatedDevice& device = *listening;
    std::vector<std::string> rawPages;
    simdevice::DrawnPages drawn(pages, simdevice::kDefaultJobId);
    // Every job's drawn pages, in the order the jobs came: a run of several
    // jobs compares each page it received with the page of its own job.
    std::mutex jobsLock;
    std::vector<std::vector<std::string>> jobs;
    if (size) {
        for (int page = 0; page < pages; ++page) rawPages.push_back(simdevice::PageBytes(page, size));
        device.ScriptPagesPerJob(PageReplies(rawPages, transfer, cutPage, pagePrefix));
    } else {
        device.MakePagesPerJob([&](const simdevice::ReceivedRequest& job) {
            std::vector<std::string> contents = drawn.ForJob(job.ticket);
            {
                std::lock_guard<std::mutex> lock(jobsLock);
                jobs.push_back(contents);
            }
            return PageReplies(contents, transfer, cutPage, pagePrefix);
        });
    }
    device.QueueImageReplies(std::move(first));
    if (!jobFault.empty()) device.ScriptJobReplies({simdevice::FaultReply(simdevice::ServiceFault(jobFault))});
    if (stall) device.SetEndOfPagesReply(simdevice::NoReadyImages());

    loopback::LoopbackHttpServer files([&](const loopback::HttpRequest& request) {
        loopback::HttpResponse response;
        {
            std::lock_guard<std::mutex> lock(jobsLock);
            for (size_t job = 0; job < jobs.size(); ++job) {
                for (size_t page = 0; page < jobs[job].size(); ++page) {
                    if (request.target !=
                        "/files/job-" + std::to_string(job + 1) + "/" + PageName(static_cast<int>(page)))
                        continue;
                    response.headers.emplace_back("Content-Type", "image/jpeg");
                    response.body = jobs[job][page];
                    return response;
                }
            }
        }
        for (int page = 0; page < pages; ++page) {
            if (request.target == "/files/" + PageName(page)) {
                response.headers.emplace_back("Content-Type", "image/jpeg");
                response.body = size ? rawPages[page] : drawn.CurrentPage(page);
                return response;
            }
        }
        response.status = 404;
        response.reason = "Not Found";
        return response;
    });

    std::cout << "DEVICE " << device.baseUrl() << "\n";
    if (!options.address.empty())
        std::cout << "DEVICE_TLS " << device.tlsBaseUrl() << "\nCERT " << device.tlsFiles().certFile << "\n";
    else if (options.tls)
        std::cout << "CERT " << device.tlsFiles().certFile << "\n";
    std::cout << "FILES " << files.url("/files/") << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {}
    return 0;
}
