// Waiting on a test thread that owns windows: other threads may send messages
// to those windows (EnableWindow, EndDialog) and block until they are handled.
#pragma once

#include <windows.h>

// Waits for handle (null: only for the time) while dispatching every message
// of this thread. WAIT_OBJECT_0 when the handle was signalled, else WAIT_TIMEOUT.
DWORD WaitPumpingMessages(HANDLE handle, DWORD timeoutMs);

// Runs the thread's messages until predicate() holds or timeoutMs passed.
template <class Predicate>
bool PumpUntil(Predicate predicate, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!predicate()) {
        if (GetTickCount64() >= deadline) return false;
        WaitPumpingMessages(nullptr, 10);
    }
    return true;
}
