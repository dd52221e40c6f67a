// Device defaults: the device data object's default texts and the locale's
// country choose one row per setting; the rows give the item to select, the
// ticket value and the pictures.
#include "DeviceDefaults.h"

#include <cwctype>

#include "ComboItems.h"
#include "DeviceBase.h"
#include "KelvoScanUIData.h"
#include "LanguageText.h"
#include "ModuleLog.h"
#include "Pictures.h"
#include "PresetFiles.h"
#include "PresetValues.h"
#include "ScanExtension.h"
#include "SettingsDialogIds.h"
#include "SystemQueries.h"
#include "XmlDOMLoader.h"

namespace {

// Puts the settings panel, the extension's advanced values and a settings record into the default
// state for the current device. ApplyDeviceDefaults picks a row for paper, resolution and colour,
// and uses that row for the combo selection, the picture and the record, so the three agree. The
// combos must be filled beforehand, because a default can only be selected if its item is already
// there. The record is written to a ticket when the extension asks for it and is otherwise dropped
// on return.
const wchar_t* const kLetterCountries[] = {L"US", L"CA", L"AI", L"AG", L"AW", L"BS", L"BB", L"BZ", L"BM", L"VG",
                                           L"KY", L"CR", L"CU", L"CW", L"DM", L"DO", L"SV", L"GL", L"GD", L"GP",
                                           L"GT", L"HT", L"HN", L"JM", L"MQ", L"MX", L"PM", L"MS", L"KN", L"NI",
                                           L"PA", L"PR", L"LC", L"VC", L"TT", L"TC", L"VI", L"SX"};

struct PaperRow {
    // Id of the language string that, once indented, is the combo item's text; ticketValue is the
    // matching value stored in the record.
    UINT itemString;
    const char* ticketValue;
    uint32_t widthMm, heightMm;
};
// Auto is 279 wide and 216 high, not Letter's 216 x 279.
const PaperRow kPaperAuto = {22, "Auto", 279, 216};
const PaperRow kPaperLetter = {25, "NA_8.5x11SEF", 216, 279};
const PaperRow kPaperA4 = {37, "ISO_A4SEF", 210, 297};

struct ValueRow {
    UINT itemString;
    const char* ticketValue;
};

constexpr UINT kStrOneSided = 68;

// Everything but "300x300" becomes 200x200: a device default of "400x400" or an empty one also
// gives 200x200.
ValueRow ResolutionRow(const std::string& deviceDefault) {
    return deviceDefault == "300x300" ? ValueRow{3, "300x300"} : ValueRow{64, "200x200"};
}

// A default that is neither of the two named values, an empty one included, falls back to Auto.
ValueRow ColorRow(const std::string& deviceDefault) {
    if (deviceDefault == "FullColor") return {58, "FullColor"};
    if (deviceDefault == "BlackAndWhite") return {57, "BlackAndWhite"};
    return {22, "Auto"};
}

// Selects the item "indent + text" searching from `after` onwards and
// wrapping; an absent item leaves the combo without a selection.
void SelectIndented(HWND panel, int controlId, const std::wstring& text, int after = -1) {
    const std::wstring item = IndentedText(text);
    // The search begins with the item after this index, so -1 starts at the top.
    const LRESULT found = SendDlgItemMessageW(panel, controlId, CB_FINDSTRINGEXACT, static_cast<WPARAM>(after),
                                              reinterpret_cast<LPARAM>(item.c_str()));
    SendDlgItemMessageW(panel, controlId, CB_SETCURSEL, found, 0);
}

}  // namespace

bool IsLetterPaperCountry(const std::wstring& code) {
    for (const wchar_t* country : kLetterCountries) {
        // An ordinal comparison ignores case without using the user's language rules, so "vi"
        // matches "VI" under any locale. An empty code matches no entry.
        if (CompareStringOrdinal(code.c_str(), static_cast<int>(code.size()), country, -1, TRUE) == CSTR_EQUAL)
            return true;
    }
    return false;
}

void ApplyDeviceDefaults(CQRL_ScanDS* extension, HWND panel) {
    if (!extension || !extension->m_deviceBase) return;
    CQRL_DeviceBase& data = *extension->m_deviceBase;
    KelvoScanUIData record;
    record.presetName = kUiSettingsFile;

    PaperRow paper = kPaperAuto;
    // The device's text is tested for "Auto" and nothing else. For any other size the country
    // decides: a device default of "ISO_A4SEF" under a US locale still gives Letter, and one of
    // "NA_8.5x11SEF" under a German locale gives A4.
    if (data.m_defaultPaper == "Auto") {
        SetPicture(extension, panel, IDC_PAPER_PICTURE, IDB_PAPER_AUTO);
    } else {
        SetPicture(extension, panel, IDC_PAPER_PICTURE, IDB_PAPER_FIXED);
        paper = IsLetterPaperCountry(GetLocaleCountryCode()) ? kPaperLetter : kPaperA4;
    }
    SelectIndented(panel, IDC_PAPER_COMBO, LoadLanguageString(paper.itemString));
    record.mediaSize = paper.ticketValue;
    record.mediaWidth = paper.widthMm;
    record.mediaHeight = paper.heightMm;

    // Sides take no device default: one-sided is chosen for every device.
    SelectIndented(panel, IDC_SIDES_COMBO, LoadLanguageString(kStrOneSided));
    // The icon is chosen by display text, so the ticket value is mapped first, with the same field
    // id that the combo's entries were mapped with.
    SetSidesIcon(extension, panel, MappedDisplayText(extension, "OneSided", kFieldSides));
    record.sides = "OneSided";

    const ValueRow resolution = ResolutionRow(data.m_defaultResolution);
    // Starting after index 1 means that items 0 and 1 are looked at last, after the search wraps.
    // This matters when the same text occurs more than once: with matches at 1 and 4, item 4 is
    // selected.
    SelectIndented(panel, IDC_RESOLUTION_COMBO, LoadLanguageString(resolution.itemString), 1);
    SetResolutionIcon(extension, panel, MappedDisplayText(extension, resolution.ticketValue, kFieldResolution));
    record.resolution = resolution.ticketValue;

    const ValueRow color = ColorRow(data.m_defaultColor);
    SelectIndented(panel, IDC_COLOR_COMBO, LoadLanguageString(color.itemString));
    SetColorModeIcon(extension, panel, MappedDisplayText(extension, color.ticketValue, kFieldColorMode));
    record.colorMode = color.ticketValue;

    // The extension's copies and the record's must stay equal: the advanced settings dialog loads
    // the first, the saved ticket is made from the second.
    wcscpy_s(extension->m_advancedValue1, L"0");
    wcscpy_s(extension->m_advancedValue2, L"0");
    wcscpy_s(extension->m_advancedValue3, L"Off");
    record.advancedValue1 = L"0";
    record.advancedValue2 = L"0";
    record.advancedValue3 = L"Off";

    // A one-time request: the flag is cleared after a failed save as well, so the next call does
    // not try again unless the flag is set anew.
    if (extension->m_saveUiLessDefaults == 1) {
        XmlDOMLoader loader;
        const int result = loader.SaveItemsToTicket(record.presetName, record, extension->m_deviceFolder, true);
        WriteLog(result == 0 ? L"Success....Saving preset in UI Less Scan"
                             : L"Failed....Saving preset in UI Less Scan");
        extension->m_saveUiLessDefaults = 0;
    }
}
