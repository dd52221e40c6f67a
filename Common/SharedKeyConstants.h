// Text constants shared by the scan client and the WIA extension: folder
// suffixes, registry names, XML and catalogue keys, driver descriptions.
#pragma once

// Many of these keys name elements of formats that the utilities, device and
// SNMP modules read and write; nothing here reads them, but the vocabulary is
// kept whole so that every module spells a key the same way. Each constant is
// an inline object, so it has one value and one address in a library.

#include <string>

// Folder suffixes, appended to a base folder such as the common app-data one.
inline const std::wstring kFolderQrlTwain = L"\\QrlTwain";
inline const std::wstring kFolderImages = L"\\Images";
inline const std::wstring kFolderTemplates = L"\\Templates";
inline const std::wstring kFolderMaker = L"\\Kelvo";

// Registry key paths under HKEY_LOCAL_MACHINE, and value names.
inline const std::wstring kRegKeyQrlTwain = L"Software\\Kelvo\\QrlTwain";
inline const std::wstring kRegKeyFenbrook = L"Software\\Kelvo\\Kelvo Fenbrook";
inline const std::wstring kRegValLogEnabled = L"LogEnabled";
inline const std::wstring kRegValLogFilePath = L"LogFilePath";
inline const std::wstring kRegValConnectScanExecutable = L"ConnectScanExecutable";
inline const std::wstring kRegValHideDeviceSelector = L"HideDeviceSelector";
inline const std::wstring kRegValLastSelected = L"LastSelected";
inline const std::wstring kRegValSpecifiedDeviceToUse = L"SpecifiedDeviceToUse";

// Element names of the job ticket.
inline const std::string kJobModelAutoExposure = "yvpjobmodel:AutoExposure";
inline const std::string kJobModelColorMode = "yvpjobmodel:ColorMode";
inline const std::string kJobModelContrast = "yvpjobmodel:Contrast";
inline const std::string kJobModelDarkness = "yvpjobmodel:Darkness";
inline const std::string kJobModelDestination = "yvpjobmodel:Destination";
inline const std::string kJobModelDimensions = "yvpjobmodel:Dimensions";
inline const std::string kJobModelDocumentFormat = "yvpjobmodel:DocumentFormat";
inline const std::string kJobModelImageOptions = "yvpjobmodel:ImageOptions";
inline const std::string kJobModelInputMediaSize = "yvpjobmodel:InputMediaSize";
inline const std::string kJobModelInputOrientation = "yvpjobmodel:InputOrientation";
inline const std::string kJobModelInput = "yvpjobmodel:Input";
inline const std::string kJobModelJobProcessing = "yvpjobmodel:JobProcessing";
inline const std::string kJobModelLayoutAdjustment = "yvpjobmodel:LayoutAdjustment";
inline const std::string kJobModelManualValue = "yvpjobmodel:ManualValue";
inline const std::string kJobModelMediaSizeType = "yvpjobmodel:MediaSizeType";
inline const std::string kJobModelOutput = "yvpjobmodel:Output";
inline const std::string kJobModelResolution = "yvpjobmodel:Resolution";
inline const std::string kJobModelSides = "yvpjobmodel:Sides";
inline const std::string kJobModelXDimension = "yvpjobmodel:XDimension";
inline const std::string kJobModelYDimension = "yvpjobmodel:YDimension";

// Element names of the scan settings document.
inline const std::string kScanBrightness = "scan:Brightness";
inline const std::string kScanColorMode = "scan:ColorMode";
inline const std::string kPwgContentRegionUnits = "pwg:ContentRegionUnits";
inline const std::string kScanContrast = "scan:Contrast";
inline const std::string kScanDocumentFormatExt = "scan:DocumentFormatExt";
inline const std::string kScanDuplex = "scan:Duplex";
inline const std::string kPwgHeight = "pwg:Height";
inline const std::string kPwgInputSource = "pwg:InputSource";
inline const std::string kPwgJobAccountId = "pwg:JobAccountId";
inline const std::string kPwgScanRegions = "pwg:ScanRegions";
inline const std::string kPwgScanRegion = "pwg:ScanRegion";
inline const std::string kPwgScanSettings = "pwg:ScanSettings";
inline const std::string kPwgVersion = "pwg:Version";
inline const std::string kPwgWidth = "pwg:Width";
inline const std::string kPwgXOffset = "pwg:XOffset";
inline const std::string kScanXResolution = "scan:XResolution";
inline const std::string kPwgYOffset = "pwg:YOffset";
inline const std::string kScanYResolution = "scan:YResolution";

