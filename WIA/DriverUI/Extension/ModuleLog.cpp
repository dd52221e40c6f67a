// The process-wide logger as the library holds it: fetched on the first entry
// call that finds one, opened under the name "WIA", never closed here.
#include "ModuleLog.h"

#include <atomic>

namespace {
std::atomic<CKelvoLogger*> g_logger{nullptr};
}

void OpenModuleLog() {
    if (g_logger.load()) return;
    CKelvoLogger* logger = CKelvoLogger::GetLogInstance();
    if (!logger) return;
    // The loader lock serialises DllMain; the exchange only keeps a test that
    // calls this from its own threads from opening the file twice.
    CKelvoLogger* expected = nullptr;
    if (g_logger.compare_exchange_strong(expected, logger)) logger->InitFile(L"WIA");
}

CKelvoLogger* ModuleLogger() { return g_logger.load(); }
