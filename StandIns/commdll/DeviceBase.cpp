// Device-data stand-in: the capability lists and defaults of a device come
// from its model's catalogue row, display texts from the language module.
#include "DeviceBase.h"

#include <cwctype>
#include <optional>

#include "DisplayTexts.h"
#include "ModelCatalogue.h"

namespace {

// Longest display text the language module holds for a setting.
constexpr int kDisplayTextChars = 260;
// Service paths of the device's scan service generations, before the scan
// dialog prefixes them with the base URL.
const char kServicePath1[] = "/webservices/ScanService/1";
const char kServicePath2[] = "/webservices/ScanService/2";

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::wstring UpperCase(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// The catalogue row of the device: for a USB device the row whose model name
// or product id occurs in its hardware id, else the row whose model name
// occurs in its model text.
std::optional<ModelRecord> FindModelRow(const Device& device) {
    std::vector<ModelRecord> rows;
    BuildModelCatalogue(rows);
    const std::wstring usbId = UpperCase(device.usbHardwareId);
    const std::wstring model = Widen(device.modelTail);
    for (const ModelRecord& candidate : rows) {
        const bool match = device.isUsb ? (usbId.find(candidate.ModelName) != std::wstring::npos ||
                                           usbId.find(candidate.USBProductId) != std::wstring::npos)
                                        : model.find(candidate.ModelName) != std::wstring::npos;
        if (match) return candidate;
    }
    return std::nullopt;
}

// The ticket value without the ";width;height" a paper value may carry.
std::string TicketValueOnly(const std::string& value) { return value.substr(0, value.find(';')); }

}  // namespace

void CQRL_DeviceBase::InitializeResourceData(HMODULE languageModule) { m_languageModule = languageModule; }

int CQRL_DeviceBase::InitializeDevBasedata(CSNMPManager*, Device* device) {
    ClearCapabilities();
    if (!device) return 0;
    const std::optional<ModelRecord> found = FindModelRow(*device);
    if (!found) return 0;
    const ModelRecord& row = *found;

    m_colorList = row.ColorModes;
    m_resolutionList = row.Resolution;
    m_sidesList = row.ScanSides;
    for (const std::string& media : row.PaperSupport) {
        if (const DisplayTextEntry* entry = FindTicketValue(kFieldPaper, media))
            m_paperList.push_back({media, entry->widthMm, entry->heightMm});
    }
    m_colorCount = static_cast<uint32_t>(m_colorList.size());
    m_resolutionCount = static_cast<uint32_t>(m_resolutionList.size());
    m_sidesCount = static_cast<uint32_t>(m_sidesList.size());
    m_paperCount = static_cast<uint32_t>(m_paperList.size());
    m_defaultColor = row.DefaultColorMode;
    m_defaultResolution = row.DefaultResolution;
    m_defaultPaper = row.DefaultPaperSupport;

    if (!m_config.urlPrefixed) {
        m_config.servicePath1 = kServicePath1;
        m_config.servicePath2 = kServicePath2;
    }
    if (device->isUsb) device->scanProtocol = SCAN_INTERFACE_USB;
    m_deviceAvailable = 1;
    return 1;
}

void CQRL_DeviceBase::ClearCapabilities() {
    m_colorList.clear();
    m_resolutionList.clear();
    m_paperList.clear();
    m_sidesList.clear();
    m_colorCount = m_resolutionCount = m_paperCount = m_sidesCount = 0;
    m_defaultColor.clear();
    m_defaultResolution.clear();
    m_defaultPaper.clear();
    m_deviceAvailable = 0;
}

std::wstring CQRL_DeviceBase::LoadDisplayText(UINT stringId) const {
    // A null module would make LoadStringW read the host program's strings.
    if (!m_languageModule) return std::wstring();
    wchar_t text[kDisplayTextChars] = {};
    const int length = LoadStringW(m_languageModule, stringId, text, kDisplayTextChars);
    return std::wstring(text, length > 0 ? static_cast<size_t>(length) : 0);
}

void CQRL_DeviceBase::MapXMLtoDisplayString(const std::string& ticketValue, std::wstring& displayText,
                                            uint32_t fieldId) {
    const std::string value = fieldId == kFieldPaper ? TicketValueOnly(ticketValue) : ticketValue;
    const DisplayTextEntry* entry = FindTicketValue(fieldId, value);
    displayText = entry ? LoadDisplayText(entry->stringId) : std::wstring();
}

void CQRL_DeviceBase::MapDisplayStringtoXML(const std::wstring& displayText, std::string& ticketValue,
                                            uint32_t fieldId) {
    ticketValue.clear();
    if (displayText.empty()) return;
    const DisplayTextEntry* entry = FindInField(
        fieldId, [&](const DisplayTextEntry& candidate) { return LoadDisplayText(candidate.stringId) == displayText; });
    if (!entry) return;
    ticketValue = entry->ticketValue;
    if (fieldId == kFieldPaper)
        ticketValue += ";" + std::to_string(entry->widthMm) + ";" + std::to_string(entry->heightMm);
}
