// Where the installed devices are registered, and the reading limits of
// their values.
#pragma once

#include <windows.h>

// The Windows imaging-device setup class, under HKEY_LOCAL_MACHINE.
constexpr wchar_t kImagingClassKey[] =
    L"System\\CurrentControlSet\\Control\\Class\\{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}";
constexpr wchar_t kDeviceDataKey[] = L"DeviceData";
// Subkey names are at most this many characters, terminator included.
constexpr DWORD kDeviceKeyNameChars = 261;
// Every text value: at most 255 UTF-16 characters with the terminator.
constexpr DWORD kDeviceTextLimitBytes = 510;
// The protocol value: room for one character and its terminator only.
constexpr DWORD kScanProtocolLimitBytes = 5;
