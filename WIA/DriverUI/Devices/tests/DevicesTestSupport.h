// What the devices tests share: an extension object held for one test, the
// scratch log folder, and the loopback devices that answer echoes.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "DeviceText.h"
#include "FakeIcmp.h"
#include "ScanExtension.h"

// The loopback addresses these tests give their devices; .39 never answers.
constexpr const char* kDeviceA = "127.0.0.30";
constexpr const char* kDeviceB = "127.0.0.31";
constexpr const char* kDeviceC = "127.0.0.32";
constexpr const char* kSilentDevice = "127.0.0.39";

// The management tool's program path for one test, as the registry holds it
// (terminated or not); removed again afterwards.
class ToolPath {
public:
    explicit ToolPath(const std::wstring& path, bool terminated = true);
    ~ToolPath();
    ToolPath(const ToolPath&) = delete;
    ToolPath& operator=(const ToolPath&) = delete;
};

// The lines the module log got while the object lived (the log is opened in
// a folder of the tests' own on first use).
class LogWatch {
public:
    LogWatch();
    std::string Lines() const;

private:
    std::wstring m_path;
    long long m_start;
};

class ExtensionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    CQRL_ScanDS* extension = nullptr;
    FakeIcmp icmp;  // every test echoes through the fake unless it says otherwise
};
