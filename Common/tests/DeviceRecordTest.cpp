// The device record: the defaults a new record has (its layout, enumeration
// values and copies are checked at compile time beside the record).
#include <gtest/gtest.h>

#include "DeviceRecord.h"

namespace {

TEST(DeviceRecordTest, NewRecordHasTheDefaults) {
    const Device device;
    EXPECT_TRUE(device.name.empty());
    EXPECT_TRUE(device.modelHead.empty());
    EXPECT_TRUE(device.address.empty());
    EXPECT_EQ(IPV_4, device.ipVersion);
    EXPECT_EQ(0u, device.reserved64);
    EXPECT_TRUE(device.urlScheme.empty());
    EXPECT_TRUE(device.reservedText1.empty() && device.reservedText2.empty() && device.reservedText3.empty());
    EXPECT_TRUE(device.modelTail.empty());
    EXPECT_TRUE(device.usbHardwareId.empty());
    EXPECT_EQ(0, device.isHttps);
    EXPECT_EQ(0, device.isSelected);
    EXPECT_EQ(0, device.isUsb);
    EXPECT_EQ(SCAN_INTERFACE_NETWORK, device.scanProtocol);
    EXPECT_EQ(2u, device.clientOption);
}

}  // namespace
