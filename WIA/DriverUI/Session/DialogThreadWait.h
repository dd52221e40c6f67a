// Waiting on the scan dialog's thread for other threads: the thread's windows
// keep painting and answering sent messages, while the user's input is held.
#pragma once

#include <windows.h>

// Disables every enabled top-level window of the calling thread for its
// lifetime and enables them again afterwards, so that a wait that keeps the
// windows alive does not also take clicks and keys for them.
class DialogInputHold {
public:
    DialogInputHold();
    ~DialogInputHold();
    DialogInputHold(const DialogInputHold&) = delete;
    DialogInputHold& operator=(const DialogInputHold&) = delete;

private:
    static BOOL CALLBACK DisableOne(HWND window, LPARAM self);

    static constexpr int kMaxWindows = 16;
    HWND m_disabled[kMaxWindows] = {};
    int m_count = 0;
};

// Waits until one of `handles` is signalled or timeoutMs has passed (count 0:
// only the time). Meanwhile the calling thread handles the messages other
// threads send to it (a session callback may be waiting for them) and paints
// its windows; posted messages and input stay queued. Returns WAIT_OBJECT_0 +
// index, WAIT_TIMEOUT, or WAIT_FAILED.
DWORD WaitOnDialogThread(DWORD count, const HANDLE* handles, DWORD timeoutMs);
