// The scan session's messages to the scan dialogs and the callback that
// carries them; the session calls it on its notification thread.
#pragma once

#include <windows.h>

#include "ScanDialogParams.h"

constexpr UINT SM_QRL_XFERREADYMSG = WM_APP + 0x65;    // device ready, or before the first image
constexpr UINT SM_QRL_CLOSEUIMSG = WM_APP + 0x66;      // last message of a close request
constexpr UINT SM_QRL_USERCANCELMSG = WM_APP + 0x67;   // cancel at the device
constexpr UINT SM_QRL_CLOSEDSMSG = WM_APP + 0x68;      // job cleared or could not start
constexpr UINT SM_QRL_XFERDONEMSG = WM_APP + 0x6B;     // job done, every image taken
constexpr UINT SM_QRL_SCANNERJAMMSG = WM_APP + 0x6C;   // paper jam
constexpr UINT SM_QRL_IMAGEADDEDMSG = WM_APP + 0x6E;   // a path joined the image list
constexpr UINT SM_QRL_CLOSEDSREQMSG = WM_APP + 0x6F;   // a close request was processed

// The dialog's answer counts only for SM_QRL_XFERREADYMSG on XFERREADY:
// non-zero means the dialog took it.
using SessionUiCallback = int (*)(ScanDialogParams* context, unsigned message);
