// The dialog thread's wait for its helpers: sent and posted messages are
// handled as they come, so that no other thread blocks on this one and its
// windows repaint. The busy cursor is put back after each message, since the
// windows set their own cursor as the mouse moves.
#include "MessageWait.h"

namespace {

// What is left of timeoutMs since start, for the next wait.
DWORD TimeLeft(ULONGLONG start, DWORD timeoutMs) {
    if (timeoutMs == INFINITE) return INFINITE;
    const ULONGLONG spent = GetTickCount64() - start;
    return spent >= timeoutMs ? 0 : static_cast<DWORD>(timeoutMs - spent);
}

}  // namespace

bool WaitAnsweringMessages(HANDLE handle, DWORD timeoutMs) {
    return WaitAnsweringMessagesForAny(1, &handle, timeoutMs) == WAIT_OBJECT_0;
}

DWORD WaitAnsweringMessagesForAny(DWORD count, const HANDLE* handles, DWORD timeoutMs) {
    const ULONGLONG start = GetTickCount64();
    const HCURSOR busy = LoadCursorW(nullptr, IDC_WAIT);
    const bool showBusy = GetCursor() == busy;
    bool quitSeen = false;
    for (;;) {
        // After a WM_QUIT only sent messages are handled: the quit belongs to
        // the thread's own loop, which gets it again when the wait is over.
        const DWORD wake = quitSeen ? QS_SENDMESSAGE : QS_ALLINPUT;
        const DWORD left = TimeLeft(start, timeoutMs);
        const DWORD result = MsgWaitForMultipleObjectsEx(count, handles, left, wake, MWMO_INPUTAVAILABLE);
        if (result < WAIT_OBJECT_0 + count) return result;
        if (result == WAIT_TIMEOUT) return WAIT_TIMEOUT;
        if (result != WAIT_OBJECT_0 + count) return WAIT_FAILED;
        MSG msg;
        if (quitSeen) {
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            continue;
        }
        while (!quitSeen && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quitSeen = true;
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (showBusy) SetCursor(busy);
        // Messages that keep coming must not stretch a bounded wait.
        if (left == 0) {
            const DWORD last = WaitForMultipleObjects(count, handles, FALSE, 0);
            return last < WAIT_OBJECT_0 + count ? last : WAIT_TIMEOUT;
        }
    }
}
