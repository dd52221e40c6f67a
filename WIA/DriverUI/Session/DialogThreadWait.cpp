// The dialog thread's waits for the session and the scan client: sent
// messages and painting go on, input is held until the wait is over.
#include "DialogThreadWait.h"

namespace {

// Windows counts a thread that has not looked at its queue for 5 s as not
// responding; each slice of a long wait looks at least this often.
constexpr DWORD kQueueLookMs = 1000;

bool IsCloseGesture(const MSG& message, HWND window) {
    const bool atWindow = message.hwnd == window || IsChild(window, message.hwnd);
    switch (message.message) {
    case WM_NCLBUTTONDOWN:
        return message.hwnd == window && message.wParam == HTCLOSE;
    case WM_KEYDOWN:
        return atWindow && message.wParam == VK_ESCAPE;
    case WM_SYSKEYDOWN:
        return atWindow && message.wParam == VK_F4;
    default:
        return false;
    }
}

// Reads the input and the close requests posted to window; true for a close.
bool TakeCloseRequest(HWND window) {
    bool close = false;
    MSG message;
    // By ranges, so that posted keys and clicks are read as well as typed ones.
    const UINT inputRanges[][2] = {
        {WM_KEYFIRST, WM_KEYLAST}, {WM_MOUSEFIRST, WM_MOUSELAST}, {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK}};
    for (const auto& range : inputRanges) {
        while (PeekMessageW(&message, nullptr, range[0], range[1], PM_REMOVE))
            close = IsCloseGesture(message, window) || close;
    }
    while (PeekMessageW(&message, window, WM_CLOSE, WM_CLOSE, PM_REMOVE)) close = true;
    while (PeekMessageW(&message, window, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE)) {
        if ((message.wParam & 0xFFF0) == SC_CLOSE)
            close = true;
        else
            DispatchMessageW(&message);
    }
    return close;
}

void HandleSentMessagesAndPaint() {
    MSG message;
    // Any peek delivers the messages sent to this thread; the paint filter
    // takes only WM_PAINT out of the queue, so nothing posted runs here.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT)) DispatchMessageW(&message);
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

}  // namespace

DialogInputHold::DialogInputHold() {
    EnumThreadWindows(GetCurrentThreadId(), DisableOne, reinterpret_cast<LPARAM>(this));
}

DialogInputHold::DialogInputHold(HWND frame) : m_frame(frame) {
    EnumThreadWindows(GetCurrentThreadId(), DisableOne, reinterpret_cast<LPARAM>(this));
    for (HWND child = GetWindow(frame, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) Disable(child);
    // Keys go to the focus, which a disabled control no longer takes.
    if (IsWindowEnabled(frame)) SetFocus(frame);
}

DialogInputHold::~DialogInputHold() {
    for (int i = m_count - 1; i >= 0; --i) {
        if (IsWindow(m_disabled[i])) EnableWindow(m_disabled[i], TRUE);
    }
}

BOOL CALLBACK DialogInputHold::DisableOne(HWND window, LPARAM self) {
    auto* hold = reinterpret_cast<DialogInputHold*>(self);
    if (window != hold->m_frame) hold->Disable(window);
    return hold->m_count < kMaxWindows;
}

void DialogInputHold::Disable(HWND window) {
    if (m_count >= kMaxWindows || !IsWindowVisible(window) || !IsWindowEnabled(window)) return;
    EnableWindow(window, FALSE);
    m_disabled[m_count++] = window;
}

DWORD WaitOnDialogThread(DWORD count, const HANDLE* handles, DWORD timeoutMs) {
    return WaitOnDialogThreadForClose(nullptr, count, handles, timeoutMs);
}

DWORD WaitOnDialogThreadForClose(HWND window, DWORD count, const HANDLE* handles, DWORD timeoutMs) {
    const DWORD wakeMask = QS_SENDMESSAGE | QS_PAINT | (window ? QS_INPUT : 0);
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        DWORD slice = kQueueLookMs;
        if (timeoutMs != INFINITE) {
            const ULONGLONG now = GetTickCount64();
            if (now >= deadline)
                slice = 0;
            else if (deadline - now < slice)
                slice = static_cast<DWORD>(deadline - now);
        }
        const DWORD result = MsgWaitForMultipleObjectsEx(count, handles, slice, wakeMask, 0);
        if (result < WAIT_OBJECT_0 + count || result == WAIT_FAILED) return result;
        if (result >= WAIT_ABANDONED_0 && result < WAIT_ABANDONED_0 + count) return result;
        HandleSentMessagesAndPaint();
        if (window && TakeCloseRequest(window)) return kWaitCloseRequested;
        if (timeoutMs != INFINITE && GetTickCount64() >= deadline) return WAIT_TIMEOUT;
    }
}
