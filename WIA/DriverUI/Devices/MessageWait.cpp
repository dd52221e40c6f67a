// The dialog thread's wait for its helpers: sent and posted messages are
// handled as they come, so that no other thread blocks on this one and its
// windows repaint. The busy cursor is put back after each message, since the
// windows set their own cursor as the mouse moves.
#include "MessageWait.h"

void WaitAnsweringMessages(HANDLE handle) {
    const HCURSOR busy = LoadCursorW(nullptr, IDC_WAIT);
    const bool showBusy = GetCursor() == busy;
    bool quitSeen = false;
    for (;;) {
        // After a WM_QUIT only sent messages are handled: the quit belongs to
        // the thread's own loop, which gets it again when the wait is over.
        const DWORD wake = quitSeen ? QS_SENDMESSAGE : QS_ALLINPUT;
        const DWORD result = MsgWaitForMultipleObjectsEx(1, &handle, INFINITE, wake, MWMO_INPUTAVAILABLE);
        if (result != WAIT_OBJECT_0 + 1) break;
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
    }
}
