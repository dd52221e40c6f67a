// The special model's rule between resolution and colour. The texts compared
// are the language module's, so the rule holds in every language.
#include "SettingsPanel.h"

#include "CapabilityLists.h"
#include "ComboItems.h"
#include "DeviceRecord.h"
#include "LanguageText.h"
#include "SettingsDialogIds.h"

namespace {

constexpr UINT kStrFullColor = 58;
constexpr UINT kStrGrayscale = 59;
// The resolutions the special model scans without colour or grey.
constexpr UINT kMonochromeResolutionStrings[] = {65, 62, 60};

// Index of the item that shows text, or CB_ERR.
LRESULT FindItem(HWND combo, const std::wstring& text) {
    if (text.empty()) return CB_ERR;
    // The combo's items carry an indent, so the plain text must get the same one before an exact
    // search can match.
    const std::wstring item = IndentedText(text);
    return SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(item.c_str()));
}

void KeepASelection(HWND combo) {
    if (SendMessageW(combo, CB_GETCURSEL, 0, 0) == CB_ERR && SendMessageW(combo, CB_GETCOUNT, 0, 0) > 0)
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
}

}  // namespace

void ApplySpecialModelRule(CQRL_ScanDS* extension, HWND panel, const Device& device,
                           const std::wstring& resolutionText) {
    if (device.modelTail != kSpecialModelTail) return;
    HWND combo = GetDlgItem(panel, IDC_COLOR_COMBO);
    const std::wstring colorTexts[] = {LoadLanguageString(kStrFullColor), LoadLanguageString(kStrGrayscale)};
    bool monochrome = false;
    for (UINT id : kMonochromeResolutionStrings) monochrome = monochrome || resolutionText == LoadLanguageString(id);

    if (monochrome) {
        // The index is looked up anew for each text because a deletion shifts the items behind it:
        // with the two texts at 1 and 2, deleting 1 moves the second to 1.
        for (const std::wstring& text : colorTexts) {
            const LRESULT index = FindItem(combo, text);
            if (index == CB_ERR) continue;
            // Asked before the deletion, since deleting the selected item leaves the combo without
            // a selection.
            const bool wasSelected = SendMessageW(combo, CB_GETCURSEL, 0, 0) == index;
            SendMessageW(combo, CB_DELETESTRING, index, 0);
            if (wasSelected) SendMessageW(combo, CB_SETCURSEL, 0, 0);
        }
    } else if (FindItem(combo, colorTexts[0]) == CB_ERR || FindItem(combo, colorTexts[1]) == CB_ERR) {
        // At least one colour text is missing, as after a monochrome resolution, so the list is
        // rebuilt. The selection is read first because the reset drops it; with both texts present
        // the combo is left alone.
        std::wstring previous;
        GetSelectedComboText(panel, IDC_COLOR_COMBO, previous);
        SendMessageW(combo, CB_RESETCONTENT, 0, 0);
        FillColorCombo(extension, panel);
        const LRESULT again = FindItem(combo, previous);
        // A selection that the rebuilt list does not hold falls back to item 0.
        SendMessageW(combo, CB_SETCURSEL, again == CB_ERR ? 0 : again, 0);
    }
    KeepASelection(combo);
}
