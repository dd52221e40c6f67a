// The shared text constants: every value exactly as the other modules spell
// it, and the few whose blanks and backslashes are easy to get wrong.
#include "SharedKeyConstants.h"

#include <algorithm>
#include <cstddef>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>

namespace {

// One row of a table below. It is templated on the string class so that wide and narrow constants
// share the same checks, and a row that mixes the two widths does not compile.
template <typename String>
struct ConstantCase {
    // Printed when the value check fails, and used as a key in the duplicate check, so it must be
    // the constant's own identifier.
    const char* name;
    // A pointer and not a copy: the tables store only addresses and the strings are first read
    // inside the tests, after static initialization. The address also tells two constants apart
    // even if their texts are equal.
    const String* constant;
    // A raw literal of the matching character type. It ends at its first NUL, so a constant with a
    // NUL inside it would compare as different.
    const typename String::value_type* expected;
};

// The folder suffixes begin with a backslash because they are appended straight to a base path,
// while the registry keys begin without one. Each doubled backslash here is one character in the
// string: the text for kFolderImages has seven characters.
const ConstantCase<std::wstring> kWideConstants[] = {
    {"kFolderQrlTwain", &kFolderQrlTwain, L"\\QrlTwain"},
    {"kFolderImages", &kFolderImages, L"\\Images"},
    {"kFolderTemplates", &kFolderTemplates, L"\\Templates"},
    {"kFolderMaker", &kFolderMaker, L"\\Kelvo"},
    {"kRegKeyQrlTwain", &kRegKeyQrlTwain, L"Software\\Kelvo\\QrlTwain"},
    {"kRegKeyFenbrook", &kRegKeyFenbrook, L"Software\\Kelvo\\Kelvo Fenbrook"},
    {"kRegValLogEnabled", &kRegValLogEnabled, L"LogEnabled"},
    {"kRegValLogFilePath", &kRegValLogFilePath, L"LogFilePath"},
    {"kRegValConnectScanExecutable", &kRegValConnectScanExecutable, L"ConnectScanExecutable"},
    {"kRegValHideDeviceSelector", &kRegValHideDeviceSelector, L"HideDeviceSelector"},
    {"kRegValLastSelected", &kRegValLastSelected, L"LastSelected"},
    {"kRegValSpecifiedDeviceToUse", &kRegValSpecifiedDeviceToUse, L"SpecifiedDeviceToUse"},
    {"kWiaDeviceTypeRun", &kWiaDeviceTypeRun, L"Run"},
    {"kWiaDeviceTypeScan", &kWiaDeviceTypeScan, L"Scan"},
    {"kIndentBlanks", &kIndentBlanks, L"    "},
    {"kUsbText", &kUsbText, L"USB"},
    {"kDriverDescNetwork", &kDriverDescNetwork, L"Kelvo Updated Traditional WIA"},
    {"kDriverDescUsb", &kDriverDescUsb, L"Kelvo WIA USB"},
    {"kResolution1200", &kResolution1200, L"1200x1200"},
    {"kResolution1200Spaced", &kResolution1200Spaced, L"1200 x 1200"},
};

// Copy a value from the text the other side uses and do not derive it from the constant's name:
// kAlertCode has the prefix "qdev-" where its neighbours have none or "alert-", and kModelModels
// is lower case while kModelModelName is not. The comparison is case-sensitive.
const ConstantCase<std::string> kNarrowConstants[] = {
    {"kJobModelAutoExposure", &kJobModelAutoExposure, "yvpjobmodel:AutoExposure"},
    {"kJobModelColorMode", &kJobModelColorMode, "yvpjobmodel:ColorMode"},
    {"kJobModelContrast", &kJobModelContrast, "yvpjobmodel:Contrast"},
    {"kJobModelDarkness", &kJobModelDarkness, "yvpjobmodel:Darkness"},
    {"kJobModelDestination", &kJobModelDestination, "yvpjobmodel:Destination"},
    {"kJobModelDimensions", &kJobModelDimensions, "yvpjobmodel:Dimensions"},
    {"kJobModelDocumentFormat", &kJobModelDocumentFormat, "yvpjobmodel:DocumentFormat"},
    {"kJobModelImageOptions", &kJobModelImageOptions, "yvpjobmodel:ImageOptions"},
    {"kJobModelInputMediaSize", &kJobModelInputMediaSize, "yvpjobmodel:InputMediaSize"},
    {"kJobModelInputOrientation", &kJobModelInputOrientation, "yvpjobmodel:InputOrientation"},
    {"kJobModelInput", &kJobModelInput, "yvpjobmodel:Input"},
    {"kJobModelJobProcessing", &kJobModelJobProcessing, "yvpjobmodel:JobProcessing"},
    {"kJobModelLayoutAdjustment", &kJobModelLayoutAdjustment, "yvpjobmodel:LayoutAdjustment"},
    {"kJobModelManualValue", &kJobModelManualValue, "yvpjobmodel:ManualValue"},
    {"kJobModelMediaSizeType", &kJobModelMediaSizeType, "yvpjobmodel:MediaSizeType"},
    {"kJobModelOutput", &kJobModelOutput, "yvpjobmodel:Output"},
    {"kJobModelResolution", &kJobModelResolution, "yvpjobmodel:Resolution"},
    {"kJobModelSides", &kJobModelSides, "yvpjobmodel:Sides"},
    {"kJobModelXDimension", &kJobModelXDimension, "yvpjobmodel:XDimension"},
    {"kJobModelYDimension", &kJobModelYDimension, "yvpjobmodel:YDimension"},
    {"kScanBrightness", &kScanBrightness, "scan:Brightness"},
    {"kScanColorMode", &kScanColorMode, "scan:ColorMode"},
    {"kPwgContentRegionUnits", &kPwgContentRegionUnits, "pwg:ContentRegionUnits"},
    {"kScanContrast", &kScanContrast, "scan:Contrast"},
    {"kScanDocumentFormatExt", &kScanDocumentFormatExt, "scan:DocumentFormatExt"},
    {"kScanDuplex", &kScanDuplex, "scan:Duplex"},
    {"kPwgHeight", &kPwgHeight, "pwg:Height"},
    {"kPwgInputSource", &kPwgInputSource, "pwg:InputSource"},
    {"kPwgJobAccountId", &kPwgJobAccountId, "pwg:JobAccountId"},
    {"kPwgScanRegions", &kPwgScanRegions, "pwg:ScanRegions"},
    {"kPwgScanRegion", &kPwgScanRegion, "pwg:ScanRegion"},
    {"kPwgScanSettings", &kPwgScanSettings, "pwg:ScanSettings"},
    {"kPwgVersion", &kPwgVersion, "pwg:Version"},
    {"kPwgWidth", &kPwgWidth, "pwg:Width"},
    {"kPwgXOffset", &kPwgXOffset, "pwg:XOffset"},
    {"kScanXResolution", &kScanXResolution, "scan:XResolution"},
    {"kPwgYOffset", &kPwgYOffset, "pwg:YOffset"},
    {"kScanYResolution", &kScanYResolution, "scan:YResolution"},
    {"kAlertCode", &kAlertCode, "qdev-alert-code"},
    {"kAlertFunctionalArea", &kAlertFunctionalArea, "alert-functional-area"},
    {"kAlertStatusCol", &kAlertStatusCol, "alert-status-col"},
    {"kAlertValue", &kAlertValue, "value"},
    {"kAlertTextBrief", &kAlertTextBrief, "alert-text-brief"},
    {"kAlertTextDetailed", &kAlertTextDetailed, "alert-text-detailed"},
    {"kDevListConfig", &kDevListConfig, "config"},
    {"kDevListDevice", &kDevListDevice, "device"},
    {"kDevListDeviceConnectivity", &kDevListDeviceConnectivity, "device_connectivity"},
    {"kDevListDeviceInstance", &kDevListDeviceInstance, "device_instance"},
    {"kDevListDeviceIp", &kDevListDeviceIp, "device_ip"},
    {"kDevListDeviceList", &kDevListDeviceList, "device_list"},
    {"kDevListDeviceMacAddress", &kDevListDeviceMacAddress, "device_mac_address"},
    {"kDevListDeviceName", &kDevListDeviceName, "device_name"},
    {"kDevListDisplayName", &kDevListDisplayName, "display_name"},
    {"kDevListEndpoint", &kDevListEndpoint, "endpoint"},
    {"kDevListFriendlyName", &kDevListFriendlyName, "friendly_name"},
    {"kDevListHostname", &kDevListHostname, "hostname"},
    {"kDevListInstalledByHostname", &kDevListInstalledByHostname, "installed_by_hostname"},
    {"kDevListTwainConfig", &kDevListTwainConfig, "twainconfig"},
    {"kDevListScanProtocol", &kDevListScanProtocol, "scanprotocol"},
    {"kDevListTemplateEndpoint", &kDevListTemplateEndpoint, "template_endpoint"},
    {"kDevListUsbHardwareId", &kDevListUsbHardwareId, "usb_hardware_id"},
    {"kDevListV1Endpoint", &kDevListV1Endpoint, "v1_endpoint"},
    {"kDevListV2Endpoint", &kDevListV2Endpoint, "v2_endpoint"},
    {"kModelCapabilities", &kModelCapabilities, "Capabilities"},
    {"kModelColorModes", &kModelColorModes, "ColorModes"},
    {"kModelConditionalModelDesignation", &kModelConditionalModelDesignation, "ConditionalModelDesignation"},
    {"kModelControllerFamily", &kModelControllerFamily, "ControllerFamily"},
    {"kModelDefaultNetworkScan", &kModelDefaultNetworkScan, "DefaultNetworkScan"},
    {"kModelDefaultColorMode", &kModelDefaultColorMode, "DefaultColorMode"},
    {"kModelDefaultPaperSupport", &kModelDefaultPaperSupport, "DefaultPaperSupport"},
    {"kModelDefaultResolution", &kModelDefaultResolution, "DefaultResolution"},
    {"kModelDefaultScanSide", &kModelDefaultScanSide, "DefaultScanSide"},
    {"kModelYvpScanSupport", &kModelYvpScanSupport, "YVPScanSupport"},
    {"kModelIppScanSupport", &kModelIppScanSupport, "IPPScanSupport"},
    {"kModelModelName", &kModelModelName, "ModelName"},
    {"kModelModels", &kModelModels, "models"},
    {"kModelMopriaSettingUrl", &kModelMopriaSettingUrl, "MopriaSettingURL"},
    {"kModelPaperSupport", &kModelPaperSupport, "PaperSupport"},
    {"kModelPrinterMimic", &kModelPrinterMimic, "PrinterMimic"},
    {"kModelMimic", &kModelMimic, "Mimic"},
    {"kModelRatedSpeed", &kModelRatedSpeed, "RatedSpeed"},
    {"kModelResolution", &kModelResolution, "Resolution"},
    {"kModelScannerModel", &kModelScannerModel, "ScannerModel"},
    {"kModelScanSides", &kModelScanSides, "ScanSides"},
    {"kModelSslSysObjectId", &kModelSslSysObjectId, "SslSysObjectId"},
    {"kModelSysObjectIds", &kModelSysObjectIds, "SysObjectIds"},
    {"kModelTwainSettingUrl", &kModelTwainSettingUrl, "TwainSettingURL"},
    {"kModelUsbEndPointHwid", &kModelUsbEndPointHwid, "USBEndPointHWID"},
    {"kModelUsbProductId", &kModelUsbProductId, "USBProductId"},
    {"kModelUsbScanSupport", &kModelUsbScanSupport, "USBScanSupport"},
    {"kModelUsbVendorId", &kModelUsbVendorId, "USBVendorId"},
};

// The header declares 111 constants; a constant added or dropped there should
// be added or dropped here too.
static_assert(std::size(kWideConstants) + std::size(kNarrowConstants) == 111, "every shared constant is listed once");

template <typename Table>
void ExpectValues(const Table& table) {
    for (const auto& c : table) EXPECT_TRUE(*c.constant == c.expected) << c.name;
}

}  // namespace

