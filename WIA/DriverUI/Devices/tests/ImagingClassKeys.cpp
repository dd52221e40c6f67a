// Registry entries of the imaging-device class for tests.
#include "ImagingClassKeys.h"

#include "DeviceList.h"
#include "SharedKeyConstants.h"

namespace {

// Builds imaging-device registry entries for a test and removes them again. NetworkEntry and
// UsbEntry describe an entry in memory, and ImagingClassKeys writes each one as a numbered subkey,
// with a nested device data key where asked. The first failure is kept in m_ok while the remaining
// entries are still tried, so a test should check ok() before relying on them. WriteValues stops
// at the first value it cannot write.
bool WriteValues(HKEY key, const std::vector<RegText>& values) {
    for (const RegText& value : values) {
        // The size is in bytes: "abc" takes 8 with its terminator and 6 without.
        const DWORD bytes = static_cast<DWORD>((value.data.size() + (value.terminated ? 1 : 0)) * sizeof(wchar_t));
        if (RegSetValueExW(key, value.name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.data.c_str()),
                           bytes) != ERROR_SUCCESS)
            return false;
    }
    return true;
}

}  // namespace

ImagingEntry NetworkEntry(const std::wstring& host, const std::wstring& model) {
    ImagingEntry entry;
    entry.values = {{L"DriverDesc", kDriverDescNetwork}};
    entry.hasDeviceData = true;
    entry.deviceData = {{L"HostName", host}, {L"ModelName", model}};
    return entry;
}

ImagingEntry UsbEntry(const wchar_t* friendlyName) {
    ImagingEntry entry;
    entry.values = {{L"DriverDesc", L"Kelvo WIA USB Driver"}, {L"MatchingDeviceId", L"USB\\VID_4B56&PID_1A01&MI_00"}};
    // Null leaves the value out altogether, which differs from an empty name.
    if (friendlyName) entry.values.push_back({L"FriendlyName", friendlyName});
    return entry;
}

ImagingClassKeys::ImagingClassKeys(const std::vector<ImagingEntry>& entries) {
    HKEY classKey = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kImagingClassKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &classKey,
                        nullptr) != ERROR_SUCCESS) {
        m_ok = false;
        return;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::wstring name = std::to_wstring(9000 + i);
        HKEY key = nullptr;
        if (RegCreateKeyExW(classKey, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
            ERROR_SUCCESS) {
            m_ok = false;
            continue;
        }
        // Noted as soon as the key exists, so the destructor removes it even if writing its values
        // fails.
        m_subkeys.push_back(name);
        // The write stands before m_ok so that it still runs after an earlier failure.
        m_ok = WriteValues(key, entries[i].values) && m_ok;
        if (entries[i].hasDeviceData) {
            HKEY data = nullptr;
            // Values are written only if the key was created; m_ok comes last so that an earlier
            // failure is not overwritten by a success.
            m_ok = RegCreateKeyExW(key, kDeviceDataKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &data, nullptr) ==
                       ERROR_SUCCESS &&
                   WriteValues(data, entries[i].deviceData) && m_ok;
            if (data) RegCloseKey(data);
        }
        RegCloseKey(key);
    }
    RegCloseKey(classKey);
}

ImagingClassKeys::~ImagingClassKeys() {
    HKEY classKey = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kImagingClassKey, 0, KEY_ALL_ACCESS, &classKey) != ERROR_SUCCESS) return;
    // Deletes the subkeys this object created, with all below them, and leaves the class key and
    // other entries in place.
    for (const std::wstring& name : m_subkeys) RegDeleteTreeW(classKey, name.c_str());
    RegCloseKey(classKey);
}
