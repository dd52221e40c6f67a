// Preset values: control texts become ticket values of the preset manager's
// own records, which reach their files at the next save of that preset.
#include "PresetValues.h"

#include <algorithm>
#include <cstdlib>
#include <cwctype>

#include "DeviceBase.h"
#include "Pictures.h"
#include "ScanExtension.h"
#include "UIManager.h"

namespace {

// Paper sides in millimetres; no scanner takes a sheet near this long.
constexpr long kMaxMediaMm = 100000;

// strtol stops at the first character that is not a digit and gives 0 when there is none: "210.5"
// becomes 210, "abc" 0 and "-5" is raised to 0. A number too large for long comes back as its
// limit and is cut to kMaxMediaMm.
uint32_t Millimetres(const std::string& token) {
    const long value = std::strtol(token.c_str(), nullptr, 10);
    return static_cast<uint32_t>(std::clamp(value, 0L, kMaxMediaMm));
}

// The paper mapping is "value;width;height" in millimetres.
void ApplyPaper(CQRL_DeviceBase& data, KelvoScanUIData& record, const std::wstring& value) {
    // Stored before the mapping is known, so the shown text changes even when the mapping gives no
    // tokens and the ticket's size stays as it was.
    record.mediaSizeDisplay = value;
    std::string mapped;
    data.MapDisplayStringtoXML(value, mapped, kFieldPaper);
    std::vector<std::string> tokens;
    size_t start = 0;
    // start may equal the size after a trailing ";"; substr then gives an empty token and the loop
    // ends. "A;20;30" is read from positions 0, 2 and 5 and gives "A", "20" and "30".
    while (start <= mapped.size()) {
        const size_t end = mapped.find(';', start);
        const std::string token = mapped.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Empty parts are dropped and not counted: "A;;30" gives two tokens, so the width and
        // height below are left alone.
        if (!token.empty()) tokens.push_back(token);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (tokens.empty()) return;
    record.mediaSize = tokens[0];
    if (tokens.size() == 3) {
        record.mediaWidth = Millimetres(tokens[1]);
        record.mediaHeight = Millimetres(tokens[2]);
    }
}

// mapped starts empty, so a text for which the device data writes nothing clears the ticket value.
// ApplyPaper differs: it keeps the old size in that case.
std::string Mapped(CQRL_DeviceBase& data, const std::wstring& value, uint32_t fieldId) {
    std::string mapped;
    data.MapDisplayStringtoXML(value, mapped, fieldId);
    return mapped;
}

}  // namespace

// Reads leading white space, one optional sign and then digits up to the first other character:
// "12abc" is read as 12, while an empty text or "- 5" gives 0. The result is limited to
// kAdvancedMin and kAdvancedMax.
long ParseAdvancedNumber(const std::wstring& text) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i])) ++i;
    bool negative = false;
    // The sign is consumed here whichever it is, so the digit loop starts behind it; only "-" sets
    // negative.
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        // Past the range every further digit changes nothing: stop growing.
        if (value <= kAdvancedMax) value = value * 10 + (text[i] - L'0');
    }
    if (negative) value = -value;
    // Limited after the sign is applied, so the lower bound is tested against the real value and
    // not its magnitude.
    return std::clamp(value, kAdvancedMin, kAdvancedMax);
}

std::wstring NegatedAdvancedText(const std::wstring& text) { return std::to_wstring(-ParseAdvancedNumber(text)); }

void ApplyPresetValues(CQRL_ScanDS* extension, UIManager* manager, const std::vector<uint32_t>& fieldIds,
                       const std::vector<std::wstring>& values, const std::wstring& presetFile) {
    if (!extension || !manager || !extension->m_deviceBase) return;
    CQRL_DeviceBase& data = *extension->m_deviceBase;
    KelvoScanUIData& record = manager->GetSelectedItemForPreset(presetFile);
    if (record.presetName.empty()) return;
    record.modified = 1;
    const size_t pairs = std::min(fieldIds.size(), values.size());
    for (size_t i = 0; i < pairs; ++i) {
        const std::wstring& value = values[i];
        switch (fieldIds[i]) {
        case kFieldPaper:
            ApplyPaper(data, record, value);
            break;
        case kFieldSides:
            record.sidesDisplay = value;
            record.sides = Mapped(data, value, kFieldSides);
            break;
        case kFieldResolution:
            record.resolutionDisplay = value;
            record.resolution = Mapped(data, value, kFieldResolution);
            break;
        case kFieldColorMode:
            record.colorModeDisplay = value;
            record.colorMode = Mapped(data, value, kFieldColorMode);
            break;
        case kFieldAdvanced1:
            record.advancedValue1 = value;
            break;
        case kFieldAdvanced2:
            record.advancedValue2 = value;
            break;
        case kFieldAdvanced3:
            record.advancedValue3 = value;
            break;
        default:
            break;
        }
    }
}

// Gives an empty text when there is no device data, so callers can store or show the result
// without a test of their own.
std::wstring MappedDisplayText(CQRL_ScanDS* extension, const std::string& ticketValue, uint32_t fieldId) {
    std::wstring display;
    if (extension && extension->m_deviceBase)
        extension->m_deviceBase->MapXMLtoDisplayString(ticketValue, display, fieldId);
    return display;
}

void RefreshPresetDisplayTexts(CQRL_ScanDS* extension, UIManager* manager) {
    if (!extension || !manager || !extension->m_deviceBase) return;
    // Loaded once, so all icon calls of this run get the same window even if the member changes
    // meanwhile.
    HWND window = extension->m_hMainDialog.load();
    // Only the shown texts are rewritten from the ticket values, which stay as they are, so the
    // records are not marked as modified.
    for (KelvoScanUIData& record : manager->m_presets) {
        record.colorModeDisplay = MappedDisplayText(extension, record.colorMode, kFieldColorMode);
        SetColorModeIcon(extension, window, record.colorModeDisplay);
        record.sidesDisplay = MappedDisplayText(extension, record.sides, kFieldSides);
        SetSidesIcon(extension, window, record.sidesDisplay);
        record.mediaSizeDisplay = MappedDisplayText(extension, record.mediaSize, kFieldPaper);
        record.resolutionDisplay = MappedDisplayText(extension, record.resolution, kFieldResolution);
        SetResolutionIcon(extension, window, record.resolutionDisplay);
    }
}

// Taking the array by reference fixes its size at compile time, so a shorter buffer or a bare
// pointer cannot be passed.
void RefreshResolutionDisplayText(CQRL_ScanDS* extension, wchar_t (&display)[MAX_PATH], KelvoScanUIData& record) {
    record.resolutionDisplay = MappedDisplayText(extension, record.resolution, kFieldResolution);
    // Copies at most 259 characters and a terminating null; the record keeps the whole text.
    lstrcpynW(display, record.resolutionDisplay.c_str(), MAX_PATH);
}
