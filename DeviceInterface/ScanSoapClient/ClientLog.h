// The library's one logger: the process-wide logger of the utilities module,
// fetched by each default construction of a CScanSoapClient.
#pragma once

#include "KelvoLogger.h"

#include <atomic>

namespace scanclient {

// NULL until the first client is constructed; one per process.
extern std::atomic<CKelvoLogger*> g_logger;

// Writes one line through the logger. Formats have the Windows meanings:
// "%s" wide text, "%S" narrow text.
template <typename... Args>
void Log(const wchar_t* format, Args... args)
{
    if (CKelvoLogger* logger = g_logger.load())
        logger->WriteToLog(format, args...);
}

}  // namespace scanclient