// Compares length and characters of each row, so a trailing blank or a changed letter case fails
// as well.
TEST(SharedKeyConstants, EveryConstantHasItsExactValue) {
    ExpectValues(kWideConstants);
    ExpectValues(kNarrowConstants);
}

// The static_assert only counts rows: a row pasted twice in place of a forgotten one still gives
// 20 + 91 = 111. Here a repeated entry collapses in a set, which leaves 110 and fails.
TEST(SharedKeyConstants, EachConstantIsListedOnce) {
    // Holds std::string and not const char*, so equal names are found by their text and not by the
    // address of a literal.
    std::set<std::string> names;
    // Addresses as const void*, because the two tables point to different string classes. This
    // catches a pasted row whose name was changed while its pointer still refers to the earlier
    // constant.
    std::set<const void*> objects;
    for (const auto& c : kWideConstants) {
        names.insert(c.name);
        objects.insert(c.constant);
    }
    for (const auto& c : kNarrowConstants) {
        names.insert(c.name);
        objects.insert(c.constant);
    }
    // Must change together with the number in the static_assert when a constant is added or
    // removed.
    EXPECT_EQ(names.size(), 111u);
    EXPECT_EQ(objects.size(), 111u);
}

TEST(SharedKeyConstants, BlanksAndBackslashesAreSingleCharacters) {
    EXPECT_EQ(kIndentBlanks.size(), 4u);
    EXPECT_TRUE(std::all_of(kIndentBlanks.begin(), kIndentBlanks.end(), [](wchar_t c) { return c == 0x20; }));
    EXPECT_EQ(kRegKeyQrlTwain.size(), 23u);
    EXPECT_EQ(std::count(kRegKeyQrlTwain.begin(), kRegKeyQrlTwain.end(), L'\\'), 2);
    EXPECT_EQ(kFolderMaker.size(), 6u);
    EXPECT_EQ(kResolution1200Spaced.size(), kResolution1200.size() + 2);
    EXPECT_EQ(kResolution1200Spaced.find(L" x "), 4u);
    EXPECT_EQ(kResolution1200.find(L' '), std::wstring::npos);
}
