// Picture buttons that keep their picture while disabled: the dialog holds
// its controls disabled during a direct-mode job, and a disabled icon button
// would show only the grey outline of its picture.
#pragma once

#include <windows.h>

// From now on the icon button (BS_ICON with BM_SETIMAGE) draws its picture
// in full colour while it is disabled; enabled, it draws as before. The
// subclass goes with the button.
void KeepPictureWhileDisabled(HWND button);
