// scan_bridge: the native half of the scan bridge. Runs one scan client per
// connection of the Windows side's device client interface on loopback.
// Usage: scan_bridge [--port N] [--print-notifications]   (default: a free port)
// Prints the port on its first line (then, when asked, each notification it
// forwards); exits when its standard input closes.
#include "BridgeListener.h"
#include "BridgeSession.h"
#include "ScanDriver.h"
#include "Sockets.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Sessions get this long to end once the connections are closed; a job the
// device keeps open is left behind rather than holding the host.
constexpr std::chrono::milliseconds kStopWait(2000);

// Wire texts are UTF-8: with a UTF-8 narrow code page every text reaches
// the client unchanged and every path the client writes can be sent.
bool UseUtf8CodePage()
{
    if (std::setlocale(LC_CTYPE, "") && !std::strcmp(nl_langinfo(CODESET), "UTF-8"))
        return true;
    return std::setlocale(LC_CTYPE, "C.UTF-8") && !std::strcmp(nl_langinfo(CODESET), "UTF-8");
}

void WaitForStandardInputEnd()
{
    char buffer[256];
    while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
}

}  // namespace

int main(int argc, char** argv)
{
    uint16_t port = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--print-notifications")) {
            bridge::BridgeSession::PrintNotifications(true);
        } else if (i + 1 < argc && !std::strcmp(argv[i], "--port")) {
            port = static_cast<uint16_t>(std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: scan_bridge [--port N] [--print-notifications]\n");
            return 2;
        }
    }
    if (!UseUtf8CodePage()) {
        std::fprintf(stderr, "scan_bridge: no UTF-8 locale (C.UTF-8) on this system\n");
        return 1;
    }
    platform::UseWindowsSocketSemantics();
    scandriver::UseUnattendedPrompt();

    bridge::BridgeListener listener;
    std::string error;
    if (!listener.Start(port, error)) {
        std::fprintf(stderr, "scan_bridge: cannot listen on 127.0.0.1:%u: %s\n", port, error.c_str());
        return 1;
    }
    std::printf("%u\n", listener.Port());
    std::fflush(stdout);

    WaitForStandardInputEnd();
    if (!listener.Stop(kStopWait)) {
        std::fprintf(stderr, "scan_bridge: a scan job is still running; exiting without it\n");
        std::fflush(stderr);
        std::_Exit(0);
    }
    return 0;
}
