// The scan interface version query of the device client stand-in: one SOAP
// 1.2 GetInterfaceVersion request over plain HTTP, bounded in time.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// Parts of a device URL "scheme://host[:port][/path]"; host without brackets,
// an IPv6 zone's "%25" decoded to "%".
struct DeviceUrl {
    std::string scheme;  // "http" or "https"
    std::string host;
    uint16_t port = 0;  // 0 when the URL names none
    std::string path;   // "/" when the URL has none
};

// False for anything but an http or https URL with a host.
bool ParseDeviceUrl(const std::string& url, DeviceUrl& parts);

// True when a device at `url` answered the version request with a version
// reply within budgetMs. defaultPort is used when the URL names no port.
bool AskInterfaceVersion(const DeviceUrl& url, uint16_t defaultPort, DWORD budgetMs, size_t replyLimitBytes);
