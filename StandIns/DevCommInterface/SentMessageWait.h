// Waiting on a thread that other threads send messages to (the scan dialog's):
// their SendMessage calls are let through, or both sides would wait for good.
#pragma once

#include <windows.h>

// Returns once handle is signalled or timeoutMs (INFINITE: no limit) has
// passed. Meanwhile only sent messages are handled; posted ones and input stay
// queued.
void WaitLettingSentMessagesThrough(HANDLE handle, DWORD timeoutMs);
