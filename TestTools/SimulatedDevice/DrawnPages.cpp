// Drawn pages kept by format: the key is what changes the drawing.
#include "DrawnPages.h"

#include "PageTicket.h"

#include <cstdio>

namespace simdevice {

namespace {

std::string FormatKey(const pages::PageFormat& format) {
    return format.paperName + " " + std::to_string(format.widthPixels) + "x" + std::to_string(format.heightPixels) +
           " " + std::to_string(format.dpiX) + "x" + std::to_string(format.dpiY) + " " +
           std::to_string(static_cast<int>(format.color));
}

}  // namespace

DrawnPages::DrawnPages(int pagesPerJob, std::string jobName)
    : pagesPerJob_(pagesPerJob), jobName_(std::move(jobName)) {}

std::vector<std::string> DrawnPages::ForJob(const std::string& ticket) {
    bool reduced = false;
    const pages::PageFormat format = PageFormatFromTicket(ticket, &reduced);
    const std::string key = FormatKey(format);
    std::lock_guard<std::mutex> lock(mutex_);
    currentKey_ = key;
    auto known = byFormat_.find(key);
    if (known != byFormat_.end()) return known->second;
    if (reduced)
        std::fprintf(stderr,
                     "simulated device: the ticket asks for more than %lld pixels a page; drawing at %d x %d dpi\n",
                     kMaxPagePixels, format.dpiX, format.dpiY);
    std::vector<std::string>& drawn = byFormat_[key];
    for (int page = 1; page <= pagesPerJob_; ++page)
        drawn.push_back(
            pages::EncodeJpeg(pages::DrawPage(format, {page, pagesPerJob_, jobName_}), format.dpiX, format.dpiY));
    return drawn;
}

std::string DrawnPages::CurrentPage(int index) {
    const auto pageOf = [index](const std::vector<std::string>& current) {
        return index >= 0 && index < static_cast<int>(current.size()) ? current[index] : std::string();
    };
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto known = byFormat_.find(currentKey_);
        if (known != byFormat_.end() && !known->second.empty()) return pageOf(known->second);
    }
    return pageOf(ForJob(""));
}

}  // namespace simdevice
