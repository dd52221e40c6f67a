// The device list from the registry's imaging-device class key, the mark of
// the current device and its pick from the list.
#include "DeviceList.h"

#include "AddressLookup.h"
#include "DeviceText.h"
#include "HostResolution.h"
#include "ModuleLog.h"
#include "Reachability.h"
#include "RegistryText.h"
#include "ScanExtension.h"
#include "SharedKeyConstants.h"

namespace {

// Closes the key it opened at the end of its scope, which covers the early returns and continues
// below. Copying is barred because two owners would close one handle twice. Open is meant to be
// called once per object, as it does not close an earlier key.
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

void ReadUsbEntry(HKEY key, Device& device) {
    device.isUsb = 1;
    device.scanProtocol = SCAN_INTERFACE_USB;
    WriteLog(L"USB device returned true");
    ReadRegistryText(key, L"MatchingDeviceId", kDeviceTextLimitBytes, device.usbHardwareId);
    std::wstring friendly;
    // Without a readable friendly name the device keeps the driver description that GetDeviceInfo
    // gave it as its name.
    if (ReadRegistryText(key, L"FriendlyName", kDeviceTextLimitBytes, friendly)) {
        device.name = friendly;
        device.modelHead = NarrowLow8(friendly);
    }
}

void ReadModelAndProtocol(HKEY deviceData, Device& device) {
    std::wstring model;
    if (ReadRegistryText(deviceData, L"ModelName", kDeviceTextLimitBytes, model)) {
        // Only the first comma splits: "C300,Series A,B" gives the head "C300" and the tail
        // "Series A,B". Without a comma, head and tail are both the whole text.
        const size_t comma = model.find(L',');
        device.modelHead = NarrowLow8(model.substr(0, comma));
        device.modelTail = NarrowLow8(comma == std::wstring::npos ? model : model.substr(comma + 1));
    }
    std::wstring protocol;
    if (ReadRegistryText(deviceData, L"NetworkScanProtocol", kScanProtocolLimitBytes, protocol)) {
        // Only the first character counts: "2" gives 2, "12" gives 1, and an empty text or a
        // leading letter gives 0. When the value cannot be read, the device's protocol stays
        // untouched.
        const bool digit = !protocol.empty() && protocol[0] >= L'0' && protocol[0] <= L'9';
        device.scanProtocol = static_cast<ScanInterface>(digit ? protocol[0] - L'0' : 0);
    }
}

}  // namespace

// A network entry's host text and model; false (the entry is left out) when
// it has no device data or no readable host.
static bool ReadNetworkEntry(HKEY key, Device& device, std::string& host) {
    RegKey deviceData;
    if (!deviceData.Open(key, kDeviceDataKey)) return false;
    std::wstring hostName;
    if (!ReadRegistryText(deviceData.get(), L"HostName", kDeviceTextLimitBytes, hostName)) {
        WriteLog(L"HostName not readable");
        return false;
    }
    host = WideToAnsi(hostName);
    ReadModelAndProtocol(deviceData.get(), device);
    return true;
}

// A network entry that cannot be told apart from an unreachable one (a name
// not resolved in time, a family that is neither IPv4 nor IPv6, an unusable
// address) is left out; the others go on.
static bool TakeResolvedAddress(const ResolvedHost& resolved, Device& device) {
    if (!resolved.inTime) return false;
    if (resolved.version == IPV_NOT_DETECTED) {
        WriteLog(L"IPVersion not detected");
        return false;
    }
    device.address = resolved.address;
    device.ipVersion = resolved.version;
    WriteLog(L"CheckDeviceActive entered with IP: %S ", device.address.c_str());
    return true;
}

