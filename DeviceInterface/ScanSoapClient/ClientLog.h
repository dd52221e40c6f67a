// The library's one logger: the process-wide logger of the utilities module,
// fetched by each default construction of a CScanSoapClient.
#pragma once

#include "KelvoLogger.h"

#include <atomic>
#include <string>

namespace scanclient {

// NULL until the first client is constructed; one per process.
extern std::atomic<CKelvoLogger*> g_logger;

// Writes one line through the logger. Formats have the Windows meanings:
// "%s" wide text, "%S" narrow text.
template <typename... Args>
void Log(const wchar_t* format, Args... args) {
    if (CKelvoLogger* logger = g_logger.load()) logger->WriteToLog(format, args...);
}

// The scheme and address of a request, so that a run shows whether it went
// over TLS: "Sending InitiateScanJob to https://...". Never the token or the
// ticket.
inline void LogRequest(const wchar_t* operation, const std::string& url) {
    Log(L"Sending %s to %S", operation, url.c_str());
}

}  // namespace scanclient
