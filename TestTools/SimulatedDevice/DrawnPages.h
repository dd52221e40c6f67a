// The drawn pages of the simulated device's jobs: JPEG pages in the format
// each job's ticket asks for, drawn once per format and kept, so that
// repeated jobs (and long runs) cost no drawing or encoding again.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace simdevice {

class DrawnPages {
public:
    DrawnPages(int pagesPerJob, std::string jobName);

    // The pages of a job with this ticket; the latest job's stay current.
    std::vector<std::string> ForJob(const std::string& ticket);
    // Page `index` (0-based) of the latest job, or of a job without a
    // ticket before any came; "" when there is no such page.
    std::string CurrentPage(int index);

private:
    const int m_pagesPerJob;
    const std::string m_jobName;
    std::mutex m_mutex;
    std::map<std::string, std::vector<std::string>> m_byFormat;
    std::string m_currentKey;
};

}  // namespace simdevice
