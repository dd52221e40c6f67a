// One job per thread, all at once, with one wait on the dialog thread that
// answers its messages: the device list's name lookups and echoes.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>

// Runs job(i) for every i below count, each on a thread of its own, and
// waits until all have ended or timeoutMs has passed; true when all ended.
// A job still running after the wait goes on alone and must own, or share,
// all it touches. Its thread holds the module, so that the code it runs
// stays loaded until it ends.
bool RunEachOnItsOwnThread(size_t count, std::function<void(size_t)> job, DWORD timeoutMs);

// The same threads without the wait: the caller waits as it needs to (on
// *allEnded, set once every job has ended) while it holds the returned
// keeper; the handle lives as long as the keeper or a job still running.
std::shared_ptr<void> StartEachOnItsOwnThread(size_t count, std::function<void(size_t)> job, HANDLE* allEnded);
