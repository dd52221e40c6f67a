// The current device of the device list, by the rule the scan dialog uses
// everywhere it needs the device: one entry is the device, whether marked
// or not; of several, the first marked one.
#include "DeviceSelection.h"

#include "DeviceBase.h"
#include "ScanExtension.h"

Device CurrentDeviceCopy(CQRL_ScanDS* extension) {
    if (!extension || !extension->m_deviceBase) return Device{};
    const std::vector<Device>& devices = extension->m_deviceBase->m_deviceList;
    if (devices.size() == 1) return devices.front();
    for (const Device& device : devices)
        if (device.isSelected) return device;
    return Device{};
}
