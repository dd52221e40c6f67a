// A scan client stand-in that plays a script of notifications on a thread of
// its own, delivering each record the way the network scan client does.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ScanNotification.h"

struct ScriptStep {
    int32_t code;
    std::string text;  // the image path for 1005, else empty
};

class ScriptedScanClient {
public:
    explicit ScriptedScanClient(QRL_FP_CALLBACK callback) : m_callback(callback) {}
    ~ScriptedScanClient() { Join(); }
    ScriptedScanClient(const ScriptedScanClient&) = delete;
    ScriptedScanClient& operator=(const ScriptedScanClient&) = delete;

    // Plays script on the client's thread, pauseMs between records.
    void Start(std::vector<ScriptStep> script, DWORD pauseMs = 0);
    // Waits for the script's end; true when it ended within timeoutMs.
    bool Join(DWORD timeoutMs = INFINITE);
    // Results the notification function gave, in order.
    const std::vector<int>& Results() const { return m_results; }

    // One record as the scan client sends it: zero-filled, standard priority,
    // at most 1,023 bytes of text, valid only during the call. The result of
    // the function, or -1 when there is no function to call.
    static int Send(const QRL_FP_CALLBACK& callback, int32_t code, const std::string& text);

private:
    static DWORD WINAPI Play(LPVOID self);

    QRL_FP_CALLBACK m_callback;
    std::vector<ScriptStep> m_script;
    DWORD m_pauseMs = 0;
    std::vector<int> m_results;
    HANDLE m_thread = nullptr;
};
