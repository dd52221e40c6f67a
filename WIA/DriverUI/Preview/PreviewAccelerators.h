// The preview dialog's keys: accelerator table 201 of the resource module,
// translated by a message-filter hook while the preview is open.
#pragma once

#include <windows.h>

// Loads the table once and hooks the thread's dialog messages for preview.
// False when the hook could not be installed.
bool InstallPreviewAccelerators(HWND preview);
// Unhooks and destroys the table; nothing to do when none is installed.
void RemovePreviewAccelerators();

// What is installed now (null when the preview is closed); tests read them.
HHOOK PreviewAcceleratorHookHandle();
HACCEL PreviewAcceleratorTable();

// Translates keys meant for the preview or one of its controls. Keys of any
// other dialog of the thread (the About box over the preview) pass on.
LRESULT CALLBACK PreviewAcceleratorHook(int code, WPARAM wParam, LPARAM lParam);
