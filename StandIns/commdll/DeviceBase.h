// Stand-in of the device communication module's device-data object. The
// extension holds one by shared pointer; its data and operations come with
// the scan dialog.
#pragma once

class CQRL_DeviceBase {
public:
    CQRL_DeviceBase() = default;
};
