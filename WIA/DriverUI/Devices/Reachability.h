// The reachability pass of the device list: one echo per network device,
// all at once, so that the pass takes about one echo's time in all.
#pragma once

#include <string>
#include <vector>

class CQRL_ScanDS;

// Longest wait for one echo reply: a device on the network answers well
// within it, and the dialog's opening waits for the slowest device.
constexpr unsigned long kEchoTimeoutMs = 1000;
// Echoes in flight at once; a larger list is echoed in rounds of this many.
constexpr size_t kEchoesAtOnce = 32;

// answered[i] is CheckDeviceActive(addresses[i]); the calling thread answers
// its messages meanwhile.
std::vector<bool> CheckDevicesActive(CQRL_ScanDS& extension, const std::vector<std::string>& addresses);
