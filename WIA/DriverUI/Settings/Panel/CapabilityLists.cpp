// Capability combos: each list is walked to the smaller of its count member
// and its real length, so a count the device module got wrong cannot read
// past the list.
#include "CapabilityLists.h"

#include <algorithm>
#include <vector>

#include "ComboItems.h"
#include "DeviceBase.h"
#include "ScanExtension.h"
#include "SettingsDialogIds.h"

namespace {

// Fills each capability combo through one template, which takes a list, an accessor for the ticket
// value and a filter that says which entries to leave out. The filters see the ticket value before
// it is mapped to display text, so they do not depend on the language. Entries are appended in
// list order to whatever the combo already holds, and a missing combo or device data object means
// nothing is added. FillCapabilityCombos joins each list with its filter and reuses FillColorCombo
// for the colours.
template <class Entry, class Value, class Omit>
void FillCombo(CQRL_ScanDS* extension, HWND panel, int controlId, const std::vector<Entry>& list, uint32_t count,
               uint32_t fieldId, Value value, Omit omit) {
    HWND combo = GetDlgItem(panel, controlId);
    CQRL_DeviceBase* deviceBase = extension->m_deviceBase.get();
    if (!combo || !deviceBase) return;
    const size_t entries = std::min<size_t>(count, list.size());
    for (size_t i = 0; i < entries; ++i) {
        const std::string& ticketValue = value(list[i]);
        if (omit(ticketValue)) continue;
        std::wstring display;
        deviceBase->MapXMLtoDisplayString(ticketValue, display, fieldId);
        AddComboText(combo, IndentedText(display));
    }
}

const std::string& Itself(const std::string& value) { return value; }
const std::string& PaperValue(const PaperSizeEntry& entry) { return entry.ticketValue; }
// The filter for lists shown in full: false means that the entry is not omitted.
bool Keep(const std::string&) { return false; }

}  // namespace

// All three sizes depend on the same pair: with option 5 and protocol 1 they are left out, with
// option 5 and protocol 2 they stay.
bool OmitPaperSize(const std::string& value, const Device& device) {
    return device.clientOption == 5 && device.scanProtocol == 1 &&
           (value == "NA_8.5x14SEF" || value == "NA_8.5x13SEF" || value == "NA_8.5x13.4SEF");
}

bool OmitSides(const std::string& value, const Device& device) {
    const bool special = device.modelTail == kSpecialModelTail;
    const int protocol = device.scanProtocol;
    const uint32_t option = device.clientOption;
    // Any one of these grounds is enough. Option 1 with protocol 2 drops the entry and option 1
    // with protocol 4 keeps it; option 6 is the reverse, keeping it for protocol 2 alone. The
    // special model drops it whatever the numbers are.
    if (value == "SecondSideRotation") {
        return (option == 5 && protocol == 4) || special || ((option == 1 || option == 3) && protocol == 2) ||
               (option == 6 && protocol != 2);
    }
    return value == "TwoSided" && special;
}

// Applies to option 2 alone. Protocol 4 loses all three resolutions named here, while protocol 2
// loses 72x72 but keeps 150x150 and 400x400.
bool OmitResolution(const std::string& value, const Device& device) {
    if (device.clientOption != 2) return false;
    const int protocol = device.scanProtocol;
    if (value == "72x72") return protocol == 2 || protocol == 4;
    return (value == "150x150" || value == "400x400") && protocol == 4;
}

void FillColorCombo(CQRL_ScanDS* extension, HWND panel) {
    if (!extension->m_deviceBase) return;
    const CQRL_DeviceBase& data = *extension->m_deviceBase;
    FillCombo(extension, panel, IDC_COLOR_COMBO, data.m_colorList, data.m_colorCount, kFieldColorMode, Itself, Keep);
}

void FillCapabilityCombos(CQRL_ScanDS* extension, HWND panel, const Device& device) {
    if (!extension->m_deviceBase) return;
    const CQRL_DeviceBase& data = *extension->m_deviceBase;
    FillCombo(extension, panel, IDC_TRANSFER_COMBO, data.m_transferModeList, data.m_transferModeCount,
              kFieldTransferMode, Itself, Keep);
    FillColorCombo(extension, panel);
    // The filter captures device by reference, which is enough because FillCombo calls it during
    // this call and does not keep it.
    FillCombo(extension, panel, IDC_PAPER_COMBO, data.m_paperList, data.m_paperCount, kFieldPaper, PaperValue,
              [&](const std::string& v) { return OmitPaperSize(v, device); });
    FillCombo(extension, panel, IDC_SIDES_COMBO, data.m_sidesList, data.m_sidesCount, kFieldSides, Itself,
              [&](const std::string& v) { return OmitSides(v, device); });
    FillCombo(extension, panel, IDC_RESOLUTION_COMBO, data.m_resolutionList, data.m_resolutionCount, kFieldResolution,
              Itself, [&](const std::string& v) { return OmitResolution(v, device); });
}
