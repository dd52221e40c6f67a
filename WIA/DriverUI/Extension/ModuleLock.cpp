// The module lock counter of the COM server: one interlocked counter for the
// whole process, read by DllCanUnloadNow.
#include "ModuleLock.h"

namespace {
volatile LONG g_moduleLockCount = 0;
}

void LockModule() { InterlockedIncrement(&g_moduleLockCount); }

void UnlockModule() { InterlockedDecrement(&g_moduleLockCount); }

LONG ModuleLockCount() { return InterlockedCompareExchange(&g_moduleLockCount, 0, 0); }
