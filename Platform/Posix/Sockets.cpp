// SIGPIPE set to ignored once, unless the host chose a handler itself.
#include "Sockets.h"

#include <csignal>
#include <mutex>

namespace platform {

void UseWindowsSocketSemantics() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction current {};
        if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            std::signal(SIGPIPE, SIG_IGN);
    });
}

}  // namespace platform
