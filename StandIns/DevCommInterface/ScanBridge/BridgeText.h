// Text forms at the bridge's edge on the Windows side: UTF-8 for the wire,
// the ANSI code page for narrow texts, paths through Wine's drive mapping.
#pragma once

#include <windows.h>

#include <string>

namespace scanbridge {

// Strict conversions: an invalid sequence, or a character the target cannot
// represent, fails the call (false, `out` empty) instead of being replaced.
bool WideToUtf8(const std::wstring& in, std::string& out);
bool Utf8ToWide(const std::string& in, std::wstring& out);
bool AnsiToWide(const std::string& in, std::wstring& out);
bool WideToAnsi(const std::wstring& in, std::string& out);

// Wine's own conversions between a Windows path and the Linux path of the
// same file, exported by Wine's kernel32 and absent on Windows. Replaceable
// for tests; {nullptr, nullptr, ...} is what Windows has.
struct WinePathFunctions {
    char* (CDECL* unixFileName)(const wchar_t* windowsPath);  // result on the process heap
    wchar_t* (CDECL* dosFileName)(const char* unixPath);       // result on the process heap
};

// The functions of the kernel32 in this process (both NULL on Windows).
WinePathFunctions LoadedWinePathFunctions();
// Test seam: the functions the conversions below use from now on.
void SetWinePathFunctionsForTesting(const WinePathFunctions& functions);
void UseLoadedWinePathFunctions();

// A Windows path as the Linux path of the same file, in UTF-8. False when
// Wine is not there, the drive is not mapped, or the result is not UTF-8.
bool ToLinuxPath(const std::wstring& windowsPath, std::string& linuxPath);
// A Linux path (UTF-8) as the Windows path of the same file. False when Wine
// is not there or the name does not come back to itself through the mapping.
bool ToWindowsPath(const std::string& linuxPath, std::wstring& windowsPath);

}  // namespace scanbridge
