// Stand-in of the utilities module's usage-event sink (Windows tree). The
// extension holds one by shared pointer; its events come with the main dialog.
#pragma once

class TelemetryUtil {
public:
    TelemetryUtil() = default;
};
