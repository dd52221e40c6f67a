// TLS of every proxy the client makes: whose certificates are trusted, a
// handshake bounded like the connect, and why a certificate was refused.
#pragma once

#include "FaultMapping.h"

struct soap;

namespace scanclient {

// Sets up the context's TLS before its first request: the runtime's server
// authentication (certificate chain and host name), with the system's
// trusted roots (Windows' ROOT certificate store in the Windows build,
// OpenSSL's default store natively); the verification's result recorded for
// CertificateProblemOfLastConnect; the handshake given the connect time-out
// as its bound instead of the longest of the context's time-outs.
void PrepareTls(struct soap* context);

// Why the calling thread's last TLS connect refused the device's
// certificate, None when it did not (or there was no TLS connect).
CertificateProblem CertificateProblemOfLastConnect();

}  // namespace scanclient
