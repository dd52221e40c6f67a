// A scan client stand-in that plays notification scripts on its own thread.
#include "ScriptedScanClient.h"

#include <algorithm>
#include <cstring>
#include <memory>

void ScriptedScanClient::Start(std::vector<ScriptStep> script, DWORD pauseMs) {
    // The client thread reads the script and appends results without a lock, so an earlier run
    // must have ended before either is replaced.
    Join();
    m_script = std::move(script);
    m_pauseMs = pauseMs;
    m_results.clear();
    m_thread = CreateThread(nullptr, 0, Play, this, 0, nullptr);
}

bool ScriptedScanClient::Join(DWORD timeoutMs) {
    if (!m_thread) return true;
    // On a timeout the handle is kept and a later call can wait again, which lets a test poll with
    // Join(0).
    if (WaitForSingleObject(m_thread, timeoutMs) != WAIT_OBJECT_0) return false;
    CloseHandle(m_thread);
    m_thread = nullptr;
    return true;
}

DWORD WINAPI ScriptedScanClient::Play(LPVOID self) {
    auto* client = static_cast<ScriptedScanClient*>(self);
    for (const ScriptStep& step : client->m_script) {
        // Appended on the client's thread, so read the results after a Join that returned true.
        client->m_results.push_back(Send(client->m_callback, step.code, step.text));
        if (client->m_pauseMs) Sleep(client->m_pauseMs);
    }
    return 0;
}

int ScriptedScanClient::Send(const QRL_FP_CALLBACK& callback, int32_t code, const std::string& text) {
    if (!callback.function) return -1;
    auto record = std::make_unique<ScanNotification>();
    std::memset(record.get(), 0, sizeof(ScanNotification));
    record->type = static_cast<NotificationType>(code);
    record->priority = QRL_NOTIF_PRIORITY_STANDARD;
    // The cap leaves the last byte zero: a 2,003-character path arrives as 1,023 characters and a
    // terminator.
    std::memcpy(record->text, text.data(), std::min<size_t>(text.size(), kScanNotificationTextSize - 1));
    const int result = callback.function(record.get(), callback.context);
    // Whatever the receiver kept must be its own copy.
    std::memset(record.get(), 0xCD, sizeof(ScanNotification));
    return result;
}
