// The bridge host as a child process of a test, with a loopback client that
// speaks its frames: started, fed and stopped by the test.
#pragma once

#include "BridgeProtocol.h"
#include "SocketStream.h"

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace bridge {

class BridgeProcess {
public:
    BridgeProcess();   // started, its port read; ADD_FAILURE when it does not start
    ~BridgeProcess();  // stdin closed, the process waited for (killed if it hangs)

    uint16_t Port() const { return m_port; }
    // Closes its standard input; true when it then exits with status 0 in time.
    bool CloseInputAndWait();
    std::string Log();  // what it wrote to standard error so far
    // True once its standard error holds `text` (it is read on a thread).
    bool WaitForLog(const std::string& text);

private:
    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_stderr = -1;
    uint16_t m_port = 0;
    std::mutex m_logMutex;
    std::string m_log;
    std::thread m_logReader;
};

// A connection to the bridge, as the Windows side makes it.
class BridgeClient {
public:
    explicit BridgeClient(uint16_t port);
    bool Connected() const { return m_stream != nullptr; }

    template <typename Message>
    bool Send(FrameType type, const Message& message)
    {
        std::string bytes = FrameBytes(type, message);
        return SendRaw(bytes);
    }
    bool SendRaw(const std::string& bytes) { return m_stream && m_stream->WriteAll(bytes.data(), bytes.size()); }
    // The next frame; ReadResult::Closed when the bridge closed the connection.
    ReadResult Next(Frame& frame) { return ReadFrame(*m_stream, frame); }
    // True when the bridge closes the connection without sending a byte more
    // (false when a byte comes, or nothing happens within the reply wait).
    bool ClosedWithNothingMore();

private:
    std::unique_ptr<SocketStream> m_stream;
    int m_fd = -1;
};

}  // namespace bridge
