// Threads from the C runtime (_beginthreadex), started suspended so that the
// handle is stored before the thread runs; waits and errors from the kernel.
#include "Threads.h"

#include <windows.h>
#include <process.h>

#include <condition_variable>
#include <mutex>

namespace platform {
namespace {

std::mutex g_mutex;
std::condition_variable g_changed;
int g_running = 0;
int g_failuresLeft = 0;
DWORD g_failureError = 0;

struct StartBlock {
    ThreadProc proc;
    void* parameter;
};

unsigned __stdcall Trampoline(void* raw)
{
    StartBlock start = *static_cast<StartBlock*>(raw);
    delete static_cast<StartBlock*>(raw);
    unsigned result = start.proc(start.parameter);
    std::lock_guard<std::mutex> lock(g_mutex);
    --g_running;
    g_changed.notify_all();
    return result;
}

}  // namespace

bool BeginThread(ThreadProc proc, void* parameter, HANDLE* handle)
{
    *handle = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_failuresLeft > 0) {
            --g_failuresLeft;
            ::SetLastError(g_failureError);
            return false;
        }
        ++g_running;
    }
    auto* start = new StartBlock{proc, parameter};
    uintptr_t thread = _beginthreadex(nullptr, 0, &Trampoline, start, CREATE_SUSPENDED, nullptr);
    if (thread == 0) {
        DWORD error = ::GetLastError();
        delete start;
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            --g_running;
        }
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

bool WaitForStartedThreads(DWORD timeoutMilliseconds)
{
    std::unique_lock<std::mutex> lock(g_mutex);
    return g_changed.wait_for(lock, std::chrono::milliseconds(timeoutMilliseconds), [] { return g_running == 0; });
}

void FailNextThreadStartsForTesting(int count, DWORD error)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_failuresLeft = count;
    g_failureError = error;
}

}  // namespace platform
