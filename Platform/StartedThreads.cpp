// Counting started threads, and failing starts on a test's request.
#include "StartedThreads.h"

#include "Threads.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {
namespace {

std::mutex g_mutex;
std::condition_variable g_changed;
int g_running = 0;
int g_failuresLeft = 0;
DWORD g_failureError = 0;

}  // namespace

namespace startedthreads {

bool TakeInjectedFailure(DWORD& error) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_failuresLeft <= 0) return false;
    --g_failuresLeft;
    error = g_failureError;
    return true;
}

void Starting() {
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_running;
}

void Failed() {
    std::lock_guard<std::mutex> lock(g_mutex);
    --g_running;
}

void Ended() {
    // Notify under the lock: a waiter that sees the count reach zero may let
    // the process end, and with it the condition variable.
    std::lock_guard<std::mutex> lock(g_mutex);
    --g_running;
    g_changed.notify_all();
}

}  // namespace startedthreads

bool WaitForStartedThreads(DWORD timeoutMilliseconds) {
    std::unique_lock<std::mutex> lock(g_mutex);
    return g_changed.wait_for(lock, std::chrono::milliseconds(timeoutMilliseconds), [] { return g_running == 0; });
}

void FailNextThreadStartsForTesting(int count, DWORD error) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_failuresLeft = count;
    g_failureError = error;
}

}  // namespace platform
