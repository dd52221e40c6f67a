// The parameter block of one run of the main scan dialog: made by DeviceDialog,
// passed as the dialog's creation parameter and handed back by the session.
#pragma once

#include "WiaInterfaces.h"

class CQRL_ScanDS;

struct ScanDialogParams {
    DEVICEDIALOGDATA2* dialogData;
    CQRL_ScanDS* extension;
};
