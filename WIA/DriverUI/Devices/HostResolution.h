// The device hosts' name lookups, off the dialog thread: all hosts at once,
// with one bounded wait for all of them, results in the hosts' order.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "DeviceRecord.h"

// Longest wait for the names of one pass together. The platform's resolver
// waits about 10 s per question for a name server that never answers; one
// that answers at all does so well within this.
constexpr DWORD kNameLookupBudgetMs = 2000;

struct ResolvedHost {
    bool inTime = false;        // the lookups ended within the budget
    IPVersion version = IPV_4;  // HostIPVersion of the host
    std::string address;        // UsableDeviceAddress; empty when unusable or not detected
};

// One result per host, in the order of hosts; the calling thread answers its
// messages meanwhile. A host whose lookups did not end in time is logged and
// counts as unusable; its lookups end on their own later.
std::vector<ResolvedHost> ResolveHostsTogether(const std::vector<std::string>& hosts,
                                               DWORD budgetMs = kNameLookupBudgetMs);
