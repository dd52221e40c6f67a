// Shared set-up of the devices tests: every loopback device of the tests
// answers echoes except the silent one.
#include "DevicesTestSupport.h"

#include "ModuleLog.h"
#include "SharedKeyConstants.h"
#include "TestLog.h"

// Gives the devices tests their surroundings: a tool path in the registry, a fresh extension with
// scripted echoes, and a view of the module log. ToolPath writes its value when made and deletes
// the whole key when it goes, so two alive at once would disturb each other. LogWatch remembers
// the log's size at its start and later reads from there on.
ToolPath::ToolPath(const std::wstring& path, bool terminated) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRegKeyFenbrook.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    // REG_SZ data may lack its terminator: "C:\a" is stored as 10 bytes with it and 8 without.
    const DWORD bytes = static_cast<DWORD>((path.size() + (terminated ? 1 : 0)) * sizeof(wchar_t));
    RegSetValueExW(key, kRegValConnectScanExecutable.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                   bytes);
    RegCloseKey(key);
}

ToolPath::~ToolPath() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, kRegKeyFenbrook.c_str()); }

void ExtensionTest::SetUp() {
    extension = new CQRL_ScanDS();
    extension->AddRef();
    for (const char* address :
         {kDeviceA, kDeviceB, kDeviceC, "127.0.0.33", "127.0.0.34", "127.0.0.35", "127.0.0.36", "127.0.0.1", "::1"})
        icmp.Answer(address, FakeEchoAnswer{1, IP_SUCCESS});
}

void ExtensionTest::TearDown() {
    extension->Release();
    extension = nullptr;
}

namespace {

std::wstring TestLogPath() {
    static const std::wstring path = OpenTestLog(L"devices_test_logs", &OpenModuleLog);
    return path;
}

}  // namespace

LogWatch::LogWatch() : m_path(TestLogPath()), m_start(FileSize(m_path)) {}

std::string LogWatch::Lines() const { return ReadFileFrom(m_path, m_start); }
