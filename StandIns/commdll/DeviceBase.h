// Stand-in of the device communication module's device-data object (Windows
// tree): the device's capability lists and defaults, the mapping between the
// ticket value and the display text of a setting, the device list and the
// configuration block. The scan dialog reads and writes the data members
// directly, so their order is the module's layout contract.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "DeviceRecord.h"

class CSNMPManager;

// Field ids of the mapping calls.
constexpr uint32_t kFieldPaper = 510;
constexpr uint32_t kFieldSides = 512;
constexpr uint32_t kFieldResolution = 513;
constexpr uint32_t kFieldColorMode = 514;
constexpr uint32_t kFieldAdvanced1 = 515;
constexpr uint32_t kFieldAdvanced2 = 516;
constexpr uint32_t kFieldAdvanced3 = 517;
constexpr uint32_t kFieldPresetAction = 518;
constexpr uint32_t kFieldTransferMode = 519;

// One entry of the paper list: its ticket value first.
struct PaperSizeEntry {
    std::string ticketValue;  // "ISO_A4SEF"
    uint32_t widthMm = 0;
    uint32_t heightMm = 0;
};

// The configuration block the scan dialog works on (copied member-wise).
struct DeviceBaseConfig {
    std::string servicePath1;
    std::string servicePath2;
    std::string scanServicePath;  // "/webservices/ScanService/2" once the dialog opened
    std::wstring settingsFolder;  // the maker's folder under the common application data
    uint8_t urlPrefixed = 0;      // 1 once the three paths carry the base URL
};

class CQRL_DeviceBase {
public:
    CQRL_DeviceBase() = default;
    virtual ~CQRL_DeviceBase() = default;

    // The language module whose strings give the display texts.
    void InitializeResourceData(HMODULE languageModule);
    // Fills the capability lists, counts and defaults from the catalogue row
    // of the device's model (USB: of its hardware id) and the first two
    // service paths of the configuration block (unless already prefixed);
    // a USB device's scanProtocol becomes SCAN_INTERFACE_USB. 1 when the data
    // is ready; 0 for a null device or a model the catalogue lacks (the lists
    // are then empty). The SNMP manager is not asked.
    int InitializeDevBasedata(CSNMPManager* snmp, Device* device);

    // Ticket value -> display text of field `fieldId`; empty when unknown.
    // For kFieldPaper the ticket value may carry ";width;height".
    void MapXMLtoDisplayString(const std::string& ticketValue, std::wstring& displayText, uint32_t fieldId);
    // Display text -> ticket value; for kFieldPaper "value;widthMm;heightMm".
    // Empty when unknown.
    void MapDisplayStringtoXML(const std::wstring& displayText, std::string& ticketValue, uint32_t fieldId);

    // Capability lists of the device as ticket values, each with its count.
    std::vector<std::string> m_colorList;
    uint32_t m_colorCount = 0;
    std::vector<std::string> m_resolutionList;
    uint32_t m_resolutionCount = 0;
    std::vector<PaperSizeEntry> m_paperList;
    uint32_t m_paperCount = 0;
    std::vector<std::string> m_presetActionList;  // appended by the settings panel
    uint32_t m_presetActionCount = 0;
    std::vector<std::string> m_sidesList;
    uint32_t m_sidesCount = 0;
    std::vector<std::string> m_transferModeList;  // appended by the settings panel
    uint32_t m_transferModeCount = 0;
    // The device's defaults as ticket values.
    std::string m_defaultColor;
    std::string m_defaultResolution;
    std::string m_defaultPaper;
    std::vector<Device> m_deviceList;
    DeviceBaseConfig m_config;
    uint8_t m_deviceAvailable = 0;

private:
    void ClearCapabilities();
    // Empty without a language module or without the string.
    std::wstring LoadDisplayText(UINT stringId) const;

    HMODULE m_languageModule = nullptr;
};
