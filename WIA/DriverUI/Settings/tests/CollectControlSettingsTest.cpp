// Collecting the settings controls at scan start: the sign rule of the first
// advanced value, the pairs in order, both passes named by the caller, the
// files they save, and the special resolution entry in both files.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "CollectControlSettings.h"
#include "ComboItems.h"
#include "DeviceBase.h"
#include "LanguageText.h"
#include "PanelHost.h"
#include "PresetFiles.h"
#include "PresetValues.h"
#include "ScanExtension.h"
#include "ScanSession.h"
#include "SettingsDialogIds.h"
#include "TestWatchdog.h"
#include "UIManager.h"
#include "TestFiles.h"
#include "XmlDOMLoader.h"

namespace {

// A test here opens the panel for the office device in SetUp, sets combos or extension fields,
// runs RunSettingsCollection and then compares three places: the collected pair lists, the ticket
// files in the device folder and the manager's records. gtest builds a new fixture, and with it a
// new PanelHost, for each test.
class CollectControlSettingsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(PanelHost::LoadModules()); }
    void SetUp() override { host.Open(OfficeDevice()); }
    // Parses the saved ticket into a new record, so a check sees what is on disk and not the
    // manager's copy in memory. The load result is dropped; a file that could not be read shows up
    // as a mismatch in the field compared.
    KelvoScanUIData Read(const std::wstring& file) {
        KelvoScanUIData record;
        XmlDOMLoader().LoadItemsFromTicket(file, record, host.device.Path());
        return record;
    }
    PanelHost host;
    TestWatchdog watchdog{60000, "CollectControlSettingsTest"};
};

}  // namespace

