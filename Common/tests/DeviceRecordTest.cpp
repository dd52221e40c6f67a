// The device record: the defaults a new record has, and member-wise copies.
#include <gtest/gtest.h>

#include "DeviceRecord.h"

namespace {

TEST(DeviceRecordTest, NewRecordHasTheDefaults) {
    // Nothing is assigned before the checks, so the numeric fields have defined values only
    // because Device initialises them itself.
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
    // The enumerators are pinned to their numbers, so inserting or reordering one fails here even
    // where the code still compiles.
    EXPECT_EQ(0, IPV_4);
    EXPECT_EQ(1, IPV_6);
    EXPECT_EQ(2, IPV_NOT_DETECTED);
    EXPECT_EQ(0, SCAN_INTERFACE_NONE);
    EXPECT_EQ(2, SCAN_INTERFACE_USB);
    EXPECT_EQ(4, kScanInterfaceOther);
}

TEST(DeviceRecordTest, CopiesAreMemberWiseAndIndependent) {
    // Each field gets a value other than its default; a member left out of a copy would keep the
    // default and show up below. The three reserved texts also differ from each other, so a mix-up
    // among them is seen.
    Device original;
    original.name = L"Kelvo Updated Traditional WIA";
    original.modelHead = "Kelvo";
    original.address = "127.0.0.30";
    original.ipVersion = IPV_6;
    // Both halves are filled with different digits: cut to 32 bits, the value would be 0x55667788
    // and the comparison would fail.
    original.reserved64 = 0x1122334455667788ull;
    original.urlScheme = "https://";
    original.reservedText1 = "one";
    original.reservedText2 = "two";
    original.reservedText3 = "three";
    original.modelTail = "Kelvo Tern 5210 MFP";
    original.usbHardwareId = L"USB\\VID_4B56&PID_1A2B";
    original.isHttps = 1;
    original.isSelected = 1;
    original.isUsb = 1;
    original.scanProtocol = SCAN_INTERFACE_USB;
    original.clientOption = 6;

    Device copy(original);
    // Default-constructed first, so that the next line runs copy assignment and not the copy
    // constructor, which the line before covers.
    Device assigned;
    assigned = original;
    // The list holds pointers because a braced list of Device objects would copy them once more
    // and test those copies.
    for (const Device* d : {&copy, &assigned}) {
        EXPECT_EQ(original.name, d->name);
        EXPECT_EQ(original.modelHead, d->modelHead);
        EXPECT_EQ(original.address, d->address);
        EXPECT_EQ(original.ipVersion, d->ipVersion);
        EXPECT_EQ(original.reserved64, d->reserved64);
        EXPECT_EQ(original.urlScheme, d->urlScheme);
        EXPECT_EQ(original.reservedText1, d->reservedText1);
        EXPECT_EQ(original.reservedText2, d->reservedText2);
        EXPECT_EQ(original.reservedText3, d->reservedText3);
        EXPECT_EQ(original.modelTail, d->modelTail);
        EXPECT_EQ(original.usbHardwareId, d->usbHardwareId);
        EXPECT_EQ(original.isHttps, d->isHttps);
        EXPECT_EQ(original.isSelected, d->isSelected);
        EXPECT_EQ(original.isUsb, d->isUsb);
        EXPECT_EQ(original.scanProtocol, d->scanProtocol);
        EXPECT_EQ(original.clientOption, d->clientOption);
    }
    copy.address = "changed";
    EXPECT_EQ("127.0.0.30", original.address);
}

}  // namespace
