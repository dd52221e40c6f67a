// Model records: how list texts are split and default texts trimmed, and
// what the row constructor stores.
#include "ModelCatalogue.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Items = std::vector<std::string>;

struct SplitCase {
    const char* what;
    std::string list;
    Items expected;
};

const SplitCase kSplitCases[] = {
    {"comma and blank separated", "BlackAndWhite, FullColor, Grayscale", {"BlackAndWhite", "FullColor", "Grayscale"}},
    {"two commas in a row", "a,,b", {"a", "", "b"}},
    {"a final comma adds nothing", "OneSided,", {"OneSided"}},
    {"a final comma after an empty item", "a,,", {"a", ""}},
    {"a lone comma", ",", {""}},
    {"empty text", "", {}},
    {"blanks only", "   ", {""}},
    {"blanks around commas and at both ends", "  a ,  b  ,c  ", {"a", "b", "c"}},
    {"a blank item between commas", "a,   ,b", {"a", "", "b"}},
    {"a tab stays in the item", "a,\tb , c\t", {"a", "\tb", "c\t"}},
    {"blanks inside an item stay", "1200 x 1200, 600x600", {"1200 x 1200", "600x600"}},
};

TEST(SplitCommaList, SplitsAndTrimsEachItem) {
    for (const SplitCase& c : kSplitCases) EXPECT_EQ(SplitCommaList(c.list), c.expected) << c.what;
}

struct TrimCase {
    std::string text;
    std::string expected;
};

// Only the blank character is trimmed. In "  \t " the blanks go and the tab stays, as do the tab
// and newline around "Auto".
const TrimCase kTrimCases[] = {
    {"", ""},
    {"    ", ""},
    {"Auto", "Auto"},
    {" Auto ", "Auto"},
    {" two words ", "two words"},
    {"\tAuto\n", "\tAuto\n"},
    {"  \t ", "\t"},
    {"x", "x"},
    {" x", "x"},
};

TEST(TrimSpaces, DropsOnlyOuterBlanks) {
    for (const TrimCase& c : kTrimCases) EXPECT_EQ(TrimSpaces(c.text), c.expected) << '"' << c.text << '"';
}

ModelRecord MakeSample(int usb, int yvp, int ipp) {
    return ModelRecord(L"Kelvo Sample 1000", L"1.3.6.1.4.1.99991.9.9", L"ABCD", L"4B56", L"1000", 42, "Auto, Grayscale",
                       "200x200", " OneSided ,TwoSided,", "Mixed,,ISO_A4SEF", L"Mimic_X_48x48.png",
                       L"Mimic_X_128x128.png", L"http://{0}/", usb, yvp, ipp, L"1.2.3", L"https://{0}/m", 4, "FAMILY",
                       "MI_01");
}

TEST(ModelRecord, ConstructorStoresTheRowValuesInOrder) {
    // Just the middle flag is set, so a constructor that mixes up the order stores true in the
    // wrong field.
    const ModelRecord r = MakeSample(0, 1, 0);
    EXPECT_EQ(r.ModelName, L"Kelvo Sample 1000");
    EXPECT_EQ(r.SysObjectIds, L"1.3.6.1.4.1.99991.9.9");
    EXPECT_EQ(r.USBProductId, L"ABCD");
    EXPECT_EQ(r.USBVendorId, L"4B56");
    EXPECT_EQ(r.ConditionalModelDesignation, L"1000");
    EXPECT_EQ(r.RatedSpeed, 42);
    // The extra parentheses keep the preprocessor from taking the comma inside the braces as a
    // separator of macro arguments.
    EXPECT_EQ(r.ColorModes, (Items{"Auto", "Grayscale"}));
    EXPECT_EQ(r.Resolution, (Items{"200x200"}));
    EXPECT_EQ(r.ScanSides, (Items{"OneSided", "TwoSided"}));
    EXPECT_EQ(r.PaperSupport, (Items{"Mixed", "", "ISO_A4SEF"}));
    EXPECT_EQ(r.Mimic, L"Mimic_X_48x48.png");
    EXPECT_EQ(r.PrinterMimic, L"Mimic_X_128x128.png");
    EXPECT_EQ(r.TwainSettingURL, L"http://{0}/");
    EXPECT_FALSE(r.USBScanSupport);
    EXPECT_TRUE(r.YVPScanSupport);
    EXPECT_FALSE(r.IPPScanSupport);
    EXPECT_EQ(r.SslSysObjectId, L"1.2.3");
    EXPECT_EQ(r.MopriaSettingURL, L"https://{0}/m");
    EXPECT_EQ(r.DefaultNetworkScan, 4);
    EXPECT_EQ(r.ControllerFamily, "FAMILY");
    EXPECT_EQ(r.USBEndPointHWID, "MI_01");
    // The defaults are not part of the row values.
    EXPECT_EQ(r.DefaultColorMode, "");
    // They stay empty until SetModelDefaults is called on the record.
    EXPECT_EQ(r.DefaultResolution, "");
    EXPECT_EQ(r.DefaultScanSide, "");
    EXPECT_EQ(r.DefaultPaperSupport, "");
}

TEST(ModelRecord, FlagsAreTrueWhenNotZero) {
    // Neither 2 nor -1 equals 1, so a constructor that tested for 1 or for values above 0 would
    // fail here.
    const ModelRecord r = MakeSample(2, -1, 0);
    EXPECT_TRUE(r.USBScanSupport);
    EXPECT_TRUE(r.YVPScanSupport);
    EXPECT_FALSE(r.IPPScanSupport);
    const ModelRecord s = MakeSample(0, 0, 7);
    EXPECT_FALSE(s.USBScanSupport);
    EXPECT_FALSE(s.YVPScanSupport);
    EXPECT_TRUE(s.IPPScanSupport);
}

TEST(ModelRecord, SetModelDefaultsTrimsEachTextIntoItsField) {
    ModelRecord r = MakeSample(0, 1, 0);
    // The arguments are colour mode, resolution, scan side and paper support, and the blanks sit
    // at different ends to show that both are trimmed.
    SetModelDefaults(r, " FullColor", "300x300 ", "", "  Manual  ");
    EXPECT_EQ(r.DefaultColorMode, "FullColor");
    EXPECT_EQ(r.DefaultResolution, "300x300");
    EXPECT_EQ(r.DefaultScanSide, "");
    EXPECT_EQ(r.DefaultPaperSupport, "Manual");
}

TEST(ModelRecord, SetModelListsReplacesTheFourLists) {
    ModelRecord r = MakeSample(0, 1, 0);
    // The sample starts with four filled lists, so appending would show. The empty text must clear
    // Resolution, which held "200x200", and the final comma after "ISO_A4SEF " must add no item.
    SetModelLists(r, "FullColor", "", "OneSided, TwoSided", "ISO_A4SEF ,");
    EXPECT_EQ(r.ColorModes, (Items{"FullColor"}));
    EXPECT_EQ(r.Resolution, Items{});
    EXPECT_EQ(r.ScanSides, (Items{"OneSided", "TwoSided"}));
    EXPECT_EQ(r.PaperSupport, (Items{"ISO_A4SEF"}));
}

}  // namespace
