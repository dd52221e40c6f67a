// SNMP manager stand-in: every question goes to the process's responder of
// that question, read under one lock so that a test may swap it at any time.
#include "SNMPManager.h"

#include <mutex>

namespace {

std::mutex g_mutex;
CSNMPManager::ErrorInfoResponder g_errorInfoResponder;
CSNMPManager::ScanProtocolResponder g_scanProtocolResponder;
CSNMPManager::SslResponder g_sslResponder;

// A copy, so that the responder runs without the lock held.
template <class Responder>
Responder Current(const Responder& responder) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return responder;
}

template <class Responder>
void Replace(Responder& responder, Responder replacement) {
    std::lock_guard<std::mutex> lock(g_mutex);
    responder = std::move(replacement);
}

std::wstring TextOf(const wchar_t* text) { return text ? std::wstring(text) : std::wstring(); }

}  // namespace

bool CSNMPManager::GetErrorInfo(const std::wstring& host, AlertStatusList& alerts) {
    const ErrorInfoResponder responder = Current(g_errorInfoResponder);
    return responder ? responder(host, alerts) : false;
}

void CSNMPManager::DetermineActiveScanProtocol(const wchar_t* address, ScanInterface& protocol, bool yvpScanSupport,
                                               bool ippScanSupport, IPVersion ipVersion) {
    const ScanProtocolResponder responder = Current(g_scanProtocolResponder);
    if (responder) protocol = responder(TextOf(address), yvpScanSupport, ippScanSupport, ipVersion);
}

int CSNMPManager::IsSSLEnabled(const wchar_t* address, std::wstring sslSysObjectId) {
    const SslResponder responder = Current(g_sslResponder);
    return responder ? responder(TextOf(address), sslSysObjectId) : kSslUndecided;
}

void CSNMPManager::SetErrorInfoResponder(ErrorInfoResponder responder) {
    Replace(g_errorInfoResponder, std::move(responder));
}

void CSNMPManager::SetScanProtocolResponder(ScanProtocolResponder responder) {
    Replace(g_scanProtocolResponder, std::move(responder));
}

void CSNMPManager::SetSslResponder(SslResponder responder) { Replace(g_sslResponder, std::move(responder)); }
