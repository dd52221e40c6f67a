// The notifications of a job as a host receives them, and the short names of
// their codes. Shared by the client's tests of both trees.
#pragma once

#include "ScanNotification.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace clienttest {

// Short names of the codes the tables of expected notifications use.
constexpr int kReady = QRL_NOTIFY_XFERREADY;
constexpr int kImage = QRL_NOTIFY_IMAGEREADY;
constexpr int kDone = QRL_NOTIFY_XFERDONE;
constexpr int kClose = QRL_NOTIFY_CLOSEDSREQ;
constexpr int kConnFailure = QRL_NOTIFY_CONNFAILURE;
constexpr int kCloseProgress = QRL_NOTIFY_CLOSEPROGRESS;
constexpr int kJamRetry = QRL_NOTIFY_SCANNERJAM_RETRY;
constexpr int kStartFailed = QRL_NOTIFY_FAILURE_AND_DSCLOSE;

// Every notification a job sent, in order, copied as a host copies them.
class NotificationRecorder {
public:
    NotificationRecorder();
    QRL_FP_CALLBACK* callback() { return &m_callback; }

    std::vector<int> codes() const;
    std::vector<std::string> texts(int code) const;
    std::vector<ScanNotification> records() const;

    // Called on the sender's thread after each notification is recorded, as
    // a host acts while the job goes on (a test removes the folder there).
    void SetReaction(std::function<void(const ScanNotification&)> reaction) { m_reaction = std::move(reaction); }

private:
    static int Receive(ScanNotification* notification, void* context);

    QRL_FP_CALLBACK m_callback;
    mutable std::mutex m_mutex;
    std::vector<ScanNotification> m_records;
    std::function<void(const ScanNotification&)> m_reaction;
};

}  // namespace clienttest
