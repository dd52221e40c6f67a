// Ends a test program that hangs: a deadlock under test would otherwise
// leave ctest waiting with no word on which test stuck.
#pragma once

#include <windows.h>

#include <string>

class TestWatchdog {
public:
    // Unless disarmed (destroyed) within timeoutMs, prints what and ends the
    // process with exit code 3.
    TestWatchdog(DWORD timeoutMs, std::string what);
    ~TestWatchdog();
    TestWatchdog(const TestWatchdog&) = delete;
    TestWatchdog& operator=(const TestWatchdog&) = delete;

private:
    static DWORD WINAPI Watch(LPVOID self);

    const DWORD m_timeoutMs;
    const std::string m_what;
    HANDLE m_disarmed;
    HANDLE m_thread;
};
