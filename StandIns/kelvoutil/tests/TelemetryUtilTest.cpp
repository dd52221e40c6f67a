// The usage-event sink stand-in keeps every event it is given, in order and
// with its properties, for any instance of the process.
#include <gtest/gtest.h>

#include "TelemetryUtil.h"

TEST(TelemetryUtilTest, EventsOfEveryInstanceAreKeptInOrder) {
    TelemetryUtil::ClearRecordedEvents();
    TelemetryUtil().TrackRunEvent({{L"IsAdmin", L"1"}, {L"Model", L"Kelvo MF 4400"}});
    auto shared = std::make_shared<TelemetryUtil>();
    shared->TrackScanEvent({{L"UserActionId", L"19"}});
    shared->TrackScanEvent({});

    const auto events = TelemetryUtil::RecordedEvents();
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ(L"Run", events[0].kind);
    EXPECT_EQ(L"Kelvo MF 4400", events[0].properties.at(L"Model"));
    EXPECT_EQ(L"1", events[0].properties.at(L"IsAdmin"));
    EXPECT_EQ(L"Scan", events[1].kind);
    EXPECT_EQ((TelemetryUtil::Properties{{L"UserActionId", L"19"}}), events[1].properties);
    EXPECT_TRUE(events[2].properties.empty());

    TelemetryUtil::ClearRecordedEvents();
    EXPECT_TRUE(TelemetryUtil::RecordedEvents().empty());
}
