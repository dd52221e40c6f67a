// Picture setters: each compares the display text with the language strings
// it knows, in order, and shows the bitmap of the first that matches.
#include "Pictures.h"

#include "DialogUtilities.h"
#include "LanguageText.h"
#include "SettingsDialogIds.h"

namespace {

// Chooses and shows the pictures beside the combos. The colour, resolution and sides setters
// search a table of language strings through SetByText, while the paper setter tests a single
// string; all of them end in SetPicture, which loads the bitmap and swaps it into the control.
// Each picture control holds one bitmap, and SetPicture deletes the one it replaces.
constexpr UINT kStrAutoPaper = 22;

struct TextPicture {
    UINT languageString;
    int bitmapId;
};

const TextPicture kColorPictures[] = {
    {58, IDB_COLOR_FULL}, {57, IDB_COLOR_GRAY}, {59, IDB_COLOR_BW}, {22, IDB_COLOR_AUTO}};
const TextPicture kSidesPictures[] = {{68, IDB_SIDES_ONE}, {69, IDB_SIDES_TWO_LONG}, {70, IDB_SIDES_TWO_SHORT}};
const TextPicture kResolutionPictures[] = {{63, IDB_RES_100},          {1, IDB_RES_150},           {60, IDB_RES_400},
                                           {178, IDB_RES_400},         {61, IDB_RES_500},          {62, IDB_RES_600},
                                           {64, IDB_RES_200},          {3, IDB_RES_300},           {65, IDB_RES_1200},
                                           {66, IDB_RES_1200_SPECIAL}, {67, IDB_RES_1200_ENHANCED}};

// N is deduced from the array, so a table can gain rows without a count to update.
template <size_t N>
void SetByText(CQRL_ScanDS* extension, HWND window, int controlId, const TextPicture (&table)[N],
               const std::wstring& text) {
    // The preset records are also shown on windows without these pictures:
    // there the language strings need not be loaded at all.
    if (!GetDlgItem(window, controlId)) return;
    for (const TextPicture& row : table) {
        const std::wstring known = LoadLanguageString(row.languageString);
        // An empty language string is skipped, as it would otherwise match an empty display text.
        if (!known.empty() && known == text) {
            SetPicture(extension, window, controlId, row.bitmapId);
            return;
        }
    }
}

}  // namespace

void SetPicture(CQRL_ScanDS* extension, HWND window, int controlId, int bitmapId) {
    HWND control = GetDlgItem(window, controlId);
    if (!control) return;
    HBITMAP bitmap = nullptr;
    if (!LoadPngResource(extension, bitmap, bitmapId) || !bitmap) return;
    HGDIOBJ replaced =
        reinterpret_cast<HGDIOBJ>(SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    if (replaced && replaced != bitmap) DeleteObject(replaced);
}

// The handle still belongs to the control: do not delete it, and do not keep it past the next
// SetPicture, which does.
HBITMAP CurrentPicture(HWND window, int controlId) {
    return reinterpret_cast<HBITMAP>(SendDlgItemMessageW(window, controlId, STM_GETIMAGE, IMAGE_BITMAP, 0));
}

void SetColorModeIcon(CQRL_ScanDS* extension, HWND window, const std::wstring& displayText) {
    SetByText(extension, window, IDC_COLOR_PICTURE, kColorPictures, displayText);
}

void SetResolutionIcon(CQRL_ScanDS* extension, HWND window, const std::wstring& displayText) {
    SetByText(extension, window, IDC_RESOLUTION_PICTURE, kResolutionPictures, displayText);
}

void SetSidesIcon(CQRL_ScanDS* extension, HWND window, const std::wstring& displayText) {
    SetByText(extension, window, IDC_SIDES_PICTURE, kSidesPictures, displayText);
}

// Unlike the table setters, this one has a picture for any text, so an unknown paper shows the
// fixed picture.
void SetPaperIcon(CQRL_ScanDS* extension, HWND window, const std::wstring& displayText) {
    SetPicture(extension, window, IDC_PAPER_PICTURE,
               displayText == LoadLanguageString(kStrAutoPaper) ? IDB_PAPER_AUTO : IDB_PAPER_FIXED);
}
