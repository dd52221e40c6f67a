// SNMP manager stand-in: the alert query goes to the process's responder.
#include "SNMPManager.h"

#include <mutex>

namespace {

std::mutex g_mutex;
CSNMPManager::ErrorInfoResponder g_responder;

}  // namespace

bool CSNMPManager::GetErrorInfo(const std::wstring& host, AlertStatusList& alerts)
{
    ErrorInfoResponder responder;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        responder = g_responder;
    }
    return responder ? responder(host, alerts) : false;
}

void CSNMPManager::SetErrorInfoResponder(ErrorInfoResponder responder)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_responder = std::move(responder);
}
