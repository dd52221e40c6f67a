// Library-wide values of the scan client: one per process, unguarded, as one
// job submission per process runs at a time.
#pragma once

#include "FaultMapping.h"

namespace scanclient {

// Set when a submission's failure is to be reported by its error category.
extern int switchProtocolFlag;

// Set by a submission whose TLS connect refused the device's certificate
// (and cleared by each submission): such a job is never sent again over
// plain http, where its token and ticket would travel in clear.
extern CertificateProblem certificateProblem;

}  // namespace scanclient
