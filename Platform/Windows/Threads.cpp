// Threads from the C runtime (_beginthreadex), started suspended so that the
// handle is stored before the thread runs; waits and errors from the kernel.
#include "Threads.h"

#include "StartedThreads.h"

#include <windows.h>
#include <process.h>

namespace platform {
namespace {

struct StartBlock {
    ThreadProc proc;
    void* parameter;
};

unsigned __stdcall Trampoline(void* raw) {
    StartBlock start = *static_cast<StartBlock*>(raw);
    delete static_cast<StartBlock*>(raw);
    unsigned result = start.proc(start.parameter);
    startedthreads::Ended();
    return result;
}

}  // namespace

bool BeginThread(ThreadProc proc, void* parameter, HANDLE* handle) {
    *handle = nullptr;
    DWORD injected = 0;
    if (startedthreads::TakeInjectedFailure(injected)) {
        ::SetLastError(injected);
        return false;
    }
    startedthreads::Starting();
    auto* start = new StartBlock{proc, parameter};
    uintptr_t thread = _beginthreadex(nullptr, 0, &Trampoline, start, CREATE_SUSPENDED, nullptr);
    if (thread == 0) {
        DWORD error = ::GetLastError();
        delete start;
        startedthreads::Failed();
        ::SetLastError(error ? error : ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    // Stored while the thread still sleeps: it may close its own handle
    // through *handle as soon as it runs.
    HANDLE started = reinterpret_cast<HANDLE>(thread);
    *handle = started;
    ResumeThread(started);
    return true;
}

bool CloseHandle(HANDLE handle) { return handle != nullptr && ::CloseHandle(handle) != FALSE; }

DWORD GetLastError() { return ::GetLastError(); }

void SetLastError(DWORD error) { ::SetLastError(error); }

void Sleep(DWORD milliseconds) { ::Sleep(milliseconds); }

}  // namespace platform
