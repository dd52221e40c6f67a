// Threads, waits and the calling thread's last error, in the form the
// Windows code expects (_beginthreadex, CloseHandle, Sleep, GetLastError).
#pragma once

#include "WinTypes.h"

namespace platform {

using ThreadProc = unsigned (*)(void* parameter);

// Starts proc(parameter) on a new thread with the default stack size. The
// handle is stored in *handle before proc runs, so the thread may read and
// close its own handle at once (as a suspended start followed by a resume
// gives on Windows). On failure *handle is NULL, the calling thread's last
// error holds the reason (an errno value) and the result is false.
bool BeginThread(ThreadProc proc, void* parameter, HANDLE* handle);

// Releases the handle; the thread itself runs on. NULL is refused.
bool CloseHandle(HANDLE handle);

// The calling thread's last error, as set by a failed call of this layer.
DWORD GetLastError();
void SetLastError(DWORD error);

void Sleep(DWORD milliseconds);

// For hosts and tests that must outlive the threads they caused: waits until
// every thread started by BeginThread has returned from its proc. Returns
// false when the time ran out first.
bool WaitForStartedThreads(DWORD timeoutMilliseconds);

// Test seam: the next `count` thread starts fail with `error` without
// starting anything, as a system out of threads would.
void FailNextThreadStartsForTesting(int count, DWORD error);

}  // namespace platform
