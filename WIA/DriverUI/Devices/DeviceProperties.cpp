// The current device from the properties of the dialog's WIA root item: its
// description tells USB from network, then its name or its address.
#include "AddressLookup.h"
#include "DeviceText.h"
#include "HostResolution.h"
#include "ModuleLog.h"
#include "ScanExtension.h"

namespace {

// WIA device properties: description and name, and the one the maker's
// driver puts the device's address or host name into.
constexpr PROPID kWiaDeviceDescription = 4;  // WIA_DIP_DEV_DESC
constexpr PROPID kWiaDeviceName = 7;         // WIA_DIP_DEV_NAME
constexpr PROPID QRL_DPS_DEVICE_ADDRESS = 38920;
constexpr ULONG kDevicePropertyCount = 3;
// A USB device's description holds this (case-sensitive).
const char kUsbMarker[] = "USB";

std::string AnsiText(const PROPVARIANT& value) {
    return value.vt == VT_BSTR && value.bstrVal ? WideToAnsi(value.bstrVal) : std::string();
}

// The three properties, read in one call; false when the item gives none.
bool ReadDeviceProperties(IWiaItem2* item, PROPVARIANT (&values)[kDevicePropertyCount]) {
    IWiaItem2* root = nullptr;
    if (FAILED(item->GetRootItem(&root)) || !root) return false;
    IWiaPropertyStorage* storage = nullptr;
    HRESULT hr = root->QueryInterface(IID_IWiaPropertyStorage, reinterpret_cast<void**>(&storage));
    if (SUCCEEDED(hr)) {
        PROPSPEC specs[kDevicePropertyCount] = {};
        const PROPID ids[kDevicePropertyCount] = {kWiaDeviceDescription, QRL_DPS_DEVICE_ADDRESS, kWiaDeviceName};
        for (ULONG i = 0; i < kDevicePropertyCount; ++i) {
            specs[i].ulKind = PRSPEC_PROPID;
            specs[i].propid = ids[i];
        }
        hr = storage->ReadMultiple(kDevicePropertyCount, specs, values);
        storage->Release();
    }
    root->Release();
    return SUCCEEDED(hr);
}

}  // namespace

void CQRL_ScanDS::GetDeviceIP(DEVICEDIALOGDATA2* dialogData, Device& current) {
    WriteLog(L"CQRL_ScanDS::GetDeviceIP entered in QRL_ScanDS_UIHAndler");
    if (!dialogData || !dialogData->pIWiaItemRoot) return;
    PROPVARIANT values[kDevicePropertyCount];
    for (PROPVARIANT& value : values) PropVariantInit(&value);
    if (!ReadDeviceProperties(dialogData->pIWiaItemRoot, values)) {
        FreePropVariantArray(kDevicePropertyCount, values);
        return;
    }
    const PROPVARIANT& description = values[0];
    const PROPVARIANT& address = values[1];
    const PROPVARIANT& name = values[2];
    const std::string descriptionText = AnsiText(description);
    if (description.vt == VT_BSTR) WriteLog(L"Device Description is %S", descriptionText.c_str());

    if (descriptionText.size() >= 3 && descriptionText.find(kUsbMarker) != std::string::npos) {
        if (name.vt == VT_BSTR) {
            const std::string nameText = AnsiText(name);
            WriteLog(L"Device FriendlyName is %S", nameText.c_str());
            current.name = WidenBytes(nameText);
            current.isUsb = 1;
        }
    } else {
        current.isUsb = 0;
        if (address.vt == VT_BSTR) {
            const std::string host = AnsiText(address);
            WriteLog(L"Current Device ip is %S", host.c_str());
            // Off this thread and bounded, as the device list's names are.
            const ResolvedHost resolved = ResolveHostsTogether({host}).front();
            if (resolved.inTime && resolved.version == IPV_NOT_DETECTED) WriteLog(L"IPVersion not detected");
            // Unusable, not detected or not resolved in time, the address
            // keeps the property text: it then matches no listed device, so
            // the dialog keeps this record, whose scheme detection refuses
            // the text (no URL is ever built from it).
            current.address = resolved.address.empty() ? host : resolved.address;
        }
    }
    FreePropVariantArray(kDevicePropertyCount, values);
}
