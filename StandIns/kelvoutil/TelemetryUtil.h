// Stand-in of the utilities module's usage-event sink (Windows tree): it
// records the events it is given, so that tests can read them back.
#pragma once

#include <map>
#include <string>
#include <vector>

class TelemetryUtil {
public:
    using Properties = std::map<std::wstring, std::wstring>;

    TelemetryUtil() = default;
    virtual ~TelemetryUtil() = default;

    void TrackRunEvent(const Properties& properties);
    void TrackScanEvent(const Properties& properties);

    // Every event of this process, oldest first: {"Run"|"Scan", properties}.
    struct Event {
        std::wstring kind;
        Properties properties;
    };
    static std::vector<Event> RecordedEvents();
    static void ClearRecordedEvents();
};