// Two steps are pinned together: the text is read as a number held within the limits, then the
// sign is turned. "7x" reads as 7 and gives "-7"; "250" is held at 100 and gives "-100";
// "-2147483648" is held at -100 and gives "100". Text without a number counts as 0, and 0 stays
// "0" rather than "-0".
TEST(AdvancedValueSignRule, ParsesBoundedAndNegates) {
    struct Case {
        const wchar_t* shown;
        const wchar_t* stored;
    } cases[] = {
        {L"12", L"-12"},
        {L"-5", L"5"},
        {L"abc", L"0"},
        {L"", L"0"},
        {L"7x", L"-7"},
        {L"  +8", L"-8"},
        {L"0", L"0"},
        {L"100", L"-100"},
        {L"99999999999999999999", L"-100"},
        {L"-2147483648", L"100"},
        {L"250", L"-100"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.stored, NegatedAdvancedText(c.shown)) << "'" << c.shown << "'";
    // LLONG_MAX still fits 64 bits, while the text on the next line has one digit more and lies
    // far below LLONG_MIN. Both must end on a limit, whether or not the number can be held before
    // it is bounded.
    EXPECT_EQ(kAdvancedMax, ParseAdvancedNumber(std::to_wstring(LLONG_MAX)));
    EXPECT_EQ(kAdvancedMin, ParseAdvancedNumber(L"-" + std::to_wstring(LLONG_MAX) + L"0"));
}

TEST_F(CollectControlSettingsTest, FirstPassCollectsTheSevenPairsInOrderAndSavesTheLastUsedSettings) {
    ASSERT_TRUE(host.ChooseText(IDC_PAPER_COMBO, LoadLanguageString(37)));
    ASSERT_TRUE(host.ChooseText(IDC_SIDES_COMBO, LoadLanguageString(69)));
    ASSERT_TRUE(host.ChooseText(IDC_RESOLUTION_COMBO, LoadLanguageString(3)));
    ASSERT_TRUE(host.ChooseText(IDC_COLOR_COMBO, LoadLanguageString(59)));
    // The sign rule is for the first value alone: "12" is collected as "-12", while "-7" and "On"
    // pass as they stand.
    wcscpy_s(host.extension->m_advancedValue1, L"12");
    wcscpy_s(host.extension->m_advancedValue2, L"-7");
    wcscpy_s(host.extension->m_advancedValue3, L"On");
    // A scan flag left set must not turn the first pass into the second.
    host.extension->m_scanRunning = 1;

    // The pass runs twice to show that the pair lists start afresh. If pairs were appended, the
    // second run would give fourteen ids instead of seven.
    for (int run = 0; run < 2; ++run) {
        RunSettingsCollection(host.extension, host.host, SettingsCollectPass::First);
        EXPECT_EQ((std::vector<uint32_t>{510, 512, 513, 514, 515, 516, 517}), CollectedFieldIds()) << "run " << run;
    }
    // Ids and texts are parallel lists: 510 goes with the paper, 512 with the sides, 513 with the
    // resolution, 514 with the colour, and 515 to 517 with the three advanced values.
    EXPECT_EQ((std::vector<std::wstring>{LoadLanguageString(37), LoadLanguageString(69), LoadLanguageString(3),
                                         LoadLanguageString(59), L"-12", L"-7", L"On"}),
              CollectedTexts());
    // The file holds ticket values, not the combo texts, so this also checks the mapping; the
    // paper choice brings its width along.
    const KelvoScanUIData last = Read(kLastUsedSettingsFile);
    EXPECT_EQ("ISO_A4SEF", last.mediaSize);
    EXPECT_EQ(210u, last.mediaWidth);
    EXPECT_EQ("TwoSided", last.sides);
    EXPECT_EQ("300x300", last.resolution);
    EXPECT_EQ("Grayscale", last.colorMode);
    EXPECT_EQ(L"-12", last.advancedValue1);
    EXPECT_EQ(L"On", last.advancedValue3);
    EXPECT_EQ(L"LastUsedSettings.xml", host.extension->m_uiManager->GetSelectedItem().presetName);

    const std::string uiBefore = Read(kUiSettingsFile).colorMode;
    // The second pass must come after the checks of the lists, because it leaves both empty. It
    // puts the same colour choice into UISettings without a combo being touched in between.
    RunSettingsCollection(host.extension, host.host, SettingsCollectPass::Second);
    EXPECT_EQ("Grayscale", Read(kUiSettingsFile).colorMode) << "was " << uiBefore;
    EXPECT_EQ(L"UISettings.xml", host.extension->m_uiManager->GetSelectedItem().presetName);
    EXPECT_TRUE(CollectedFieldIds().empty());
    EXPECT_TRUE(CollectedTexts().empty());
}

// A selection of -1 means the combo has none. The pair is then left out altogether instead of
// being collected with an empty text: 512 and 514 are missing, and the advanced values after the
// colour are still collected.
TEST_F(CollectControlSettingsTest, ACombWithoutSelectionGivesNoPairAndTheColourComboStillEndsThePass) {
    SendDlgItemMessageW(host.panel, IDC_SIDES_COMBO, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SendDlgItemMessageW(host.panel, IDC_COLOR_COMBO, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    RunSettingsCollection(host.extension, host.host, SettingsCollectPass::First);
    EXPECT_EQ((std::vector<uint32_t>{510, 513, 515, 516, 517}), CollectedFieldIds());
}

TEST_F(CollectControlSettingsTest, PairsOfAnEarlierDialogAreNotAppliedAgain) {
    ASSERT_TRUE(host.ChooseText(IDC_COLOR_COMBO, LoadLanguageString(57)));
    RunSettingsCollection(host.extension, host.host, SettingsCollectPass::First);  // the scan never started
    // The file is set to full colour by hand between the two dialogs. The second dialog has no
    // colour selected, so black and white in the file could come only from the first dialog's
    // pair.
    KelvoScanUIData last = Read(kLastUsedSettingsFile);
    last.colorMode = "FullColor";
    ASSERT_EQ(0, XmlDOMLoader().SaveItemsToTicket(kLastUsedSettingsFile, last, host.device.Path(), true));
    // Open replaces the extension object, but CollectedFieldIds takes no argument: the lists
    // belong to no single dialog, so the new pass itself has to drop the old pairs.
    host.Open(OfficeDevice());
    SendDlgItemMessageW(host.panel, IDC_COLOR_COMBO, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    RunSettingsCollection(host.extension, host.host, SettingsCollectPass::First);
    EXPECT_EQ((std::vector<uint32_t>{510, 512, 513, 515, 516, 517}), CollectedFieldIds());
    EXPECT_EQ("FullColor", Read(kLastUsedSettingsFile).colorMode)
        << "the earlier dialog's black and white is not applied again";
}

TEST_F(CollectControlSettingsTest, SpecialResolutionIsSavedByItsDisplayTextThenAs1200) {
    // The special entry as a device module may list it.
    HWND resolution = GetDlgItem(host.panel, IDC_RESOLUTION_COMBO);
    // The text is indented as the capability combos hold it, and the returned index is used to
    // select it, so the test does not depend on where the entry lands.
    const LRESULT special = AddComboText(resolution, IndentedText(LoadLanguageString(67)));
    SendMessageW(resolution, CB_SETCURSEL, special, 0);
    RunSettingsCollection(host.extension, host.host, SettingsCollectPass::First);
    // Choosing the special entry sets this flag in the first pass. The combo lists string 67,
    // while the pair and the LastUsedSettings record carry string 66; index 2 is the resolution,
    // after paper and sides.
    ASSERT_EQ(1u, host.extension->m_scanner->m_convertImages.load());
    EXPECT_EQ(LoadLanguageString(66), CollectedTexts().at(2));
    EXPECT_EQ(LoadLanguageString(66),
              host.extension->m_uiManager->GetSelectedItemForPreset(kLastUsedSettingsFile).resolutionDisplay);

    RunSettingsCollection(host.extension, host.host, SettingsCollectPass::Second);
    EXPECT_EQ("1200x1200", Read(kUiSettingsFile).resolution);
    host.extension->m_scanner->m_convertImages = 0;
}

TEST_F(CollectControlSettingsTest, NothingIsSavedWhileTheDeviceFolderIsUnknown) {
    // The file is compared byte for byte through host.device, which keeps its own path and still
    // finds the file after the extension's folder is cleared.
    const std::string before = ReadWholeFile(host.device.File(kLastUsedSettingsFile));
    host.extension->m_deviceFolder.clear();
    ASSERT_TRUE(host.ChooseText(IDC_COLOR_COMBO, LoadLanguageString(57)));
    RunSettingsCollection(host.extension, host.host, SettingsCollectPass::First);
    RunSettingsCollection(host.extension, host.host, SettingsCollectPass::Second);
    EXPECT_EQ(before, ReadWholeFile(host.device.File(kLastUsedSettingsFile)));
}

TEST_F(CollectControlSettingsTest, PresetValuesGoOnlyIntoAPresetTheManagerHolds) {
    UIManager& manager = *host.extension->m_uiManager;
    // This is a reference to the manager's own record, so the checks below see what
    // ApplyPresetValues changed. Clearing modified first makes the later 1 a proof that the call
    // set it.
    KelvoScanUIData& temp = manager.GetSelectedItemForPreset(kTempXmlFile);
    temp.modified = 0;
    ApplyPresetValues(host.extension, &manager, {kFieldPaper, kFieldResolution},
                      {LoadLanguageString(37), LoadLanguageString(3)}, kTempXmlFile);
    EXPECT_EQ(1, temp.modified);
    EXPECT_EQ("ISO_A4SEF", temp.mediaSize);
    EXPECT_EQ(210u, temp.mediaWidth);
    EXPECT_EQ(297u, temp.mediaHeight);
    EXPECT_EQ("300x300", temp.resolution);
    EXPECT_EQ(LoadLanguageString(37), temp.mediaSizeDisplay);

    // An unknown paper text keeps the ticket fields; pairs past the shorter list are ignored.
    ApplyPresetValues(host.extension, &manager, {kFieldPaper, kFieldColorMode}, {L"no such paper"}, kTempXmlFile);
    EXPECT_EQ("ISO_A4SEF", temp.mediaSize);
    EXPECT_EQ(210u, temp.mediaWidth);
    EXPECT_EQ(L"no such paper", temp.mediaSizeDisplay);

    // The count is compared before the lookups that follow, so it speaks for ApplyPresetValues
    // alone. Looking up a preset that is not held gives a record with an empty name.
    const size_t before = manager.m_presets.size();
    ApplyPresetValues(host.extension, &manager, {kFieldColorMode}, {LoadLanguageString(57)}, L"Unknown.xml");
    EXPECT_EQ(before, manager.m_presets.size());
    EXPECT_TRUE(manager.GetSelectedItemForPreset(L"Unknown.xml").presetName.empty());
    EXPECT_EQ(0, manager.GetSelectedItemForPreset(L"Unknown.xml").modified);
}

TEST_F(CollectControlSettingsTest, ResolutionDisplayTextIsMappedFromTheTicketValue) {
    KelvoScanUIData record;
    wchar_t display[MAX_PATH];
    // make_pair turns both literals into const char*, so the rows have one type in spite of their
    // different lengths.
    for (const auto& row :
         {std::make_pair("300x300", LoadLanguageString(3)), std::make_pair("no such value", std::wstring())}) {
        record.resolution = row.first;
        // Old text and a buffer full of x, with no terminator, show that both outputs are written.
        // For the unknown value they must become empty strings, not keep what was there.
        record.resolutionDisplay = L"stale";
        wmemset(display, L'x', MAX_PATH);
        RefreshResolutionDisplayText(host.extension, display, record);
        EXPECT_EQ(row.second, record.resolutionDisplay) << row.first;
        EXPECT_EQ(row.second, std::wstring(display)) << row.first;
    }
}
