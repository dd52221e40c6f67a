// The tests' recorder of notifications (NotificationRecorder.h).
#include "NotificationRecorder.h"

namespace clienttest {

NotificationRecorder::NotificationRecorder() : m_callback{&NotificationRecorder::Receive, this} {}

int NotificationRecorder::Receive(ScanNotification* notification, void* context) {
    auto* self = static_cast<NotificationRecorder*>(context);
    {
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_records.push_back(*notification);
    }
    if (self->m_reaction) self->m_reaction(*notification);
    return 0;
}

std::vector<int> NotificationRecorder::codes() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<int> result;
    for (const ScanNotification& n : m_records) result.push_back(n.type);
    return result;
}

std::vector<std::string> NotificationRecorder::texts(int code) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> result;
    for (const ScanNotification& n : m_records)
        if (n.type == code) result.emplace_back(n.text);
    return result;
}

std::vector<ScanNotification> NotificationRecorder::records() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_records;
}

}  // namespace clienttest
