// The dialog thread's waits for the session and the scan client: sent
// messages and painting go on, input is held until the wait is over.
#include "DialogThreadWait.h"

namespace {

// Windows counts a thread that has not looked at its queue for 5 s as not
// responding; each slice of a long wait looks at least this often.
constexpr DWORD kQueueLookMs = 1000;

void HandleSentMessagesAndPaint() {
    MSG message;
    // Any peek delivers the messages sent to this thread; the paint filter
    // takes only WM_PAINT out of the queue, so nothing posted runs here.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT)) DispatchMessageW(&message);
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

}  // namespace

DialogInputHold::DialogInputHold() { EnumThreadWindows(GetCurrentThreadId(), DisableOne, reinterpret_cast<LPARAM>(this)); }

DialogInputHold::~DialogInputHold() {
    for (int i = m_count - 1; i >= 0; --i) {
        if (IsWindow(m_disabled[i])) EnableWindow(m_disabled[i], TRUE);
    }
}

BOOL CALLBACK DialogInputHold::DisableOne(HWND window, LPARAM self) {
    auto* hold = reinterpret_cast<DialogInputHold*>(self);
    if (hold->m_count >= kMaxWindows) return FALSE;
    if (!IsWindowVisible(window) || !IsWindowEnabled(window)) return TRUE;
    EnableWindow(window, FALSE);
    hold->m_disabled[hold->m_count++] = window;
    return TRUE;
}

DWORD WaitOnDialogThread(DWORD count, const HANDLE* handles, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        DWORD slice = kQueueLookMs;
        if (timeoutMs != INFINITE) {
            const ULONGLONG now = GetTickCount64();
            if (now >= deadline) slice = 0;
            else if (deadline - now < slice) slice = static_cast<DWORD>(deadline - now);
        }
        const DWORD result = MsgWaitForMultipleObjectsEx(count, handles, slice, QS_SENDMESSAGE | QS_PAINT, 0);
        if (result < WAIT_OBJECT_0 + count || result == WAIT_FAILED) return result;
        if (result >= WAIT_ABANDONED_0 && result < WAIT_ABANDONED_0 + count) return result;
        HandleSentMessagesAndPaint();
        if (timeoutMs != INFINITE && GetTickCount64() >= deadline) return WAIT_TIMEOUT;
    }
}