void CQRL_ScanDS::GetDeviceInfo(std::vector<Device>& list) {
    WriteLog(L"GetDeviceInfo Entered ");
    RegKey classKey;
    if (!classKey.Open(HKEY_LOCAL_MACHINE, kImagingClassKey)) {
        WriteLog(L"GetDeviceInfo Exit ");
        return;
    }
    // Entries in registry order; the network ones are resolved together,
    // then echoed together, below.
    std::vector<Device> found;
    // Runs in step with hosts: network[i] is the place in found of the device whose host text is
    // hosts[i]. For USB, network, USB, network it holds 1 and 3.
    std::vector<size_t> network;
    std::vector<std::string> hosts;
    wchar_t name[kDeviceKeyNameChars];
    for (m_deviceKeyIndex = 0;; ++m_deviceKeyIndex) {
        // Reset on each round, because RegEnumKeyExW overwrites it with the length of the name it
        // returned; a short name would otherwise shrink the buffer for the next one.
        DWORD nameChars = kDeviceKeyNameChars;
        if (RegEnumKeyExW(classKey.get(), m_deviceKeyIndex, name, &nameChars, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        RegKey key;
        std::wstring description;
        if (!key.Open(classKey.get(), name) ||
            !ReadRegistryText(key.get(), L"DriverDesc", kDeviceTextLimitBytes, description))
            continue;
        // The USB text may stand anywhere in the description, while the network description must
        // match exactly; other imaging devices are passed over.
        const bool usb = description.find(kDriverDescUsb) != std::wstring::npos;
        if (!usb && description != kDriverDescNetwork) continue;
        Device device;
        device.name = description;
        if (usb) {
            ReadUsbEntry(key.get(), device);
        } else {
            std::string host;
            if (!ReadNetworkEntry(key.get(), device, host)) continue;
            // The size of found is the index this device gets from the push_back below, so it has
            // to be taken first. An entry that could not be read has already been skipped and
            // leaves no trace in either list.
            network.push_back(found.size());
            hosts.push_back(host);
        }
        found.push_back(device);
    }

    // USB devices stay kept without any check; the network ones are struck out below until they
    // answer.
    std::vector<bool> keep(found.size(), true);
    const std::vector<ResolvedHost> resolved = ResolveHostsTogether(hosts);
    std::vector<size_t> echoed;
    std::vector<std::string> addresses;
    for (size_t i = 0; i < network.size(); ++i) {
        keep[network[i]] = false;
        if (!TakeResolvedAddress(resolved[i], found[network[i]])) continue;
        // Second mapping, for hosts that resolved: if the devices at 1 and 3 are asked and only 3
        // resolves, echoed holds just 3, and answered[0] decides over keep[3].
        echoed.push_back(network[i]);
        addresses.push_back(found[network[i]].address);
    }
    const std::vector<bool> answered = CheckDevicesActive(*this, addresses);
    for (size_t i = 0; i < echoed.size(); ++i) {
        keep[echoed[i]] = answered[i];
        if (answered[i]) WriteLog(L"CheckDeviceActive returned true");
    }
    // Found devices are appended in registry order, whichever host answered first; entries already
    // in list stay.
    for (size_t i = 0; i < found.size(); ++i) {
        if (keep[i]) list.push_back(found[i]);
    }
    WriteLog(L"GetDeviceInfo Exit ");
}

void CQRL_ScanDS::MarkSelectedDevice(const Device& current, CQRL_DeviceBase* base) {
    if (!base) return;
    std::vector<Device>& list = base->m_deviceList;
    // All marks are cleared first, so at most one entry is marked afterwards.
    for (Device& entry : list) entry.isSelected = 0;
    // Neither USB nor an address means that no device has been chosen yet: the first entry becomes
    // the default.
    if (!current.isUsb && current.address.empty()) {
        if (!list.empty()) list.front().isSelected = 1;
        return;
    }
    for (Device& entry : list) {
        // USB devices have no address to compare and are matched by name, network devices by
        // address. The first match wins; when the current device is no longer in the list, no
        // entry is marked.
        const bool match = current.isUsb ? entry.name == current.name : entry.address == current.address;
        if (match) {
            entry.isSelected = 1;
            return;
        }
    }
}

void CQRL_ScanDS::PickCurrentDevice(const std::vector<Device>& list, Device& current) {
    // A single device is taken even without a mark. Otherwise the first marked entry is copied,
    // and with an empty or unmarked list current keeps its value.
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
