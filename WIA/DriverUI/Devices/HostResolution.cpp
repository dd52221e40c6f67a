// Each host's family and usable address are looked up on a thread of its own
// into a result block the threads share with the wait; a lookup that ends
// after the wait writes into the block, which nobody reads any more.
#include "HostResolution.h"

#include <memory>
#include <mutex>

#include "AddressLookup.h"
#include "ModuleLog.h"
#include "ThreadPass.h"

namespace {

struct Results {
    std::mutex lock;
    std::vector<ResolvedHost> hosts;
};

ResolvedHost Resolve(const std::string& host) {
    ResolvedHost result;
    result.version = HostIPVersion(host.c_str());
    if (result.version != IPV_NOT_DETECTED) result.address = UsableDeviceAddress(host, result.version);
    result.inTime = true;
    return result;
}

}  // namespace

std::vector<ResolvedHost> ResolveHostsTogether(const std::vector<std::string>& hosts, DWORD budgetMs) {
    auto results = std::make_shared<Results>();
    results->hosts.resize(hosts.size());
    RunEachOnItsOwnThread(
        hosts.size(),
        [results, hosts](size_t i) {
            const ResolvedHost resolved = Resolve(hosts[i]);
            std::lock_guard<std::mutex> guard(results->lock);
            results->hosts[i] = resolved;
        },
        budgetMs);
    std::vector<ResolvedHost> copy;
    {
        std::lock_guard<std::mutex> guard(results->lock);
        copy = results->hosts;
    }
    for (size_t i = 0; i < hosts.size(); ++i) {
        if (!copy[i].inTime) WriteLog(L"Name lookup did not end in time: %S", hosts[i].c_str());
    }
    return copy;
}