// Keys of the device alerts that the SNMP manager reports.
inline const std::string kAlertCode = "qdev-alert-code";
inline const std::string kAlertFunctionalArea = "alert-functional-area";
inline const std::string kAlertStatusCol = "alert-status-col";
inline const std::string kAlertValue = "value";
inline const std::string kAlertTextBrief = "alert-text-brief";
inline const std::string kAlertTextDetailed = "alert-text-detailed";

// Keys of the device-list configuration.
inline const std::string kDevListConfig = "config";
inline const std::string kDevListDevice = "device";
inline const std::string kDevListDeviceConnectivity = "device_connectivity";
inline const std::string kDevListDeviceInstance = "device_instance";
inline const std::string kDevListDeviceIp = "device_ip";
inline const std::string kDevListDeviceList = "device_list";
inline const std::string kDevListDeviceMacAddress = "device_mac_address";
inline const std::string kDevListDeviceName = "device_name";
inline const std::string kDevListDisplayName = "display_name";
inline const std::string kDevListEndpoint = "endpoint";
inline const std::string kDevListFriendlyName = "friendly_name";
inline const std::string kDevListHostname = "hostname";
inline const std::string kDevListInstalledByHostname = "installed_by_hostname";
inline const std::string kDevListTwainConfig = "twainconfig";
inline const std::string kDevListScanProtocol = "scanprotocol";
inline const std::string kDevListTemplateEndpoint = "template_endpoint";
inline const std::string kDevListUsbHardwareId = "usb_hardware_id";
inline const std::string kDevListV1Endpoint = "v1_endpoint";
inline const std::string kDevListV2Endpoint = "v2_endpoint";

// Keys of the scanner model catalogue; ModelRecord's fields carry these names.
inline const std::string kModelCapabilities = "Capabilities";
inline const std::string kModelColorModes = "ColorModes";
inline const std::string kModelConditionalModelDesignation = "ConditionalModelDesignation";
inline const std::string kModelControllerFamily = "ControllerFamily";
inline const std::string kModelDefaultNetworkScan = "DefaultNetworkScan";
inline const std::string kModelDefaultColorMode = "DefaultColorMode";
inline const std::string kModelDefaultPaperSupport = "DefaultPaperSupport";
inline const std::string kModelDefaultResolution = "DefaultResolution";
inline const std::string kModelDefaultScanSide = "DefaultScanSide";
inline const std::string kModelYvpScanSupport = "YVPScanSupport";
inline const std::string kModelIppScanSupport = "IPPScanSupport";
inline const std::string kModelModelName = "ModelName";
inline const std::string kModelModels = "models";
inline const std::string kModelMopriaSettingUrl = "MopriaSettingURL";
inline const std::string kModelPaperSupport = "PaperSupport";
inline const std::string kModelPrinterMimic = "PrinterMimic";
inline const std::string kModelMimic = "Mimic";
inline const std::string kModelRatedSpeed = "RatedSpeed";
inline const std::string kModelResolution = "Resolution";
inline const std::string kModelScannerModel = "ScannerModel";
inline const std::string kModelScanSides = "ScanSides";
inline const std::string kModelSslSysObjectId = "SslSysObjectId";
inline const std::string kModelSysObjectIds = "SysObjectIds";
inline const std::string kModelTwainSettingUrl = "TwainSettingURL";
inline const std::string kModelUsbEndPointHwid = "USBEndPointHWID";
inline const std::string kModelUsbProductId = "USBProductId";
inline const std::string kModelUsbScanSupport = "USBScanSupport";
inline const std::string kModelUsbVendorId = "USBVendorId";

// Display texts and WIA driver descriptions.
inline const std::wstring kWiaDeviceTypeRun = L"Run";
inline const std::wstring kWiaDeviceTypeScan = L"Scan";
// Put before each item text of the settings combo boxes; finding an item
// again relies on this exact prefix.
inline const std::wstring kIndentBlanks = L"    ";
inline const std::wstring kUsbText = L"USB";
// Driver descriptions in the registry tell network and USB devices apart.
inline const std::wstring kDriverDescNetwork = L"Kelvo Updated Traditional WIA";
inline const std::wstring kDriverDescUsb = L"Kelvo WIA USB";
inline const std::wstring kResolution1200 = L"1200x1200";
inline const std::wstring kResolution1200Spaced = L"1200 x 1200";
