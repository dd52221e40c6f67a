// What the devices tests share: an extension object held for one test, the
// scratch log folder, and the loopback devices that answer echoes.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "FakeIcmp.h"
#include "ScanExtension.h"

// The loopback addresses these tests give their devices; .39 never answers.
constexpr const char* kDeviceA = "127.0.0.30";
constexpr const char* kDeviceB = "127.0.0.31";
constexpr const char* kDeviceC = "127.0.0.32";
constexpr const char* kSilentDevice = "127.0.0.39";

std::wstring Wide(const std::string& text);

class ExtensionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    CQRL_ScanDS* extension = nullptr;
    FakeIcmp icmp;  // every test echoes through the fake unless it says otherwise
};
