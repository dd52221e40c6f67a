// Library-wide values of the scan client: one per process, unguarded, as one
// job submission per process runs at a time.
#pragma once

namespace scanclient {

// Set when a submission's failure is to be reported by its error category.
extern int switchProtocolFlag;

}  // namespace scanclient
