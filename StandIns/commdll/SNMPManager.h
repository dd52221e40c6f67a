// Stand-in of the device communication module's SNMP manager: the device's
// current alerts, answered by a responder that a host or a test sets.
#pragma once

#include "AlertStatus.h"

#include <functional>
#include <string>

class CSNMPManager {
public:
    // host: the device's host name or address (with ":port" when the URL had one).
    using ErrorInfoResponder = std::function<bool(const std::wstring& host, AlertStatusList& alerts)>;

    CSNMPManager() = default;

    // True when the device's current alerts were read into `alerts`. With no
    // responder set the device cannot be asked (no SNMP here): false.
    bool GetErrorInfo(const std::wstring& host, AlertStatusList& alerts);

    // Process-wide; an empty function removes the responder.
    static void SetErrorInfoResponder(ErrorInfoResponder responder);
};
