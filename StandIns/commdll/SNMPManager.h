// Stand-in of the device communication module's SNMP manager: the device's
// current alerts, its active scan protocol and whether it has TLS enabled.
// There is no SNMP here: each question goes to a responder that a host or a
// test sets, and has a documented answer when none is set.
#pragma once

#include "AlertStatus.h"
#include "DeviceRecord.h"

#include <functional>
#include <string>

// Answers of IsSSLEnabled.
constexpr int kSslUndecided = 0;  // the caller probes the device itself
constexpr int kSslEnabled = 1;
constexpr int kSslDisabled = 2;
constexpr int kSslNoConnectivity = 3;  // any other non-zero value means the same

class CSNMPManager {
public:
    // host: the device's host name or address (with ":port" when the URL had one).
    using ErrorInfoResponder = std::function<bool(const std::wstring& host, AlertStatusList& alerts)>;
    // The active scan protocol of the device at `address`; the flags are the
    // model's two scan-support flags from the catalogue.
    using ScanProtocolResponder = std::function<ScanInterface(const std::wstring& address, bool yvpScanSupport,
                                                              bool ippScanSupport, IPVersion ipVersion)>;
    // One of the IsSSLEnabled answers for the device at `address`.
    using SslResponder = std::function<int(const std::wstring& address, const std::wstring& sslSysObjectId)>;

    CSNMPManager() = default;

    // True when the device's current alerts were read into `alerts`. With no
    // responder set the device cannot be asked: false.
    bool GetErrorInfo(const std::wstring& host, AlertStatusList& alerts);

    // Writes the device's active scan protocol into `protocol` (0 none, 1 the
    // network scan service, 2 USB, or 4). With no responder set `protocol`
    // keeps what the caller passed (the registry's protocol).
    void DetermineActiveScanProtocol(const wchar_t* address, ScanInterface& protocol, bool yvpScanSupport,
                                     bool ippScanSupport, IPVersion ipVersion);

    // kSslEnabled, kSslDisabled, another non-zero value for no connectivity,
    // or kSslUndecided. With no responder set: kSslUndecided.
    int IsSSLEnabled(const wchar_t* address, std::wstring sslSysObjectId);

    // Process-wide; an empty function removes the responder.
    static void SetErrorInfoResponder(ErrorInfoResponder responder);
    static void SetScanProtocolResponder(ScanProtocolResponder responder);
    static void SetSslResponder(SslResponder responder);
};
