// The usage-event sink stand-in: every event is kept in memory, in order, for
// the process's tests to read back. Nothing leaves the machine.
#include "TelemetryUtil.h"

#include <mutex>

namespace {

// Events may come from the dialog thread and from the tests' own threads.
std::mutex g_eventsLock;
std::vector<TelemetryUtil::Event> g_events;

void Record(const wchar_t* kind, const TelemetryUtil::Properties& properties) {
    std::lock_guard<std::mutex> lock(g_eventsLock);
    g_events.push_back({kind, properties});
}

}  // namespace

void TelemetryUtil::TrackRunEvent(const Properties& properties) { Record(L"Run", properties); }

void TelemetryUtil::TrackScanEvent(const Properties& properties) { Record(L"Scan", properties); }

std::vector<TelemetryUtil::Event> TelemetryUtil::RecordedEvents() {
    std::lock_guard<std::mutex> lock(g_eventsLock);
    return g_events;
}

void TelemetryUtil::ClearRecordedEvents() {
    std::lock_guard<std::mutex> lock(g_eventsLock);
    g_events.clear();
}
