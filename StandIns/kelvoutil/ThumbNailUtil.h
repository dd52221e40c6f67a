// Stand-in of the utilities module's thumbnail maker (Windows tree), the
// fallback when the driver gives no thumbnail; its operation comes with the
// page thumbnails.
#pragma once

class CThumbNailUtil {
public:
    CThumbNailUtil() = default;
};
