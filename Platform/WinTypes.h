// The few Windows types and rules the scan client is written against, for the
// Linux build. Only what the client needs; nothing here copies a Windows header.
#pragma once

#ifdef _WIN32
// The Windows build is written against Windows itself.
#include <windows.h>
#else

#include <cstdint>

using DWORD = uint32_t;
using HRESULT = int32_t;  // 32 bits, as LONG is on Windows

constexpr HRESULT S_OK = 0;

// Opaque handles: a loaded module (language module, data source) and a thread.
struct PlatformModule;
using HINSTANCE = PlatformModule*;
struct PlatformThread;
using HANDLE = PlatformThread*;

// The Windows rule: a positive error becomes 0x8007xxxx (facility WIN32,
// severity error, its low 16 bits); zero and negative values pass unchanged.
inline HRESULT HRESULT_FROM_WIN32(long error) {
    return error > 0 ? static_cast<HRESULT>((static_cast<uint32_t>(error) & 0x0000FFFFu) | 0x80070000u)
                     : static_cast<HRESULT>(error);
}

#endif  // _WIN32
