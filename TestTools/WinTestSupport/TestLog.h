// The process-wide module log of a Windows test, in a folder of the tests'
// own under the temporary folder, and reading what was written to it.
#pragma once

#include <windows.h>

#include <string>

// Points KELVO_LOG_DIR at %TEMP%\folderName, opens the module log there
// through openLog and returns the log file's path ("...\WIA.log").
std::wstring OpenTestLog(const std::wstring& folderName, void (*openLog)());

// The bytes of the file from offset on; empty when it cannot be read.
std::string ReadFileFrom(const std::wstring& path, LONGLONG offset);
LONGLONG FileSize(const std::wstring& path);
