// Waiting on the dialog thread for work of other threads, while its windows
// go on answering messages and the busy cursor shows.
#pragma once

#include <windows.h>

// Waits for handle, dispatching every message of this thread meanwhile, at
// most timeoutMs. True when the handle was signalled.
bool WaitAnsweringMessages(HANDLE handle, DWORD timeoutMs = INFINITE);
// The same for the first of count handles: WAIT_OBJECT_0 + its index, or
// WAIT_TIMEOUT (WAIT_FAILED when the handles cannot be waited on).
DWORD WaitAnsweringMessagesForAny(DWORD count, const HANDLE* handles, DWORD timeoutMs = INFINITE);

// Shows the busy cursor for the life of the object and restores the old one.
class BusyCursor {
public:
    BusyCursor() : m_previous(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
    ~BusyCursor() { SetCursor(m_previous); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    HCURSOR m_previous;
};
