// The current device of the device list, picked as everywhere in the scan
// dialog (the devices area's rule).
#include "DeviceSelection.h"

#include "DeviceBase.h"
#include "ScanExtension.h"

Device CurrentDeviceCopy(CQRL_ScanDS* extension) {
    Device device;
    if (extension && extension->m_deviceBase)
        extension->PickCurrentDevice(extension->m_deviceBase->m_deviceList, device);
    return device;
}
