// Device-data stand-in: capability lists and defaults from the catalogue row
// of the device's model, and the two mappings between ticket values and the
// language module's display texts.
#include <gtest/gtest.h>

#include <windows.h>

#include "DeviceBase.h"
#include "DisplayTexts.h"
#include "ModelCatalogue.h"

namespace {

// Checks the device-data object against the same catalogue and text table it is built on, so a new
// model or ticket value is covered without editing the loops. The fixture loads the language
// module once for the suite and hands it to a fresh object before each test. The capability tests
// then pass devices in and compare lists, counts and defaults with the catalogue row. The mapping
// tests go from ticket value to display text and back, and include unknown values and an object
// without a language module.
std::vector<ModelRecord> Catalogue() {
    std::vector<ModelRecord> rows;
    BuildModelCatalogue(rows);
    return rows;
}

// Keeps one char per wide character, so it suits plain ASCII model names only; the object widens
// the text again the same way.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

class DeviceBaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_language = LoadLibraryW(L"qrlscn_QRL_ENU.dll"); }
    void SetUp() override {
        ASSERT_NE(nullptr, s_language) << "the language module is missing";
        base.InitializeResourceData(s_language);
    }
    // Shared by the suite's tests, whereas `base` is new for each one, so no lists or paths carry
    // over between tests.
    static HMODULE s_language;
    CQRL_DeviceBase base;
};
HMODULE DeviceBaseTest::s_language = nullptr;

TEST_F(DeviceBaseTest, NetworkDeviceGetsItsModelRowsListsAndDefaults) {
    // One object serves all rows, so this also shows that each call empties the lists first;
    // otherwise the paper list would grow from row to row.
    for (const ModelRecord& row : Catalogue()) {
        Device device;
        // The name is found anywhere in the text, and the first catalogue row that matches wins. A
        // model whose name contains an earlier row's name would therefore get that earlier row's
        // lists.
        device.modelTail = "Office " + Narrow(row.ModelName) + " (3rd floor)";
        ASSERT_EQ(1, base.InitializeDevBasedata(nullptr, &device)) << device.modelTail;
        EXPECT_EQ(row.ColorModes, base.m_colorList);
        EXPECT_EQ(row.Resolution, base.m_resolutionList);
        EXPECT_EQ(row.ScanSides, base.m_sidesList);
        // A medium without an entry in the text table is left out of the paper list, so equal
        // sizes prove that none was dropped. It must be fatal because the loop indexes both lists.
        ASSERT_EQ(row.PaperSupport.size(), base.m_paperList.size()) << "every catalogue medium has a size";
        for (size_t i = 0; i < base.m_paperList.size(); ++i) {
            EXPECT_EQ(row.PaperSupport[i], base.m_paperList[i].ticketValue);
            EXPECT_GT(base.m_paperList[i].widthMm, 0u);
            EXPECT_GT(base.m_paperList[i].heightMm, 0u);
        }
        EXPECT_EQ(base.m_colorList.size(), base.m_colorCount);
        EXPECT_EQ(base.m_resolutionList.size(), base.m_resolutionCount);
        EXPECT_EQ(base.m_sidesList.size(), base.m_sidesCount);
        EXPECT_EQ(base.m_paperList.size(), base.m_paperCount);
        EXPECT_EQ(row.DefaultColorMode, base.m_defaultColor);
        EXPECT_EQ(row.DefaultResolution, base.m_defaultResolution);
        EXPECT_EQ(row.DefaultPaperSupport, base.m_defaultPaper);
        EXPECT_EQ(1, base.m_deviceAvailable);
        // Only a USB device has its protocol rewritten; here it keeps the value a new Device
        // starts with.
        EXPECT_EQ(SCAN_INTERFACE_NETWORK, device.scanProtocol);
    }
    EXPECT_EQ("/webservices/ScanService/1", base.m_config.servicePath1);
    EXPECT_EQ("/webservices/ScanService/2", base.m_config.servicePath2);
}

TEST_F(DeviceBaseTest, UsbDeviceIsFoundByItsProductIdInAnyCase) {
    const ModelRecord row = Catalogue()[20];
    // The id is lowered here and raised again by the search, which compares it with the catalogue
    // text as it stands. Letters in a catalogue product id must therefore be upper case.
    std::wstring hardwareId = L"usb\\vid_" + row.USBVendorId + L"&pid_" + row.USBProductId + L"&mi_00";
    for (wchar_t& c : hardwareId) c = static_cast<wchar_t>(towlower(c));
    Device device;
    device.isUsb = 1;
    device.usbHardwareId = hardwareId;
    ASSERT_EQ(1, base.InitializeDevBasedata(nullptr, &device));
    EXPECT_EQ(row.ColorModes, base.m_colorList);
    EXPECT_EQ(SCAN_INTERFACE_USB, device.scanProtocol);
}

