// The tests' recorder of notifications (NotificationRecorder.h).
#include "NotificationRecorder.h"

namespace clienttest {

NotificationRecorder::NotificationRecorder() : callback_{&NotificationRecorder::Receive, this} {}

int NotificationRecorder::Receive(ScanNotification* notification, void* context) {
    auto* self = static_cast<NotificationRecorder*>(context);
    {
        std::lock_guard<std::mutex> lock(self->mutex_);
        self->records_.push_back(*notification);
    }
    if (self->reaction_) self->reaction_(*notification);
    return 0;
}

std::vector<int> NotificationRecorder::codes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<int> result;
    for (const ScanNotification& n : records_) result.push_back(n.type);
    return result;
}

std::vector<std::string> NotificationRecorder::texts(int code) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> result;
    for (const ScanNotification& n : records_)
        if (n.type == code) result.emplace_back(n.text);
    return result;
}

std::vector<ScanNotification> NotificationRecorder::records() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_;
}

}  // namespace clienttest
