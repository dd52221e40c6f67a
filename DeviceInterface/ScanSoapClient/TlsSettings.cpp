// The client's TLS set-up on the runtime's context: its verify callback,
// its connect hook and, in the Windows build, Windows' trusted roots.
#include "TlsSettings.h"

#include "ClientLog.h"
#include "stdsoap2.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#ifdef _WIN32
#include <windows.h>
#include <wincrypt.h>
#endif

#include <atomic>
#include <cstring>

namespace scanclient {
namespace {

// The handshake runs on the thread that makes the request, inside the
// runtime's connect: what the callback finds is that request's.
thread_local CertificateProblem t_lastProblem = CertificateProblem::None;

CertificateProblem ProblemOf(int verifyError) {
    switch (verifyError) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return CertificateProblem::Expired;
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
        return CertificateProblem::OtherName;
    default:
        return CertificateProblem::NotTrusted;
    }
}

// The runtime's own callback does nothing but pass OpenSSL's verdict on; so
// does this one, after noting the first reason for a refusal.
int RecordingVerify(int ok, X509_STORE_CTX* store) {
    if (!ok && t_lastProblem == CertificateProblem::None) t_lastProblem = ProblemOf(X509_STORE_CTX_get_error(store));
    return ok;
}

// The runtime's own connect, taken from the first context (proxies are made
// on the host's thread and on image threads alike).
using ConnectFunction = SOAP_SOCKET (*)(struct soap*, const char*, const char*, int);
std::atomic<ConnectFunction> g_runtimeConnect{nullptr};

// The runtime checks the certificate's name itself only after the
// handshake, and says no more than "mismatch": OpenSSL is given the host
// too, so that the verification names a wrong name as such.
void ExpectHostName(struct soap* context, const char* host) {
    if (context->ctx == nullptr || host == nullptr || *host == '\0') return;
    X509_VERIFY_PARAM* param = SSL_CTX_get0_param(context->ctx);
    if (X509_VERIFY_PARAM_set1_ip_asc(param, host) != 1) {
        X509_VERIFY_PARAM_set1_ip(param, nullptr, 0);
        X509_VERIFY_PARAM_set1_host(param, host, 0);
    } else {
        X509_VERIFY_PARAM_set1_host(param, nullptr, 0);
    }
}

#ifdef _WIN32
// OpenSSL has no store of its own on Windows: the system's trusted roots
// (the ROOT store, with what the machine and the user added) are handed to
// it, certificate by certificate.
void AddWindowsRoots(SSL_CTX* ctx) {
    HCERTSTORE roots = CertOpenSystemStoreW(0, L"ROOT");
    if (roots == nullptr) {
        Log(L"Error....Windows' trusted root certificates could not be read.");
        return;
    }
    X509_STORE* store = SSL_CTX_get_cert_store(ctx);
    for (PCCERT_CONTEXT cert = CertEnumCertificatesInStore(roots, nullptr); cert != nullptr;
         cert = CertEnumCertificatesInStore(roots, cert)) {
        const unsigned char* der = cert->pbCertEncoded;
        if (X509* x509 = d2i_X509(nullptr, &der, static_cast<long>(cert->cbCertEncoded))) {
            X509_STORE_add_cert(store, x509);  // a certificate listed twice is refused, harmlessly
            X509_free(x509);
        }
    }
    CertCloseStore(roots, 0);
    ERR_clear_error();  // the refusals of duplicates, which are no error of a request
}
#endif

// The runtime bounds a handshake by the longest of the connect, send and
// receive time-outs (a minute for a job): a device that accepts and then
// stalls the handshake is given no longer than one that does not accept.
SOAP_SOCKET BoundedConnect(struct soap* context, const char* endpoint, const char* host, int port) {
    t_lastProblem = CertificateProblem::None;
#ifdef _WIN32
    // The TLS context is made at the first https connect of the context, as
    // the runtime itself does for a context without one, and not for every
    // proxy: with the system's roots read and parsed it costs about a tenth
    // of a second under Wine, for each proxy of every job, http ones too.
    if (context->ctx == nullptr && std::strncmp(endpoint, "https:", 6) == 0 && context->fsslauth(context) == SOAP_OK)
        AddWindowsRoots(context->ctx);
#endif
    ExpectHostName(context, host);
    const int receive = context->recv_timeout, send = context->send_timeout;
    if (context->connect_timeout != 0) {
        context->recv_timeout = context->connect_timeout;
        context->send_timeout = context->connect_timeout;
    }
    SOAP_SOCKET socket = g_runtimeConnect.load()(context, endpoint, host, port);
    context->recv_timeout = receive;
    context->send_timeout = send;
    return socket;
}

}  // namespace

void PrepareTls(struct soap* context) {
    context->fsslverify = RecordingVerify;
    if (context->fopen != BoundedConnect) {
        ConnectFunction none = nullptr;
        g_runtimeConnect.compare_exchange_strong(none, context->fopen);
        context->fopen = BoundedConnect;
    }
#ifdef _WIN32
    // OpenSSL's default paths on Windows are a build folder and an
    // environment variable: neither is the system's trust.
    const unsigned short flags = SOAP_SSL_DEFAULT | SOAP_SSL_NO_DEFAULT_CA_PATH;
#else
    const unsigned short flags = SOAP_SSL_DEFAULT;
#endif
#ifdef _WIN32
    // What soap_ssl_client_context would set, without making the context yet
    // (BoundedConnect makes it when a connect needs it).
    context->ssl_flags = SOAP_SSL_CLIENT | flags;
#else
    if (soap_ssl_client_context(context, flags, nullptr, nullptr, nullptr, nullptr, nullptr) != SOAP_OK)
        Log(L"Error....TLS could not be set up for the scanner's connection.");
#endif
}

CertificateProblem CertificateProblemOfLastConnect() { return t_lastProblem; }

}  // namespace scanclient
