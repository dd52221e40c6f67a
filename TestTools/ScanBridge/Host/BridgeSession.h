// One connection of the bridge host: one scan client driven by the frames
// of the Windows side's device client interface, its job streamed back.
#pragma once

#include "ScanDriver.h"
#include "SocketStream.h"

#include <string>
#include <thread>

namespace bridge {

class BridgeSession {
public:
    BridgeSession(int fd, unsigned id);
    ~BridgeSession();
    BridgeSession(const BridgeSession&) = delete;
    BridgeSession& operator=(const BridgeSession&) = delete;

    // Answers frames until the peer closes or sends a frame it must not;
    // then waits for a running job's end, which still uses the client.
    void Run();
    // From another thread: closes the connection; Run then returns once the
    // job (if any) has ended.
    void Close() { m_stream.Shutdown(); }
    // Process-wide: every notification forwarded is also printed to standard
    // output, one line each, for a person following the job.
    static void PrintNotifications(bool print);

private:
    // False with `fault` set when the frame breaks the protocol.
    bool Handle(const Frame& frame, std::string& fault);
    bool HandleScan(const Frame& frame, std::string& fault);
    void WatchJob();
    static int OnNotification(ScanNotification* notification, void* context);

    SocketStream m_stream;
    const unsigned m_id;
    scandriver::ScanDriver m_driver;
    QRL_FP_CALLBACK m_callback;
    std::thread m_jobWatcher;
};

}  // namespace bridge
