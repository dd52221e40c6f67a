// The threads of a pass share one block with the job and the count of jobs
// still running; the last one to end wakes the waiting dialog thread. The
// block lives as long as its last user, the wait or a late thread.
#include "ThreadPass.h"

#include <atomic>
#include <memory>

#include "MessageWait.h"

namespace {

struct Pass {
    explicit Pass(std::function<void(size_t)> work, size_t count)
        : job(std::move(work)), running(count), allEnded(CreateEventW(nullptr, TRUE, count == 0, nullptr)) {}
    ~Pass() {
        if (allEnded) CloseHandle(allEnded);
    }
    void Ended() {
        if (--running == 0) SetEvent(allEnded);
    }
    const std::function<void(size_t)> job;
    std::atomic<size_t> running;
    const HANDLE allEnded;
};

struct ThreadStart {
    std::shared_ptr<Pass> pass;
    size_t index;
    HMODULE module;
};

DWORD WINAPI RunOne(LPVOID parameter) {
    auto* start = static_cast<ThreadStart*>(parameter);
    start->pass->job(start->index);
    start->pass->Ended();
    const HMODULE module = start->module;
    delete start;
    if (module) FreeLibraryAndExitThread(module, 0);
    return 0;
}

// A reference on the module that holds this code, for one thread to give back.
HMODULE HoldThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&RunOne), &module);
    return module;
}

}  // namespace

std::shared_ptr<void> StartEachOnItsOwnThread(size_t count, std::function<void(size_t)> job, HANDLE* allEnded) {
    auto pass = std::make_shared<Pass>(std::move(job), count);
    *allEnded = pass->allEnded;
    if (!pass->allEnded) return nullptr;
    for (size_t i = 0; i < count; ++i) {
        auto* start = new ThreadStart{pass, i, HoldThisModule()};
        HANDLE thread = CreateThread(nullptr, 0, &RunOne, start, 0, nullptr);
        if (thread) {
            CloseHandle(thread);
            continue;
        }
        // Not run: it counts as ended, and its result stays as it was.
        if (start->module) FreeLibrary(start->module);
        delete start;
        pass->Ended();
    }
    return pass;
}

bool RunEachOnItsOwnThread(size_t count, std::function<void(size_t)> job, DWORD timeoutMs) {
    HANDLE allEnded = nullptr;
    const std::shared_ptr<void> pass = StartEachOnItsOwnThread(count, std::move(job), &allEnded);
    return pass && WaitAnsweringMessages(allEnded, timeoutMs);
}
