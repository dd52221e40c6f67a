// Stand-in of the utilities module: one device alert as the SNMP manager
// reports it and the error-code dictionary describes it.
#pragma once

#include <string>
#include <vector>

struct AlertStatus {
    std::string alertCode;       // the device's alert code ("qdev-alert-code")
    std::string functionalArea;  // part of the device the alert concerns
    std::string briefText;       // the device's own short text, may be empty
};

using AlertStatusList = std::vector<AlertStatus>;
