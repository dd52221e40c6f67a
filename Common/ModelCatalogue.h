// The scanner model catalogue: one record per supported model, built in
// memory on demand, and the controller-family lookup of the scan client.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One supported model. Each field is named after its catalogue key in
// SharedKeyConstants.h. Wide texts are what the UI and the registry use,
// narrow texts what goes into job tickets and settings.
struct ModelRecord {
    std::wstring ModelName;                    // as the device reports it; the lookup key
    std::wstring SysObjectIds;                 // SNMP sysObjectID, dotted decimal
    std::wstring USBProductId;                 // four upper-case hex digits
    std::wstring USBVendorId;                  // four hex digits, the same in every row
    std::wstring ConditionalModelDesignation;  // short model number
    std::wstring Mimic;                        // small device picture, 48 x 48 PNG
    std::wstring PrinterMimic;                 // large device picture, 128 x 128 PNG
    std::wstring TwainSettingURL;              // "{0}" stands for the device's host
    std::wstring MopriaSettingURL;             // "{0}" stands for the device's host
    std::string DefaultColorMode;
    std::string DefaultResolution;
    std::string DefaultScanSide;
    std::string DefaultPaperSupport;
    int32_t RatedSpeed = 0;          // pages per minute
    int32_t DefaultNetworkScan = 0;  // default network scan method, 1 or 4
    bool USBScanSupport = false;
    bool IPPScanSupport = false;
    bool YVPScanSupport = false;  // the maker's device application platform
    std::wstring SslSysObjectId;  // asks the device whether TLS is on; may be empty
    std::string ControllerFamily;
    std::string USBEndPointHWID;  // "MI_" and two digits
    std::vector<std::string> ColorModes;
    std::vector<std::string> Resolution;
    std::vector<std::string> ScanSides;
    std::vector<std::string> PaperSupport;

    // The row values in table order. The lists are comma-separated texts,
    // split here; the flags are stored as true when not zero. The four
    // defaults start empty and are set with SetModelDefaults.
    ModelRecord(const std::wstring& modelName, const std::wstring& sysObjectIds, const std::wstring& usbProductId,
                const std::wstring& usbVendorId, const std::wstring& conditionalModelDesignation, int32_t ratedSpeed,
                const std::string& colorModes, const std::string& resolutions, const std::string& sides,
                const std::string& papers, const std::wstring& mimic, const std::wstring& printerMimic,
                const std::wstring& twainSettingUrl, int usbScanSupport, int yvpScanSupport, int ippScanSupport,
                const std::wstring& sslSysObjectId, const std::wstring& mopriaSettingUrl, int32_t defaultNetworkScan,
                const std::string& controllerFamily, const std::string& usbEndPointHwid);
};

// Empties rows, then appends the 56 supported models in catalogue order.
void BuildModelCatalogue(std::vector<ModelRecord>& rows);

// ColorModes, Resolution, ScanSides and PaperSupport become the split lists.
void SetModelLists(ModelRecord& record, std::string colorModes, std::string resolutions, std::string sides,
                   std::string papers);

// The four default texts, each trimmed of blanks.
void SetModelDefaults(ModelRecord& record, std::string colorMode, std::string resolution, std::string side,
                      std::string paper);

// Items separated by ',' and trimmed of blanks. An empty item between two
// commas stays an empty item; a final comma adds none; "" gives no item.
std::vector<std::string> SplitCommaList(std::string list);

// Drops leading and trailing blanks (0x20 only; tabs and line ends stay).
std::string TrimSpaces(const std::string& text);

// Controller family of the first row whose ModelName occurs in the model
// text (case-sensitive), or "" when none does. Builds its own catalogue, so
// it may run on any thread.
std::string FindControllerFamily(const std::string& model);