TEST_F(DeviceBaseTest, UnknownModelOrNoDeviceLeavesNoCapabilities) {
    // Filling the object first makes the empty lists below the result of clearing, not of a new
    // object.
    Device known;
    known.modelTail = Narrow(Catalogue()[0].ModelName);
    ASSERT_EQ(1, base.InitializeDevBasedata(nullptr, &known));

    Device unknown;
    unknown.modelTail = "Acme Scanmaster 9000";
    EXPECT_EQ(0, base.InitializeDevBasedata(nullptr, &unknown));
    EXPECT_TRUE(base.m_colorList.empty());
    EXPECT_EQ(0u, base.m_paperCount);
    EXPECT_EQ("", base.m_defaultPaper);
    EXPECT_EQ(0, base.m_deviceAvailable);
    EXPECT_EQ(0, base.InitializeDevBasedata(nullptr, nullptr));
}

// The way back takes the first entry of the field with the same text, so two values of one field
// must not share a display text. Different fields may: paper and colour "Auto" both use string 22.
// A4 goes from "ISO_A4SEF" through string 37 to "ISO_A4SEF;210;297".
TEST_F(DeviceBaseTest, EveryTicketValueMapsToItsTextAndBack) {
    size_t count = 0;
    const DisplayTextEntry* table = DisplayTextTable(count);
    for (size_t i = 0; i < count; ++i) {
        const DisplayTextEntry& entry = table[i];
        std::wstring display;
        base.MapXMLtoDisplayString(entry.ticketValue, display, entry.fieldId);
        EXPECT_FALSE(display.empty()) << entry.ticketValue << " has no string " << entry.stringId;
        std::string ticket;
        base.MapDisplayStringtoXML(display, ticket, entry.fieldId);
        std::string expected = entry.ticketValue;
        if (entry.fieldId == kFieldPaper)
            expected += ";" + std::to_string(entry.widthMm) + ";" + std::to_string(entry.heightMm);
        EXPECT_EQ(expected, ticket);
    }
}

struct MappingCase {
    uint32_t field;
    const char* ticket;
    const wchar_t* display;
};

TEST_F(DeviceBaseTest, DisplayTextsAreTheLanguageModulesStrings) {
    // The A4 case carries its size, which is cut at the first semicolon before the lookup; Letter
    // shows that a bare value works too. Field 511 has no entries in the table.
    const MappingCase cases[] = {
        {kFieldColorMode, "BlackAndWhite", L"Black and White"},  // 57
        {kFieldColorMode, "FullColor", L"Color"},                // 58
        {kFieldColorMode, "Grayscale", L"Grayscale"},            // 59
        {kFieldColorMode, "Auto", L"Auto"},                      // 22
        {kFieldPaper, "ISO_A4SEF;210;297", L"A4 (210 x 297 mm)"},
        {kFieldPaper, "NA_8.5x11SEF", L"Letter (8.5 x 11 in)"},
        {kFieldResolution, "300x300", L"300 x 300"},
        {kFieldSides, "OneSided", L"One-sided"},
        {kFieldPresetAction, "SaveAs", L"Save As..."},
        {kFieldTransferMode, "Scan_Preview/Multiples", L"Show Pages"},
        {kFieldColorMode, "Sepia", L""},
        {kFieldResolution, "FullColor", L""},  // a value of another field
        {511, "Auto", L""},
    };
    for (const MappingCase& c : cases) {
        // The old content shows that an unknown value empties the output instead of leaving it
        // untouched.
        std::wstring display = L"stale";
        base.MapXMLtoDisplayString(c.ticket, display, c.field);
        EXPECT_EQ(c.display, display) << c.ticket;
    }
    std::string ticket = "stale";
    base.MapDisplayStringtoXML(L"Sepia", ticket, kFieldColorMode);
    EXPECT_EQ("", ticket);
}

// The values are known to the table, so the empty results come from the missing module alone. The
// way back finds nothing because each candidate's text is empty and cannot equal "Color".
TEST_F(DeviceBaseTest, WithoutALanguageModuleEveryTextIsEmpty) {
    CQRL_DeviceBase bare;
    std::wstring display = L"stale";
    bare.MapXMLtoDisplayString("FullColor", display, kFieldColorMode);
    EXPECT_EQ(L"", display);
    std::string ticket = "stale";
    bare.MapDisplayStringtoXML(L"Color", ticket, kFieldColorMode);
    EXPECT_EQ("", ticket);
}

}  // namespace
