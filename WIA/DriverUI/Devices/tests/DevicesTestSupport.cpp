// Shared set-up of the devices tests: every loopback device of the tests
// answers echoes except the silent one.
#include "DevicesTestSupport.h"

#include "ModuleLog.h"
#include "SharedKeyConstants.h"

ToolPath::ToolPath(const std::wstring& path, bool terminated) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRegKeyFenbrook.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    const DWORD bytes = static_cast<DWORD>((path.size() + (terminated ? 1 : 0)) * sizeof(wchar_t));
    RegSetValueExW(key, kRegValConnectScanExecutable.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                   bytes);
    RegCloseKey(key);
}

ToolPath::~ToolPath() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, kRegKeyFenbrook.c_str()); }

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::string Narrow(const std::wstring& text) {
    std::string narrow;
    for (wchar_t c : text) narrow.push_back(static_cast<char>(c));
    return narrow;
}

void ExtensionTest::SetUp() {
    extension = new CQRL_ScanDS();
    extension->AddRef();
    for (const char* address : {kDeviceA, kDeviceB, kDeviceC, "127.0.0.33", "127.0.0.34", "127.0.0.35",
                                "127.0.0.36", "127.0.0.1", "::1"})
        icmp.Answer(address, FakeEchoAnswer{1, IP_SUCCESS});
}

void ExtensionTest::TearDown() {
    extension->Release();
    extension = nullptr;
}

namespace {

std::wstring TestLogPath() {
    static const std::wstring path = [] {
        wchar_t base[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, base);
        const std::wstring folder = std::wstring(base) + L"devices_test_logs";
        CreateDirectoryW(folder.c_str(), nullptr);
        SetEnvironmentVariableW(L"KELVO_LOG_DIR", folder.c_str());
        OpenModuleLog();
        return folder + L"\\WIA.log";
    }();
    return path;
}

std::string ReadFrom(const std::wstring& path, long long offset) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "";
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    std::string text;
    if (size.QuadPart > offset) {
        LARGE_INTEGER start;
        start.QuadPart = offset;
        SetFilePointerEx(file, start, nullptr, FILE_BEGIN);
        text.resize(static_cast<size_t>(size.QuadPart - offset));
        DWORD read = 0;
        ReadFile(file, &text[0], static_cast<DWORD>(text.size()), &read, nullptr);
        text.resize(read);
    }
    CloseHandle(file);
    return text;
}

}  // namespace

LogWatch::LogWatch() : m_path(TestLogPath()), m_start(static_cast<long long>(ReadFrom(m_path, 0).size())) {}

std::string LogWatch::Lines() const { return ReadFrom(m_path, m_start); }
