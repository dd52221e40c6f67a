// The count of threads started through BeginThread, and the test seam that
// fails thread starts: the same on both platforms, used by their Threads.cpp.
#pragma once

#include "WinTypes.h"

namespace platform {
namespace startedthreads {

// True, with the error to report, when a test asked this start to fail.
bool TakeInjectedFailure(DWORD& error);
// Around one start: Starting before the thread can run, Failed when it did
// not start after all, Ended when its proc has returned.
void Starting();
void Failed();
void Ended();

}  // namespace startedthreads
}  // namespace platform
