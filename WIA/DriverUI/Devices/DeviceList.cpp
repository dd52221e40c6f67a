// The device list from the registry's imaging-device class key, the mark of
// the current device and its pick from the list.
#include "DeviceList.h"

#include "AddressLookup.h"
#include "ModuleLog.h"
#include "Reachability.h"
#include "RegistryText.h"
#include "ScanExtension.h"
#include "SharedKeyConstants.h"

namespace {

class RegKey {
public:
    RegKey() = default;
    ~RegKey() {
        if (m_key) RegCloseKey(m_key);
    }
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    bool Open(HKEY parent, const wchar_t* name) {
        return RegOpenKeyExW(parent, name, 0, KEY_READ, &m_key) == ERROR_SUCCESS;
    }
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

// Each UTF-16 character's low 8 bits.
std::string NarrowLow8(const std::wstring& text) {
    std::string narrow;
    for (wchar_t c : text) narrow.push_back(static_cast<char>(c & 0xFF));
    return narrow;
}

std::string AnsiText(const std::wstring& text) {
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1) return std::string();
    std::string narrow(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, &narrow[0], bytes, nullptr, nullptr);
    narrow.resize(static_cast<size_t>(bytes) - 1);
    return narrow;
}

void ReadUsbEntry(HKEY key, Device& device) {
    device.isUsb = 1;
    device.scanProtocol = SCAN_INTERFACE_USB;
    WriteLog(L"USB device returned true");
    ReadRegistryText(key, L"MatchingDeviceId", kDeviceTextLimitBytes, device.usbHardwareId);
    std::wstring friendly;
    if (ReadRegistryText(key, L"FriendlyName", kDeviceTextLimitBytes, friendly)) {
        device.name = friendly;
        device.modelHead = NarrowLow8(friendly);
    }
}

void ReadModelAndProtocol(HKEY deviceData, Device& device) {
    std::wstring model;
    if (ReadRegistryText(deviceData, L"ModelName", kDeviceTextLimitBytes, model)) {
        const size_t comma = model.find(L',');
        device.modelHead = NarrowLow8(model.substr(0, comma));
        device.modelTail = NarrowLow8(comma == std::wstring::npos ? model : model.substr(comma + 1));
    }
    std::wstring protocol;
    if (ReadRegistryText(deviceData, L"NetworkScanProtocol", kScanProtocolLimitBytes, protocol)) {
        const bool digit = !protocol.empty() && protocol[0] >= L'0' && protocol[0] <= L'9';
        device.scanProtocol = static_cast<ScanInterface>(digit ? protocol[0] - L'0' : 0);
    }
}

}  // namespace

// A network entry that cannot be told apart from an unreachable one (no
// host, a family that is neither IPv4 nor IPv6, an unusable address) is
// left out; the walk goes on with the others.
static bool ReadNetworkEntry(CQRL_ScanDS& extension, HKEY key, Device& device) {
    RegKey deviceData;
    if (!deviceData.Open(key, kDeviceDataKey)) return false;
    std::wstring hostName;
    if (!ReadRegistryText(deviceData.get(), L"HostName", kDeviceTextLimitBytes, hostName)) {
        WriteLog(L"HostName not readable");
        return false;
    }
    const std::string host = AnsiText(hostName);
    const IPVersion version = extension.GetIPVersion(host.c_str());
    if (version == IPV_NOT_DETECTED) {
        WriteLog(L"IPVersion not detected");
        return false;
    }
    device.address = UsableDeviceAddress(extension, host, version);
    device.ipVersion = version;
    WriteLog(L"CheckDeviceActive entered with IP: %S ", device.address.c_str());
    ReadModelAndProtocol(deviceData.get(), device);
    return true;
}

void CQRL_ScanDS::GetDeviceInfo(std::vector<Device>& list) {
    WriteLog(L"GetDeviceInfo Entered ");
    RegKey classKey;
    if (!classKey.Open(HKEY_LOCAL_MACHINE, kImagingClassKey)) {
        WriteLog(L"GetDeviceInfo Exit ");
        return;
    }
    // Entries in registry order; the network ones are echoed together below.
    std::vector<Device> found;
    std::vector<size_t> network;
    wchar_t name[kDeviceKeyNameChars];
    for (m_deviceKeyIndex = 0;; ++m_deviceKeyIndex) {
        DWORD nameChars = kDeviceKeyNameChars;
        if (RegEnumKeyExW(classKey.get(), m_deviceKeyIndex, name, &nameChars, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        RegKey key;
        std::wstring description;
        if (!key.Open(classKey.get(), name) ||
            !ReadRegistryText(key.get(), L"DriverDesc", kDeviceTextLimitBytes, description))
            continue;
        const bool usb = description.find(kDriverDescUsb) != std::wstring::npos;
        if (!usb && description != kDriverDescNetwork) continue;
        Device device;
        device.name = description;
        if (usb) {
            ReadUsbEntry(key.get(), device);
        } else {
            if (!ReadNetworkEntry(*this, key.get(), device)) continue;
            network.push_back(found.size());
        }
        found.push_back(device);
    }

    std::vector<std::string> addresses;
    for (size_t index : network) addresses.push_back(found[index].address);
    const std::vector<bool> answered = CheckDevicesActive(*this, addresses);
    std::vector<bool> keep(found.size(), true);
    for (size_t i = 0; i < network.size(); ++i) {
        keep[network[i]] = answered[i];
        if (answered[i]) WriteLog(L"CheckDeviceActive returned true");
    }
    for (size_t i = 0; i < found.size(); ++i) {
        if (keep[i]) list.push_back(found[i]);
    }
    WriteLog(L"GetDeviceInfo Exit ");
}

void CQRL_ScanDS::MarkSelectedDevice(const Device& current, CQRL_DeviceBase* base) {
    if (!base) return;
    std::vector<Device>& list = base->m_deviceList;
    for (Device& entry : list) entry.isSelected = 0;
    if (!current.isUsb && current.address.empty()) {
        if (!list.empty()) list.front().isSelected = 1;
        return;
    }
    for (Device& entry : list) {
        const bool match = current.isUsb ? entry.name == current.name : entry.address == current.address;
        if (match) {
            entry.isSelected = 1;
            return;
        }
    }
}

void CQRL_ScanDS::PickCurrentDevice(const std::vector<Device>& list, Device& current) {
    if (list.size() == 1) {
        current = list.front();
        return;
    }
    for (const Device& entry : list) {
        if (entry.isSelected) {
            current = entry;
            return;
        }
    }
}
