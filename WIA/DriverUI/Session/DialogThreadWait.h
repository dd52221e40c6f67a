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
    // Holds the input of the thread's windows but keeps frame's own frame
    // usable: frame stays enabled (its close box and keys reach it) and its
    // controls are disabled instead.
    explicit DialogInputHold(HWND frame);
    ~DialogInputHold();
    DialogInputHold(const DialogInputHold&) = delete;
    DialogInputHold& operator=(const DialogInputHold&) = delete;

private:
    static BOOL CALLBACK DisableOne(HWND window, LPARAM self);
    void Disable(HWND window);

    static constexpr int kMaxWindows = 64;
    HWND m_frame = nullptr;
    HWND m_disabled[kMaxWindows] = {};
    int m_count = 0;
};

// Waits until one of `handles` is signalled or timeoutMs has passed (count 0:
// only the time). Meanwhile the calling thread handles the messages other
// threads send to it (a session callback may be waiting for them) and paints
// its windows; posted messages and input stay queued. Returns WAIT_OBJECT_0 +
// index, WAIT_TIMEOUT, or WAIT_FAILED.
DWORD WaitOnDialogThread(DWORD count, const HANDLE* handles, DWORD timeoutMs);

// What WaitOnDialogThreadForClose returns when the user asked to close.
constexpr DWORD kWaitCloseRequested = 0x300;

// WaitOnDialogThread for a job that the user may end: meanwhile the input of
// the thread is read, and a close aimed at window (its close box, Alt+F4,
// Escape, a posted WM_CLOSE or SC_CLOSE) ends the wait with
// kWaitCloseRequested. Other input is dropped: it was meant for controls the
// job holds, and played afterwards it would act on another state.
DWORD WaitOnDialogThreadForClose(HWND window, DWORD count, const HANDLE* handles, DWORD timeoutMs);
