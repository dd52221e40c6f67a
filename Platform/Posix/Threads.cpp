// Thread starts on POSIX threads. Threads are detached: the handle only names
// them, as a Windows thread handle does once nobody waits on it.
#include "Threads.h"

#include "StartedThreads.h"

#include <pthread.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

struct PlatformThread {
    platform::ThreadProc proc = nullptr;
    void* parameter = nullptr;
};

namespace platform {
namespace {

thread_local DWORD t_lastError = 0;

// What the new thread needs before it may run the proc: the caller stores
// the handle first, then opens the gate.
struct StartBlock {
    ThreadProc proc;
    void* parameter;
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
};

void* Trampoline(void* raw) {
    auto* start = static_cast<StartBlock*>(raw);
    {
        std::unique_lock<std::mutex> lock(start->mutex);
        start->cv.wait(lock, [start] { return start->open; });
    }
    ThreadProc proc = start->proc;
    void* parameter = start->parameter;
    delete start;
    proc(parameter);
    startedthreads::Ended();
    return nullptr;
}

}  // namespace

bool BeginThread(ThreadProc proc, void* parameter, HANDLE* handle) {
    *handle = nullptr;
    DWORD injected = 0;
    if (startedthreads::TakeInjectedFailure(injected)) {
        SetLastError(injected);
        return false;
    }
    auto* start = new StartBlock{proc, parameter, {}, {}, false};
    auto* record = new PlatformThread{proc, parameter};

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t tid;
    startedthreads::Starting();
    int rc = pthread_create(&tid, &attr, Trampoline, start);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        startedthreads::Failed();
        delete start;
        delete record;
        SetLastError(static_cast<DWORD>(rc));
        return false;
    }
    *handle = record;
    {
        // Notify under the lock: once it is released the thread may free `start`.
        std::lock_guard<std::mutex> lock(start->mutex);
        start->open = true;
        start->cv.notify_one();
    }
    return true;
}

bool CloseHandle(HANDLE handle) {
    if (handle == nullptr) {
        SetLastError(EINVAL);
        return false;
    }
    delete handle;
    return true;
}

DWORD GetLastError() { return t_lastError; }

void SetLastError(DWORD error) { t_lastError = error; }

void Sleep(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

}  // namespace platform
