// Waiting in the session tests for what the session's thread does: a poll
// that leaves the test thread's queue alone, so posted messages stay queued.
#pragma once

#include <windows.h>

// Bound for anything the session is waited for; never reached when it works.
constexpr DWORD kWaitMs = 15000;

template <class Predicate>
bool WaitUntil(Predicate predicate, DWORD timeoutMs = kWaitMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!predicate()) {
        if (GetTickCount64() >= deadline) return false;
        Sleep(5);
    }
    return true;
}
