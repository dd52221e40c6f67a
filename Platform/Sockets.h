// Socket behaviour as Windows has it: a write to a connection the peer has
// closed fails with an error instead of ending the process.
#pragma once

namespace platform {

// On Linux such a write raises SIGPIPE, whose default action ends the
// process; TLS writes go through OpenSSL, which cannot ask the kernel to
// spare it. Sets SIGPIPE to be ignored unless the process has chosen a
// disposition of its own. Cheap after the first call.
void UseWindowsSocketSemantics();

}  // namespace platform
