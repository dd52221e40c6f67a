// Imaging-device registry entries of a test's own: subkeys of the class key
// in the test prefix, each with its values, removed when the test is done.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct RegText {
    std::wstring name;
    std::wstring data;
    bool terminated = true;  // false: stored without its NUL
};

struct ImagingEntry {
    std::vector<RegText> values;
    bool hasDeviceData = false;
    std::vector<RegText> deviceData;
};

// A network entry: driver description, DeviceData with HostName and ModelName.
ImagingEntry NetworkEntry(const std::wstring& host, const std::wstring& model = L"Kelvo,Tern 5210 MFP");
// A USB entry with the USB driver description and a hardware id.
ImagingEntry UsbEntry(const wchar_t* friendlyName);

class ImagingClassKeys {
public:
    // Writes the entries as subkeys "9000", "9001", ... in that order.
    explicit ImagingClassKeys(const std::vector<ImagingEntry>& entries);
    ~ImagingClassKeys();
    ImagingClassKeys(const ImagingClassKeys&) = delete;
    ImagingClassKeys& operator=(const ImagingClassKeys&) = delete;
    bool ok() const { return m_ok; }

private:
    std::vector<std::wstring> m_subkeys;
    bool m_ok = true;
};
