// Class identifier of the WIA user-interface extension. The scanner driver's
// package registers this value for the extension; the two must match.
#pragma once

#include <guiddef.h>

// {7C3E5A91-2B64-4F0D-9A38-51D6E2C4B7F3}
inline constexpr CLSID CLSID_QrlWiaDriverUi = {
    0x7c3e5a91, 0x2b64, 0x4f0d, {0x9a, 0x38, 0x51, 0xd6, 0xe2, 0xc4, 0xb7, 0xf3}};

// Text form, for registering the class under HKCR\CLSID.
inline constexpr wchar_t kQrlWiaDriverUiClsidText[] = L"{7C3E5A91-2B64-4F0D-9A38-51D6E2C4B7F3}";
