// Waiting on a test thread that owns windows, with its messages dispatched.
#include "MessagePumpWait.h"

DWORD WaitPumpingMessages(HANDLE handle, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        const ULONGLONG now = GetTickCount64();
        // Checked after the queue is emptied, so a timeout of 0 still dispatches what is pending
        // and polls the handle once. It also keeps deadline - now above zero for the wait below.
        if (now >= deadline)
            return handle && WaitForSingleObject(handle, 0) == WAIT_OBJECT_0 ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
        const DWORD count = handle ? 1 : 0;
        const DWORD result = MsgWaitForMultipleObjectsEx(
            count, handle ? &handle : nullptr, static_cast<DWORD>(deadline - now), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        // With a null handle the count is 0 and WAIT_OBJECT_0 means that a message arrived, so the
        // loop goes round to dispatch it.
        if (handle && result == WAIT_OBJECT_0) return WAIT_OBJECT_0;
        if (result == WAIT_TIMEOUT) return WAIT_TIMEOUT;
    }
}
