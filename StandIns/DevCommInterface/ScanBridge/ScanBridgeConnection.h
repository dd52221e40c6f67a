// The device client interface's calls carried over the scan bridge to the
// native bridge host, where a real scan client runs them against the device.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "KelvoScanUIData.h"
#include "ScanNotification.h"

// The calls have DeviceClientInterface's shape, so that it can hand each one
// over. The job's notifications arrive on a receiver thread of this object,
// as zero-filled records in the scan client's order; the callback record
// must stay valid until WaitForJobEnd says the job is over. Paths cross as
// the Linux names of the same files (Wine's drive mapping); a name that has
// no such form is refused, never altered.
namespace bridge {
struct Frame;
enum class FrameType : uint32_t;
}  // namespace bridge
namespace scanbridge {
class WinsockStream;
}  // namespace scanbridge

class ScanBridgeConnection {
public:
    // Connects to the bridge host on 127.0.0.1:port (see Connected()).
    explicit ScanBridgeConnection(unsigned short port);
    // Closes the connection and ends the receiver thread. A running job's
    // remaining notifications are not delivered.
    ~ScanBridgeConnection();
    ScanBridgeConnection(const ScanBridgeConnection&) = delete;
    ScanBridgeConnection& operator=(const ScanBridgeConnection&) = delete;

    // False when the bridge could not be reached or has gone away since.
    bool Connected() const;

    // The language module that holds the client's message texts.
    void InitExceptionStrings(HMODULE languageModule);
    // (base URL, service endpoint URL, settings folder). A settings folder
    // with no Linux name is refused: the next Scan then fails with 1021.
    void SetScanConfig(const std::string& baseUrl, const std::string& serviceEndpoint,
                       const std::wstring& settingsFolder);
    // 0 when the device answered the scan-interface version query at `url`.
    int ScanInterfaceVersion(std::string& url, short major, short minor);
    // 0 when the job has started. Otherwise the call's last notification was
    // 1021, as with the scan client (1011 before it when the bridge is gone).
    long Scan(KelvoScanUIData& settings, QRL_FP_CALLBACK* callback, const std::wstring& folder);

    // True once the job's last notification has been delivered and its
    // thread has ended on the bridge, or the bridge has gone (or no job runs).
    bool WaitForJobEnd(DWORD timeoutMs);

private:
    enum class Job { None, Starting, Running, Refused };
    enum class Pending { None, Version, Scan };

    void Receive();
    bool Dispatch(const bridge::Frame& frame, std::string& fault);
    bool OnNotification(const bridge::Frame& frame, std::string& fault);
    void OnConnectionLost();
    // Sends and waits for the receiver to answer it (or to find the bridge gone).
    void SendAndWait(Pending pending, bridge::FrameType type, const std::string& payload);
    long RefuseScan(QRL_FP_CALLBACK* callback, const wchar_t* why, bool bridgeGone, const std::wstring& detail = L"");
    void AnswerLocked();
    void EndJobLocked();

    std::unique_ptr<scanbridge::WinsockStream> m_stream;  // kept out of this header: it brings Winsock
    std::thread m_receiver;
    std::mutex m_callMutex;  // one request awaits its answer at a time

    mutable std::mutex m_mutex;  // everything below
    bool m_lost = false;
    bool m_closing = false;
    bool m_configRefused = false;
    Pending m_pending = Pending::None;
    Job m_job = Job::None;
    QRL_FP_CALLBACK* m_callback = nullptr;
    int32_t m_answer = 1;
    HANDLE m_answered;  // auto-reset: the pending request has its answer
    HANDLE m_jobEnded;  // manual-reset: no job runs
};
