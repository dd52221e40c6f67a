// Shared set-up of the devices tests: every loopback device of the tests
// answers echoes except the silent one.
#include "DevicesTestSupport.h"

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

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
