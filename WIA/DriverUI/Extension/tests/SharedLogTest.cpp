// The extension and the scan client in one host process write one log: the
// logger is the utilities module's, and each DLL holding a copy of its own
// would split a scan's lines over two files.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScanSoapClient.h"
#include "TestFiles.h"
#include "TestLog.h"

// As in the WIA host: the extension is loaded first and opens its "WIA" log;
// the scan client, made afterwards by the device client interface, must log
// into that same file and open none of its own.
TEST(SharedLog, ScanClientLinesLandInTheExtensionsLog) {
    wchar_t base[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, base);
    const std::wstring folder = std::wstring(base) + L"shared_log_test_" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    for (const std::wstring& name : FilesIn(folder, L"*.log")) DeleteFileW((folder + L"\\" + name).c_str());
    SetEnvironmentVariableW(L"KELVO_LOG_DIR", folder.c_str());

    HMODULE extension = LoadLibraryW(L"qrlscn_wia2driverui.dll");
    ASSERT_NE(nullptr, extension) << "error " << GetLastError();
    {
        CScanSoapClient client;
        client.InitScanConfigInfo("http://127.0.0.1", "/ScanService", L"");
    }

    const std::string log = ReadFileFrom(folder + L"\\WIA.log", 0);
    EXPECT_NE(std::string::npos, log.find("Entered  InitScanConfigInfo")) << "WIA.log holds:\n" << log;
    const std::vector<std::wstring> files = FilesIn(folder, L"*.log");
    ASSERT_EQ(1u, files.size()) << "a second log was opened beside WIA.log";
    EXPECT_EQ(L"WIA.log", files[0]);

    FreeLibrary(extension);
    SetEnvironmentVariableW(L"KELVO_LOG_DIR", nullptr);
}
