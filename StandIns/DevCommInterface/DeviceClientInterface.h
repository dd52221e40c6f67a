// Stand-in of the device client interface module: the object that runs a
// scan for one device. The extension holds one by shared pointer; its scan
// operations come with the scan dialog.
#pragma once

struct Device;

class DeviceClientInterface {
public:
    // The device record stays the caller's.
    explicit DeviceClientInterface(Device* device) : m_device(device) {}

private:
    Device* m_device;
};
