// The library's one way to the process-wide log of the utilities module: the
// logger is fetched once (by DllMain) and every log line goes through it.
#pragma once

#include "KelvoLogger.h"

// Fetches the process-wide logger and opens its "WIA" log, unless a logger is
// already held. A logger that could not be had is asked for again next time.
void OpenModuleLog();

// The held logger, or null before OpenModuleLog found one.
CKelvoLogger* ModuleLogger();

// One log line from a wide printf-style format; nothing without a logger.
template <class... Args>
void WriteLog(const wchar_t* format, Args... args) {
    if (CKelvoLogger* logger = ModuleLogger()) logger->WriteToLog(format, args...);
}
