// The device record: one scanner the scan dialog can scan from. It is handed
// by pointer to the outside device modules, which read it by its layout, so
// the field order and widths below are a contract (checked at compile time).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

// Address family of a device's address text.
enum IPVersion : int32_t {
    IPV_4 = 0,
    IPV_6 = 1,
    IPV_NOT_DETECTED = 2,
};

// Scan path of a device. The device communication module may also report 4,
// a further kind that the settings filters test.
enum ScanInterface : int32_t {
    SCAN_INTERFACE_NONE = 0,
    SCAN_INTERFACE_NETWORK = 1,
    SCAN_INTERFACE_USB = 2,
};
constexpr int32_t kScanInterfaceOther = 4;

struct Device {
    std::wstring name;      // driver description, or the USB friendly name
    std::string modelHead;  // registry model name up to its first ','
    std::string address;    // IPv4/IPv6 address text; later the base URL
    IPVersion ipVersion = IPV_4;
    uint64_t reserved64 = 0;    // the device modules' own
    std::string urlScheme;      // "https://", "http://" or "NoConnectivity"
    std::string reservedText1;  // the device modules' own
    std::string reservedText2;
    std::string reservedText3;
    std::string modelTail;       // registry model name after its first ','
    std::wstring usbHardwareId;  // registry MatchingDeviceId
    uint8_t isHttps = 0;
    uint8_t isSelected = 0;
    uint8_t isUsb = 0;
    ScanInterface scanProtocol = SCAN_INTERFACE_NETWORK;
    uint32_t clientOption = 2;
};

// The layout the device modules were built against (both trees use the same
// standard library, whose strings are 32 bytes wide).
static_assert(sizeof(std::string) == 32 && sizeof(std::wstring) == 32, "string width is part of the layout");
static_assert(offsetof(Device, name) == 0, "Device layout");
static_assert(offsetof(Device, modelHead) == 32, "Device layout");
static_assert(offsetof(Device, address) == 64, "Device layout");
static_assert(offsetof(Device, ipVersion) == 96, "Device layout");
static_assert(offsetof(Device, reserved64) == 104, "Device layout");
static_assert(offsetof(Device, urlScheme) == 112, "Device layout");
static_assert(offsetof(Device, reservedText1) == 144, "Device layout");
static_assert(offsetof(Device, modelTail) == 240, "Device layout");
static_assert(offsetof(Device, usbHardwareId) == 272, "Device layout");
static_assert(offsetof(Device, isHttps) == 304, "Device layout");
static_assert(offsetof(Device, isSelected) == 305, "Device layout");
static_assert(offsetof(Device, isUsb) == 306, "Device layout");
static_assert(offsetof(Device, scanProtocol) == 308, "Device layout");
static_assert(offsetof(Device, clientOption) == 312, "Device layout");
static_assert(sizeof(Device) == 320, "Device layout");
// The values the device modules read in the two enumerations and beside them.
static_assert(IPV_4 == 0 && IPV_6 == 1 && IPV_NOT_DETECTED == 2, "IPVersion values");
static_assert(SCAN_INTERFACE_NONE == 0 && SCAN_INTERFACE_NETWORK == 1 && SCAN_INTERFACE_USB == 2 &&
                  kScanInterfaceOther == 4,
              "ScanInterface values");
// Copies are the compiler's member-wise ones: the record declares none of its own.
static_assert(std::is_copy_constructible<Device>::value && std::is_copy_assignable<Device>::value,
              "Device is copied member-wise");
