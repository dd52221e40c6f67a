// The current device as the settings panel and its dialogs see it.
#pragma once

#include "DeviceRecord.h"

class CQRL_ScanDS;

// A copy of the current device of the device data object's list: the only
// entry when the list holds one, else the first entry marked selected, else
// a newly constructed Device.
Device CurrentDeviceCopy(CQRL_ScanDS* extension);
