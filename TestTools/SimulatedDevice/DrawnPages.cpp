// Drawn pages kept by format: the key is what changes the drawing.
#include "DrawnPages.h"

#include "PageTicket.h"

#include <cstdio>

namespace simdevice {

namespace {

// Joins paper, pixel size, resolution and colour kind: A4 at 200 dpi starts "ISO_A4SEF 1654x2339
// 200x200". Tickets that differ in text but lead to the same format share one key.
std::string FormatKey(const pages::PageFormat& format) {
    return format.paperName + " " + std::to_string(format.widthPixels) + "x" + std::to_string(format.heightPixels) +
           " " + std::to_string(format.dpiX) + "x" + std::to_string(format.dpiY) + " " +
           std::to_string(static_cast<int>(format.color));
}

}  // namespace

DrawnPages::DrawnPages(int pagesPerJob, std::string jobName)
    : m_pagesPerJob(pagesPerJob), m_jobName(std::move(jobName)) {}

// The lock is held while drawing, so two jobs that arrive together in a new format draw it once
// and the second waits for the result.
std::vector<std::string> DrawnPages::ForJob(const std::string& ticket) {
    bool reduced = false;
    const pages::PageFormat format = PageFormatFromTicket(ticket, &reduced);
    const std::string key = FormatKey(format);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Set before the lookup, so that a format already kept also becomes the one CurrentPage
    // serves.
    m_currentKey = key;
    auto known = m_byFormat.find(key);
    if (known != m_byFormat.end()) return known->second;
    // Kept formats have returned above, so this message comes at most once per format, not once
    // per job.
    if (reduced)
        std::fprintf(stderr,
                     "simulated device: the ticket asks for more than %lld pixels a page; drawing at %d x %d dpi\n",
                     kMaxPagePixels, format.dpiX, format.dpiY);
    std::vector<std::string>& drawn = m_byFormat[key];
    for (int page = 1; page <= m_pagesPerJob; ++page)
        drawn.push_back(
            pages::EncodeJpeg(pages::DrawPage(format, {page, m_pagesPerJob, m_jobName}), format.dpiX, format.dpiY));
    return drawn;
}

std::string DrawnPages::CurrentPage(int index) {
    const auto pageOf = [index](const std::vector<std::string>& current) {
        return index >= 0 && index < static_cast<int>(current.size()) ? current[index] : std::string();
    };
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto known = m_byFormat.find(m_currentKey);
        if (known != m_byFormat.end() && !known->second.empty()) return pageOf(known->second);
    }
    // Outside the block above because ForJob takes the same mutex, which would deadlock if it were
    // still held here. The call also makes the default format current.
    return pageOf(ForJob(""));
}

}  // namespace simdevice
