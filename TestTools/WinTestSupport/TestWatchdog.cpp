// Ends a hanging test program with a message naming what hung.
#include "TestWatchdog.h"

#include <cstdio>

// Members are initialised in the order the class declares them, so the time, the text and the
// event are ready before the thread that reads them starts.
TestWatchdog::TestWatchdog(DWORD timeoutMs, std::string what)
    : m_timeoutMs(timeoutMs),
      m_what(std::move(what)),
      m_disarmed(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_thread(CreateThread(nullptr, 0, Watch, this, 0, nullptr)) {}

TestWatchdog::~TestWatchdog() {
    SetEvent(m_disarmed);
    // Watch uses the members and the event handle, so both must outlive the thread.
    WaitForSingleObject(m_thread, INFINITE);
    CloseHandle(m_thread);
    CloseHandle(m_disarmed);
}

DWORD WINAPI TestWatchdog::Watch(LPVOID self) {
    auto* watchdog = static_cast<TestWatchdog*>(self);
    // A signalled event ends the wait early and the thread returns quietly.
    if (WaitForSingleObject(watchdog->m_disarmed, watchdog->m_timeoutMs) == WAIT_TIMEOUT) {
        std::fprintf(stderr, "watchdog: still running after %lu ms: %s\n",
                     static_cast<unsigned long>(watchdog->m_timeoutMs), watchdog->m_what.c_str());
        std::fflush(stderr);
        ExitProcess(3);
    }
    return 0;
}
