// simulated_device_server: a simulated device with one job of N pages in a
// process of its own, and the same pages as plain files for an HTTP client.
// Usage: simulated_device_server [--pages N] [--size BYTES] [--transfer inline|mtom]
// Prints "DEVICE <base url>" and "FILES <url prefix>", serves until stdin closes.
#include "SimulatedDevice.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

std::string PageName(int page) { return "page-" + std::to_string(page + 1) + ".jpg"; }

}  // namespace

int main(int argc, char** argv)
{
    int pages = 20;
    size_t size = 8u << 20;
    simdevice::Transfer transfer = simdevice::Transfer::Inline;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--pages"))
            pages = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--size"))
            size = std::strtoull(argv[i + 1], nullptr, 10);
        else if (!std::strcmp(argv[i], "--transfer"))
            transfer = std::strcmp(argv[i + 1], "mtom") ? simdevice::Transfer::Inline : simdevice::Transfer::Mtom;
    }

    std::vector<std::string> contents;
    std::vector<simdevice::Reply> replies;
    for (int page = 0; page < pages; ++page) {
        contents.push_back(simdevice::PageBytes(page, size));
        replies.push_back(simdevice::ImageReply(PageName(page), contents.back(), transfer));
    }
    simdevice::SimulatedDevice device;
    device.QueueImageReplies(std::move(replies));

    loopback::LoopbackHttpServer files([&](const loopback::HttpRequest& request) {
        loopback::HttpResponse response;
        for (int page = 0; page < pages; ++page) {
            if (request.target == "/files/" + PageName(page)) {
                response.headers.emplace_back("Content-Type", "image/jpeg");
                response.body = contents[page];
                return response;
            }
        }
        response.status = 404;
        response.reason = "Not Found";
        return response;
    });

    std::cout << "DEVICE " << device.baseUrl() << "\nFILES " << files.url("/files/") << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
