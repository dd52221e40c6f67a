// Stand-in of the utilities module's thumbnail maker (Windows tree), the
// fallback when the driver gives no thumbnail.
#pragma once

#include <windows.h>

#include <string>

class CThumbNailUtil {
public:
    CThumbNailUtil() = default;
    virtual ~CThumbNailUtil() = default;

    // Negative when the image cannot be read; otherwise `bitmap` is a
    // thumbnail the caller owns and `size` its dimensions.
    int GetThumbnailData(const std::wstring& imagePath, SIZE& size, HBITMAP& bitmap);
};
