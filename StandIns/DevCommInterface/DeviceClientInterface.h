// Stand-in of the device client interface module: the object that runs a
// scan for one device. The extension holds one by shared pointer; the calls
// mirror the network scan client's, which the real module drives.
#pragma once

#include <windows.h>

#include <string>

#include "DeviceRecord.h"
#include "KelvoScanUIData.h"
#include "ScanNotification.h"

class DeviceClientInterface {
public:
    // `device` must outlive this object (the extension owns it).
    explicit DeviceClientInterface(Device* device);
    virtual ~DeviceClientInterface();

    DeviceClientInterface(const DeviceClientInterface&) = delete;
    DeviceClientInterface& operator=(const DeviceClientInterface&) = delete;

    // The language module that holds the client's message texts.
    void InitExceptionStrings(HMODULE languageModule);
    // Network device: (base URL, service endpoint URL, settings folder).
    // USB device: (device name, USB hardware id, settings folder).
    void SetScanConfig(const std::string& first, const std::string& second, const std::wstring& settingsFolder);
    // 0 when the device answered the scan-interface version query at `url`.
    int ScanInterfaceVersion(std::string& url, short major, short minor);
    // 0 when the job has started; its notifications then arrive through
    // `callback` on the client's thread until one of the end codes.
    long Scan(KelvoScanUIData& settings, QRL_FP_CALLBACK* callback, const std::wstring& folder);

private:
    Device* m_device;
};
