// The module lock counter of the COM server: DllCanUnloadNow answers from it,
// and every live factory, extension object and LockServer(TRUE) holds one.
#pragma once

#include <windows.h>

// Raise and lower the process-wide counter atomically (COM may call from any
// thread of the client process).
void LockModule();
void UnlockModule();

// The counter's current value.
LONG ModuleLockCount();
