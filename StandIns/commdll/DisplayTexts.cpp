// The ticket values the device-data stand-in maps, their display strings in
// the language module and the paper sizes. Strings below 200 are the scan
// dialogs' own; the 5100 block was added to the language module for this table.
#include "DisplayTexts.h"

#include <iterator>

#include "DeviceBase.h"

namespace {

const DisplayTextEntry kTable[] = {
    // Paper: ticket value, display string, width x height in millimetres.
    {kFieldPaper, "Auto", 22, 279, 216},
    {kFieldPaper, "Mixed", 5100, 216, 279},
    {kFieldPaper, "NA_8.5x11SEF", 25, 216, 279},
    {kFieldPaper, "NA_8.5x11LEF", 5101, 279, 216},
    {kFieldPaper, "NA_8.5x14SEF", 5102, 216, 356},
    {kFieldPaper, "NA_11x17SEF", 5103, 279, 432},
    {kFieldPaper, "NA_215x315SEF", 5104, 215, 315},
    {kFieldPaper, "ISO_A4SEF", 37, 210, 297},
    {kFieldPaper, "ISO_A4LEF", 5105, 297, 210},
    {kFieldPaper, "ISO_A5SEF", 5106, 148, 210},
    {kFieldPaper, "ISO_A3SEF", 5107, 297, 420},
    {kFieldPaper, "JIS_B5LEF", 5108, 257, 182},
    {kFieldPaper, "JIS_B4SEF", 5109, 257, 364},
    {kFieldPaper, "ISO_C5_ENVELOPE_C5", 5110, 162, 229},
    {kFieldPaper, "NA-3.875X7.5-ENVELOPE-MONARCH", 5111, 98, 191},
    {kFieldPaper, "NA-NUMBER-10-ENVELOPE", 5112, 105, 241},
    {kFieldPaper, "ISO-DESIGNATED-LONG-ENVELOPE-DL", 5113, 110, 220},

    {kFieldSides, "OneSided", 68},
    {kFieldSides, "TwoSided", 69},
    {kFieldSides, "SecondSideRotation", 70},

    {kFieldResolution, "72x72", 5120},
    {kFieldResolution, "75x75", 5121},
    {kFieldResolution, "100x100", 63},
    {kFieldResolution, "150x150", 1},
    {kFieldResolution, "200x200", 64},
    {kFieldResolution, "300x300", 3},
    {kFieldResolution, "400x400", 60},
    {kFieldResolution, "600x600", 62},
    {kFieldResolution, "1200x1200", 65},

    {kFieldColorMode, "Auto", 22},
    {kFieldColorMode, "BlackAndWhite", 57},
    {kFieldColorMode, "FullColor", 58},
    {kFieldColorMode, "Grayscale", 59},

    {kFieldPresetAction, "SaveAs", 74},
    {kFieldPresetAction, "Rename", 75},
    {kFieldPresetAction, "Delete", 76},

    {kFieldTransferMode, "Scan_Preview/Multiples", 87},
    {kFieldTransferMode, "Transfer_directly", 5130},
};

}  // namespace

const DisplayTextEntry* DisplayTextTable(size_t& count) {
    count = std::size(kTable);
    return kTable;
}

const DisplayTextEntry* FindTicketValue(uint32_t fieldId, const std::string& ticketValue) {
    return FindInField(fieldId, [&](const DisplayTextEntry& entry) { return ticketValue == entry.ticketValue; });
}
