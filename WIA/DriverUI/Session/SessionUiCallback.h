// The callback that carries the scan session's messages (DialogMessages.h)
// to the scan dialogs; the session calls it on its notification thread.
#pragma once

#include <windows.h>

#include "DialogMessages.h"
#include "ScanDialogParams.h"

// The dialog's answer counts only for SM_QRL_XFERREADYMSG on XFERREADY:
// non-zero means the dialog took it.
using SessionUiCallback = int (*)(ScanDialogParams* context, unsigned message);
