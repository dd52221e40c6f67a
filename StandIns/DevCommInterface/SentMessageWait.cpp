// The wait of the device client stand-in on the dialog thread: a
// sent-message wake-up handles the sent messages and waits again.
#include "SentMessageWait.h"

void WaitLettingSentMessagesThrough(HANDLE handle, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        DWORD left = INFINITE;
        if (timeoutMs != INFINITE) {
            const ULONGLONG now = GetTickCount64();
            left = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
        }
        if (MsgWaitForMultipleObjectsEx(1, &handle, left, QS_SENDMESSAGE, 0) != WAIT_OBJECT_0 + 1) return;
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}
