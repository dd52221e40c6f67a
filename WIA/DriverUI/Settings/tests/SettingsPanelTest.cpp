// The settings panel in a plain host window over real files: its start on a
// first and a second opening, the lists from the device's capabilities, the
// defaults by country, the transfer mode, the special model's rule.
#include <windows.h>

#include <gtest/gtest.h>

#include <cwctype>
#include <iterator>
#include <string>
#include <vector>

#include "DeviceBase.h"
#include "LanguageText.h"
#include "ModuleLog.h"
#include "PanelHost.h"
#include "ResourceModules.h"
#include "SettingsPanel.h"
#include "Pictures.h"
#include "DeviceDefaults.h"
#include "ComboItems.h"
#include "SystemQueries.h"
#include "CapabilityLists.h"
#include "PresetCombo.h"
#include "PresetFiles.h"
#include "ScanExtension.h"
#include "SettingsDialogIds.h"
#include "SettingsScreenshot.h"
#include "TestFiles.h"
#include "TestLog.h"
#include "TestWatchdog.h"
#include "UIManager.h"
#include "XmlDOMLoader.h"

namespace {

using Texts = std::vector<std::wstring>;

// The texts come back in the order of the ids, so one comparison with a combo's items checks
// count, order and wording together. The tests below tie the ids to values: 57 is BlackAndWhite,
// 58 FullColor, 60 is 400x400, 64 is 200x200, 68 OneSided, 69 TwoSided, 25 Letter, 37 A4 and 22
// Auto paper.
Texts Strings(std::initializer_list<UINT> ids) {
    Texts texts;
    for (UINT id : ids) texts.push_back(LoadLanguageString(id));
    return texts;
}

// GoogleTest builds a new fixture object for each test, so a host and its device never carry over
// from one test to the next; only the modules loaded in SetUpTestSuite are shared. Within one test
// the host may be opened several times.
class SettingsPanelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(PanelHost::LoadModules()); }
    PanelHost host;
    TestWatchdog watchdog{60000, "SettingsPanelTest"};
};

// Reads from the device's folder on disk, not from the panel's memory, so a value seen here was
// really saved. The loader's result is not checked: a file that cannot be read shows up as a
// mismatch in the caller's comparison of values.
KelvoScanUIData ReadPreset(const PanelHost& host, const std::wstring& file) {
    KelvoScanUIData record;
    XmlDOMLoader().LoadItemsFromTicket(file, record, host.device.Path());
    return record;
}

}  // namespace

TEST_F(SettingsPanelTest, FirstStartFillsTheListsAndSavesTheDefaultsForScansWithoutTheWindow) {
    const std::wstring logFile = OpenTestLog(L"kelvo-settings-tests", OpenModuleLog);
    // The size is taken before the panel opens, so the search at the end sees only what was logged
    // from here on and cannot be satisfied by an entry of an earlier run.
    const LONGLONG logStart = FileSize(logFile);

    host.Open(OfficeDevice(), L"US");
    ASSERT_NE(nullptr, host.panel);
    SaveSettingsScreenshot(L"settings-panel");
    EXPECT_EQ(host.device.Path(), host.extension->m_deviceFolder);
    EXPECT_EQ(host.panel, host.extension->m_hSettingsPanel);

    EXPECT_EQ(Strings({57, 58, 59}), host.Items(IDC_COLOR_COMBO));
    EXPECT_EQ(Strings({64, 3, 60, 62, 65}), host.Items(IDC_RESOLUTION_COMBO));
    EXPECT_EQ(Strings({68, 69, 70}), host.Items(IDC_SIDES_COMBO));
    EXPECT_EQ(7u, host.Items(IDC_PAPER_COMBO).size());
    EXPECT_EQ(Strings({87, 5130}), host.Items(IDC_TRANSFER_COMBO));
    // These five items are there without any file of the user's. The settings files that the start
    // itself writes into the folder must not appear among them.
    EXPECT_EQ(Strings({85, 86, 74, 75, 76}), host.Items(IDC_PRESET_COMBO)) << "no user preset yet";

    // The device's defaults, with Letter for a US locale.
    EXPECT_EQ(LoadLanguageString(25), host.Selected(IDC_PAPER_COMBO));
    EXPECT_EQ(LoadLanguageString(68), host.Selected(IDC_SIDES_COMBO));
    EXPECT_EQ(LoadLanguageString(64), host.Selected(IDC_RESOLUTION_COMBO));
    EXPECT_EQ(LoadLanguageString(58), host.Selected(IDC_COLOR_COMBO));
    EXPECT_EQ(LoadLanguageString(87), host.Selected(IDC_TRANSFER_COMBO));
    EXPECT_STREQ(L"0", host.extension->m_advancedValue1);
    EXPECT_STREQ(L"Off", host.extension->m_advancedValue3);
    // The control with the product's tooltip shows the product's icon, not an empty frame.
    EXPECT_NE(nullptr, reinterpret_cast<HICON>(SendDlgItemMessageW(host.panel, IDC_ABOUT_TIP, STM_GETICON, 0, 0)));
    // The static control's type is a number in the low bits of its style, not a flag of its own,
    // so SS_TYPEMASK has to cut it out before it is compared with SS_ICON.
    EXPECT_EQ(SS_ICON, GetWindowLongW(GetDlgItem(host.panel, IDC_ABOUT_TIP), GWL_STYLE) & SS_TYPEMASK);
    for (int picture : {IDC_TRANSFER_PICTURE, IDC_PAPER_PICTURE, IDC_SIDES_PICTURE, IDC_RESOLUTION_PICTURE,
                        IDC_COLOR_PICTURE, IDC_EXTRA_PICTURE1, IDC_EXTRA_PICTURE2})
        EXPECT_NE(nullptr, CurrentPicture(host.panel, picture)) << picture;

    // TempXml and LastUsedSettings are the default ticket; UISettings holds the defaults.
    EXPECT_EQ("Grayscale", ReadPreset(host, kTempXmlFile).colorMode);
    // Grayscale here and FullColor in the next file are different on purpose of the check: they
    // show which of the two sources, default ticket or device defaults, each file was filled from.
    EXPECT_EQ("Grayscale", ReadPreset(host, kLastUsedSettingsFile).colorMode);
    const KelvoScanUIData ui = ReadPreset(host, kUiSettingsFile);
    EXPECT_EQ("FullColor", ui.colorMode);
    EXPECT_EQ("200x200", ui.resolution);
    EXPECT_EQ("OneSided", ui.sides);
    EXPECT_EQ("NA_8.5x11SEF", ui.mediaSize);
    // The sizes are whole millimetres: 8.5 inches x 25.4 is 215.9, saved as 216, and 11 inches x
    // 25.4 is 279.4, saved as 279.
    EXPECT_EQ(216u, ui.mediaWidth);
    EXPECT_EQ(279u, ui.mediaHeight);
    EXPECT_EQ(L"Off", ui.advancedValue3);
    EXPECT_EQ(0u, host.extension->m_saveUiLessDefaults);
    const std::string log = ReadFileFrom(logFile, logStart);
    EXPECT_NE(std::string::npos, log.find("Success....Saving preset in UI Less Scan")) << log;
    // The preset manager holds every settings file, with display texts.
    ASSERT_EQ(3u, host.extension->m_uiManager->m_presets.size());
    // Presets are selected by file name. The record keeps two forms of a value: colorMode holds
    // the ticket's word, such as FullColor, and colorModeDisplay the text of the current language,
    // here string 58.
    host.extension->m_uiManager->SetSelectedItem(kUiSettingsFile);
    EXPECT_EQ(LoadLanguageString(58), host.extension->m_uiManager->GetSelectedItem().colorModeDisplay);
}

TEST_F(SettingsPanelTest, SecondStartKeepsTheFilesAndADeletedUiSettingsIsMadeAgain) {
    host.Open(OfficeDevice());
    // The changed value must differ from the device default. With BlackAndWhite in the file, a
    // second start that wrote the defaults again would turn it back into FullColor and be noticed.
    KelvoScanUIData changed = ReadPreset(host, kUiSettingsFile);
    changed.colorMode = "BlackAndWhite";
    ASSERT_EQ(0, XmlDOMLoader().SaveItemsToTicket(kUiSettingsFile, changed, host.device.Path(), true));
    host.Open(OfficeDevice());
    EXPECT_EQ("BlackAndWhite", ReadPreset(host, kUiSettingsFile).colorMode);

    // DeleteFileW fails on a file that does not exist, so this also proves that the earlier starts
    // had left one. The next start then has to create the file, not merely keep it.
    ASSERT_TRUE(DeleteFileW(host.device.File(kUiSettingsFile).c_str()));
    host.Open(OfficeDevice());
    EXPECT_EQ("FullColor", ReadPreset(host, kUiSettingsFile).colorMode) << "made again with the device defaults";
}

TEST_F(SettingsPanelTest, WithoutTheApplicationDataFolderNoFileIsWritten) {
    // Must be set before Open, which is when the panel works out its folder. The file created next
    // would add a sixth item to the preset list if the folder were read, so a count of five shows
    // that it was not.
    host.appDataKnown = false;
    host.device.Create(L"Office.xml");
    host.Open(OfficeDevice());
    EXPECT_EQ(5u, host.Items(IDC_PRESET_COMBO).size()) << "the folder is not even listed";
    EXPECT_TRUE(host.extension->m_deviceFolder.empty());
    EXPECT_FALSE(host.device.Has(kUiSettingsFile));
    EXPECT_FALSE(host.device.Has(kTempXmlFile));
}

TEST(LetterCountries, TheThirtyEightCountriesGetLetterInAnyCase) {
    const wchar_t* const letter[] = {L"US", L"CA", L"AI", L"AG", L"AW", L"BS", L"BB", L"BZ", L"BM", L"VG",
                                     L"KY", L"CR", L"CU", L"CW", L"DM", L"DO", L"SV", L"GL", L"GD", L"GP",
                                     L"GT", L"HT", L"HN", L"JM", L"MQ", L"MX", L"PM", L"MS", L"KN", L"NI",
                                     L"PA", L"PR", L"LC", L"VC", L"TT", L"TC", L"VI", L"SX"};
    // Guards the table itself: a code dropped or added by mistake in an edit would otherwise
    // change the coverage without any failure.
    ASSERT_EQ(38u, std::size(letter));
    for (const wchar_t* code : letter) {
        EXPECT_TRUE(IsLetterPaperCountry(code)) << Narrow(code);
        std::wstring lower = code;
        for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
        EXPECT_TRUE(IsLetterPaperCountry(lower)) << Narrow(lower);
    }
    // Besides other countries, these are near misses: "U" is the start of "US", while "USA" and
    // "CAN" start with the listed "US" and "CA". A comparison by prefix would accept some of them,
    // so the whole code has to match; an empty code matches nothing.
    for (const wchar_t* code : {L"GB", L"DE", L"BR", L"AR", L"", L"U", L"USA", L"CAN"})
        EXPECT_FALSE(IsLetterPaperCountry(code)) << Narrow(code);
}

TEST_F(SettingsPanelTest, TheAutomaticPaperSizeIsSaved279Wide216High) {
    host.Open(AutoPaperDevice(), L"US");
    // Compare with the first test, where Letter is saved as 216 wide and 279 high. Auto uses the
    // same two numbers the other way round, so code that handles both sizes must not treat the
    // pairs as interchangeable.
    const KelvoScanUIData ui = ReadPreset(host, kUiSettingsFile);
    EXPECT_EQ("Auto", ui.mediaSize);
    EXPECT_EQ(279u, ui.mediaWidth);
    EXPECT_EQ(216u, ui.mediaHeight);
}

TEST_F(SettingsPanelTest, PaperDefaultFollowsTheLocaleCountry) {
    struct Case {
        const wchar_t* country;
        UINT paper;
    } cases[] = {{L"US", 25}, {L"mx", 25}, {L"PR", 25}, {L"GB", 37}, {L"DE", 37}, {L"", 37}};
    // The default paper is chosen while the panel opens, so each country needs an opening of its
    // own. The row with "mx" covers a lower-case code, and the row with an empty country shows
    // that an unknown one falls back to 37, like GB and DE.
    for (const Case& c : cases) {
        host.Open(OfficeDevice(), c.country);
        EXPECT_EQ(LoadLanguageString(c.paper), host.Selected(IDC_PAPER_COMBO)) << c.country;
    }
    // A device whose default paper is Auto never asks for the country.
    host.Open(AutoPaperDevice(), L"US");
    EXPECT_EQ(LoadLanguageString(22), host.Selected(IDC_PAPER_COMBO));
    EXPECT_EQ(LoadLanguageString(22), host.Selected(IDC_COLOR_COMBO)) << "its default colour is Auto";
    // The counter is static and Open may already have raised it, so it is set to zero after Open.
    // The count then belongs to the one direct call of ApplyDeviceDefaults: 0 queries when the
    // default paper is Auto, exactly 1 otherwise.
    PanelHost::s_countryQueries = 0;
    ApplyDeviceDefaults(host.extension, host.panel);
    EXPECT_EQ(0, PanelHost::s_countryQueries);
    host.Open(OfficeDevice(), L"US");
    PanelHost::s_countryQueries = 0;
    ApplyDeviceDefaults(host.extension, host.panel);
    EXPECT_EQ(1, PanelHost::s_countryQueries);
}

TEST_F(SettingsPanelTest, TransferModeSwitchesReviewModeAndItsPicture) {
    host.Open(OfficeDevice());
    EXPECT_EQ(1u, host.extension->m_reviewMode.load());
    HBITMAP review = CurrentPicture(host.panel, IDC_TRANSFER_PICTURE);
    // The item's index and the mode run in opposite directions: item 0 sets m_reviewMode to 1 and
    // item 1 sets it to 0. Changing the order of the transfer list would therefore change what a
    // choice means.
    host.Choose(IDC_TRANSFER_COMBO, 1);
    EXPECT_EQ(0u, host.extension->m_reviewMode.load());
    EXPECT_NE(review, CurrentPicture(host.panel, IDC_TRANSFER_PICTURE));
    host.Choose(IDC_TRANSFER_COMBO, 0);
    EXPECT_EQ(1u, host.extension->m_reviewMode.load());
}

TEST_F(SettingsPanelTest, PaperPictureFollowsTheAutomaticSize) {
    host.Open(AutoPaperDevice());
    HBITMAP autoPicture = CurrentPicture(host.panel, IDC_PAPER_PICTURE);
    // Pictures are compared by bitmap handle, so a switch counts only if the control really gets
    // another bitmap. After the way back the check is just that the fixed size's picture is gone,
    // not that the first handle returns.
    ASSERT_TRUE(host.ChooseText(IDC_PAPER_COMBO, LoadLanguageString(37)));
    HBITMAP fixed = CurrentPicture(host.panel, IDC_PAPER_PICTURE);
    EXPECT_NE(autoPicture, fixed);
    ASSERT_TRUE(host.ChooseText(IDC_PAPER_COMBO, LoadLanguageString(22)));
    EXPECT_NE(fixed, CurrentPicture(host.panel, IDC_PAPER_PICTURE));
}

TEST_F(SettingsPanelTest, SpecialModelDropsColourAtItsMonochromeResolutionsAndBringsItBack) {
    host.Open(SpecialModelDevice());
    EXPECT_EQ(Strings({68}), host.Items(IDC_SIDES_COMBO)) << "one-sided only";
    const Texts allColours = Strings({57, 58, 59});
    ASSERT_EQ(allColours, host.Items(IDC_COLOR_COMBO));

    for (UINT resolution : {62u, 60u, 65u}) {
        // Each round ends with 57 selected, so 59 has to be chosen again. Otherwise the next round
        // would start on the one item that survives the rule, and the move of the selection would
        // not be exercised.
        ASSERT_TRUE(host.ChooseText(IDC_COLOR_COMBO, LoadLanguageString(59)));
        ASSERT_TRUE(host.ChooseText(IDC_RESOLUTION_COMBO, LoadLanguageString(resolution))) << resolution;
        EXPECT_EQ(Strings({57}), host.Items(IDC_COLOR_COMBO)) << resolution;
        EXPECT_EQ(LoadLanguageString(57), host.Selected(IDC_COLOR_COMBO)) << "an item stays selected";

        // Traced for resolution 62: the list 57, 58, 59 with 59 selected shrinks to 57 alone, with
        // 57 selected. Resolution 3 then restores the three items, but the selection stays on 57;
        // the earlier choice of 59 is not remembered.
        ASSERT_TRUE(host.ChooseText(IDC_RESOLUTION_COMBO, LoadLanguageString(3)));
        EXPECT_EQ(allColours, host.Items(IDC_COLOR_COMBO));
        EXPECT_EQ(LoadLanguageString(57), host.Selected(IDC_COLOR_COMBO)) << "the selection before the rebuild";
    }
}

TEST_F(SettingsPanelTest, OtherModelsKeepTheirColoursAtEveryResolution) {
    host.Open(OfficeDevice());
    // The same colour and one of the same resolutions as in the special model's test, so the only
    // difference left is the model: here neither the list nor the selection may move.
    ASSERT_TRUE(host.ChooseText(IDC_COLOR_COMBO, LoadLanguageString(59)));
    ASSERT_TRUE(host.ChooseText(IDC_RESOLUTION_COMBO, LoadLanguageString(62)));
    EXPECT_EQ(Strings({57, 58, 59}), host.Items(IDC_COLOR_COMBO));
    EXPECT_EQ(LoadLanguageString(59), host.Selected(IDC_COLOR_COMBO));
}

TEST_F(SettingsPanelTest, PaintsWhiteAndSurvivesAThemeChange) {
    host.Open(OfficeDevice());
    // UpdateWindow sends a pending WM_PAINT directly to the window procedure without waiting for
    // the message queue, so the pixel is read after the panel has painted.
    UpdateWindow(host.panel);
    HDC dc = GetDC(host.panel);
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 2, 2));
    ReleaseDC(host.panel, dc);
    SendMessageW(host.panel, WM_THEMECHANGED, 0, 0);
    std::printf("theme after WM_THEMECHANGED: active %u, open %u\n", host.extension->m_themeActive,
                host.extension->m_themeOpen);
    // Whether visual styles are active depends on the system the test runs on, so the check is
    // conditional: with an active theme the panel must have a theme open again after the message.
    if (host.extension->m_themeActive) EXPECT_EQ(1u, host.extension->m_themeOpen);
}

TEST_F(SettingsPanelTest, ListsStopAtTheirOwnLengthWhateverTheirCount) {
    host.Open(OfficeDevice());
    // A count larger than its list, as a device module may report.
    host.extension->m_deviceBase->m_colorCount = 50;
    // The combo is emptied first so that the comparison sees the result of this one fill. The list
    // has three entries; a loop that trusted the count of 50 would read 47 entries past its end.
    SendDlgItemMessageW(host.panel, IDC_COLOR_COMBO, CB_RESETCONTENT, 0, 0);
    FillColorCombo(host.extension, host.panel);
    EXPECT_EQ(Strings({57, 58, 59}), host.Items(IDC_COLOR_COMBO));
}

TEST_F(SettingsPanelTest, ComboTextsLoseOnlyALeadingIndent) {
    host.Open(OfficeDevice());
    HWND combo = GetDlgItem(host.panel, IDC_COLOR_COMBO);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    const std::wstring longText(600, L'x');
    for (const std::wstring& item : {std::wstring(L"    Color"), std::wstring(L"Plain"), std::wstring(L"A    B"),
                                     std::wstring(L"        Twice"), L"    " + longText})
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    // One indent is four spaces, and at most one is removed. The item with eight leading spaces
    // keeps four, and the spaces inside "A    B" stay. The text of 600 characters must come back
    // whole, so no fixed buffer of MAX_PATH size would do for it.
    const std::wstring expected[] = {L"Color", L"Plain", L"A    B", L"    Twice", longText};
    for (int i = 0; i < 5; ++i) {
        std::wstring text = L"unchanged";
        EXPECT_NE(CB_ERR, GetComboItemText(nullptr, host.panel, IDC_COLOR_COMBO, i, text));
        EXPECT_EQ(expected[i], text) << i;
    }
    std::wstring text = L"unchanged";
    // The combo holds items 0 to 4, so -1 and 9 are both out of range. On CB_ERR the output string
    // is left as it was, which lets a caller keep a default in it.
    EXPECT_EQ(CB_ERR, GetComboItemText(nullptr, host.panel, IDC_COLOR_COMBO, -1, text));
    EXPECT_EQ(CB_ERR, GetComboItemText(nullptr, host.panel, IDC_COLOR_COMBO, 9, text));
    EXPECT_EQ(L"unchanged", text);
    // A text that is absent and a null panel both give 0, which is also the index of the first
    // item. A caller therefore cannot take 0 as proof that the text was found.
    EXPECT_EQ(0, FindIndentedComboItem(nullptr, host.panel, IDC_COLOR_COMBO, 0, L"absent"));
    EXPECT_EQ(0, FindIndentedComboItem(nullptr, nullptr, IDC_COLOR_COMBO, 0, L"Plain"));
    EXPECT_EQ(0, FindIndentedComboItem(nullptr, host.panel, IDC_COLOR_COMBO, 0, L"color")) << "case ignored";
}

TEST_F(SettingsPanelTest, LegacyWindowsComesFromTheVersionSeam) {
    host.Prepare(OfficeDevice());
    // The query table is handed out only in exchange for another one, so an empty table goes in
    // for a moment. The table is then changed in one entry and put back before CreatePanel reads
    // the version. That is why this test calls Prepare and CreatePanel separately instead of Open.
    SystemQueryTable table = SetSystemQueries(SystemQueryTable{});
    table.windowsMajorVersion = [] { return DWORD{5}; };
    SetSystemQueries(table);
    host.CreatePanel();
    EXPECT_EQ(1u, host.extension->m_isLegacyWindows);
    host.Open(OfficeDevice());
    EXPECT_EQ(0u, host.extension->m_isLegacyWindows) << "Wine reports 6.1 by itself";
}

TEST(CapabilityFilters, LeaveOutWhatTheDeviceCannotScan) {
    // A row gives the device's client option, protocol and model, then the values that must remain
    // of the candidates tried below. The outcome hangs on the pair, not on either number alone:
    // option 5 loses NA_8.5x14SEF with protocol 1 but keeps it with 4, and option 2 loses 72x72
    // with protocol 2 but all three resolutions with 4.
    struct Case {
        uint32_t clientOption;
        int protocol;
        bool special;
        std::vector<std::string> paper, sides, resolutions;  // what stays
    } cases[] = {
        {2,
         1,
         false,
         {"NA_8.5x14SEF", "ISO_A4SEF"},
         {"OneSided", "TwoSided", "SecondSideRotation"},
         {"72x72", "150x150", "400x400"}},
        {5, 1, false, {"ISO_A4SEF"}, {"OneSided", "TwoSided", "SecondSideRotation"}, {"72x72", "150x150", "400x400"}},
        {5, 4, false, {"NA_8.5x14SEF", "ISO_A4SEF"}, {"OneSided", "TwoSided"}, {"72x72", "150x150", "400x400"}},
        {2, 4, false, {"NA_8.5x14SEF", "ISO_A4SEF"}, {"OneSided", "TwoSided", "SecondSideRotation"}, {}},
        {2,
         2,
         false,
         {"NA_8.5x14SEF", "ISO_A4SEF"},
         {"OneSided", "TwoSided", "SecondSideRotation"},
         {"150x150", "400x400"}},
        {3, 2, false, {"NA_8.5x14SEF", "ISO_A4SEF"}, {"OneSided", "TwoSided"}, {"72x72", "150x150", "400x400"}},
        {6, 1, false, {"NA_8.5x14SEF", "ISO_A4SEF"}, {"OneSided", "TwoSided"}, {"72x72", "150x150", "400x400"}},
        {6,
         2,
         false,
         {"NA_8.5x14SEF", "ISO_A4SEF"},
         {"OneSided", "TwoSided", "SecondSideRotation"},
         {"72x72", "150x150", "400x400"}},
        {2, 1, true, {"NA_8.5x14SEF", "ISO_A4SEF"}, {"OneSided"}, {"72x72", "150x150", "400x400"}},
    };
    for (const Case& c : cases) {
        // A new Device per row keeps the special model's tail, set for the last row only, from
        // reaching any other row. Fields that the row does not name keep their defaults.
        Device device;
        device.clientOption = c.clientOption;
        device.scanProtocol = static_cast<ScanInterface>(c.protocol);
        if (c.special) device.modelTail = kSpecialModelTail;
        std::vector<std::string> paper, sides, resolutions;
        // The Omit functions answer true for a value to leave out, hence the negation. Values are
        // kept in the order they are tried, and the expected lists must use that same order
        // because the vectors are compared element by element.
        for (const char* v : {"NA_8.5x14SEF", "ISO_A4SEF"})
            if (!OmitPaperSize(v, device)) paper.push_back(v);
        for (const char* v : {"OneSided", "TwoSided", "SecondSideRotation"})
            if (!OmitSides(v, device)) sides.push_back(v);
        for (const char* v : {"72x72", "150x150", "400x400"})
            if (!OmitResolution(v, device)) resolutions.push_back(v);
        EXPECT_EQ(c.paper, paper) << c.clientOption << "/" << c.protocol;
        EXPECT_EQ(c.sides, sides) << c.clientOption << "/" << c.protocol << (c.special ? " special" : "");
        EXPECT_EQ(c.resolutions, resolutions) << c.clientOption << "/" << c.protocol;
    }
}

TEST_F(SettingsPanelTest, SpecialModelRuleHoldsInAnotherLanguage) {
    HMODULE german = LoadLibraryW(L"settings_test_language.dll");
    ASSERT_NE(nullptr, german);
    host.Open(SpecialModelDevice());
    // The language module is a global shared with the other tests, so the old handle is kept for
    // the end. From the switch to the restoration only EXPECT checks are used: an ASSERT would
    // return early and leave the global pointing at the German module.
    HMODULE english = g_hLanguageModule;
    g_hLanguageModule = german;
    // Changing the global handle is not enough: the device object has its own resource data, which
    // must be set up again from the new module before the combo is filled.
    host.extension->m_deviceBase->InitializeResourceData(german);
    SendDlgItemMessageW(host.panel, IDC_COLOR_COMBO, CB_RESETCONTENT, 0, 0);
    FillColorCombo(host.extension, host.panel);
    const Texts allColours = {L"Schwarzweiss", L"Farbe", L"Graustufen"};
    EXPECT_EQ(allColours, host.Items(IDC_COLOR_COMBO));
    // CB_SETCURSEL does not send CBN_SELCHANGE, so the panel does not react to it. Item 1, Farbe,
    // is one that the rule is about to remove, which forces the selection to move.
    SendDlgItemMessageW(host.panel, IDC_COLOR_COMBO, CB_SETCURSEL, 1, 0);

    const Device device = SpecialModelDevice();
    // The rule is called directly with the resolution's text, so no choice in the resolution combo
    // is involved. 600 x 600 leaves one colour item and 300 x 300 brings back all three, with the
    // selection still on Schwarzweiss.
    ApplySpecialModelRule(host.extension, host.panel, device, L"600 x 600 dpi");
    EXPECT_EQ(Texts{L"Schwarzweiss"}, host.Items(IDC_COLOR_COMBO)) << "compared with the module's words";
    EXPECT_EQ(L"Schwarzweiss", host.Selected(IDC_COLOR_COMBO));
    ApplySpecialModelRule(host.extension, host.panel, device, L"300 x 300 dpi");
    EXPECT_EQ(allColours, host.Items(IDC_COLOR_COMBO));
    EXPECT_EQ(L"Schwarzweiss", host.Selected(IDC_COLOR_COMBO));

    // The order matters: both the global and the device object must be back on the English module
    // before FreeLibrary, or they would refer to a module that may already be unloaded.
    g_hLanguageModule = english;
    host.extension->m_deviceBase->InitializeResourceData(english);
    FreeLibrary(german);
}

// Nothing calls it yet: it makes a user preset the selected one and shows
// its values and its name in the panel.
TEST_F(SettingsPanelTest, SelectPresetInPanelShowsThePresetsValuesAndName) {
    host.Open(OfficeDevice());
    // The file written by the first opening serves as a complete template, and only the values of
    // interest are replaced. The second opening is needed because the new file was saved after the
    // first panel had read the folder.
    KelvoScanUIData mine = ReadPreset(host, kUiSettingsFile);
    mine.colorMode = "BlackAndWhite";
    mine.resolution = "400x400";
    mine.sides = "TwoSided";
    mine.mediaSize = "ISO_A4SEF";
    ASSERT_EQ(0, XmlDOMLoader().SaveItemsToTicket(L"Mine.xml", mine, host.device.Path(), true));
    host.Open(OfficeDevice());
    struct Shown {
        int control;
        UINT text;  // language string of the preset's value
    } shown[] = {{IDC_COLOR_COMBO, 57}, {IDC_RESOLUTION_COMBO, 60}, {IDC_SIDES_COMBO, 69}, {IDC_PAPER_COMBO, 37}};
    // Makes sure that none of the preset's values is on show yet. Without this, a call that did
    // nothing could still pass for a control that already had the right text.
    for (const Shown& s : shown) ASSERT_NE(LoadLanguageString(s.text), host.Selected(s.control)) << s.control;
    ASSERT_NE(L"Mine", host.Selected(IDC_PRESET_COMBO));

    CQRL_ScanDS::SelectPresetInPanel(host.panel, L"Mine.xml", host.extension);

    EXPECT_EQ(L"Mine.xml", host.extension->m_uiManager->GetSelectedItem().presetName);
    EXPECT_EQ("BlackAndWhite", host.extension->m_uiManager->GetSelectedItem().colorMode);
    for (const Shown& s : shown) EXPECT_EQ(LoadLanguageString(s.text), host.Selected(s.control)) << s.control;
    EXPECT_EQ(L"Mine", host.Selected(IDC_PRESET_COMBO)) << "the file name without its extension";
}

namespace {

// Alt and a letter, as the keyboard sends it, handled by the panel's loop as
// a dialog's own loop handles it.
void PressAltLetter(HWND panel, HWND focus, wchar_t letter) {
    // The virtual-key codes of the letters are the codes of the capitals, so the key messages need
    // the upper-case form, while WM_SYSCHAR carries the character itself.
    const WPARAM key = static_cast<WPARAM>(std::towupper(letter));
    // Bit 29 says that Alt is held and the low word is a repeat count of 1. The key-up value
    // 0xE0000001 also sets bits 30 and 31, for a key that was down and is now released.
    constexpr LPARAM kAltDown = 0x20000001;
    PostMessageW(focus, WM_SYSKEYDOWN, key, kAltDown);
    PostMessageW(focus, WM_SYSCHAR, static_cast<WPARAM>(letter), kAltDown);
    PostMessageW(focus, WM_SYSKEYUP, key, static_cast<LPARAM>(0xE0000001));
    MSG message;
    // Runs until the thread's queue is empty, so the focus has already moved when the function
    // returns. A message that IsDialogMessageW has taken is fully processed and must not be
    // translated or dispatched a second time.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (IsDialogMessageW(panel, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The letter a label's text marks with "&", lower case; 0 for none.
wchar_t MnemonicOf(const std::wstring& text) {
    const size_t at = text.find(L'&');
    // "Pa&per" gives 'p'; a text without "&", or with it as the last character, gives 0. The test
    // for npos has to come first: npos + 1 wraps round to 0, which would pass the length test and
    // return the first letter as a mnemonic.
    return at == std::wstring::npos || at + 1 >= text.size() ? 0 : static_cast<wchar_t>(std::towlower(text[at + 1]));
}

}  // namespace

// Every label reaches its control with Alt and its letter, each letter once;
// Tab still walks every control of the panel and comes back.
TEST_F(SettingsPanelTest, LabelsReachTheirControlsWithAltAndTabWalksThemAll) {
    host.Open(OfficeDevice());
    const struct {
        int label, control;
    } rows[] = {{IDC_PRESET_LABEL, IDC_PRESET_COMBO},     {IDC_PAPER_LABEL, IDC_PAPER_COMBO},
                {IDC_SIDES_LABEL, IDC_SIDES_COMBO},       {IDC_RESOLUTION_LABEL, IDC_RESOLUTION_COMBO},
                {IDC_COLOR_LABEL, IDC_COLOR_COMBO},       {IDC_TRANSFER_LABEL, IDC_TRANSFER_COMBO},
                {IDC_ADVANCED_LABEL, IDC_ADVANCED_BUTTON}};
    std::wstring letters;
    HWND start = GetDlgItem(host.panel, IDC_ADVANCED_BUTTON);
    for (const auto& row : rows) {
        wchar_t text[MAX_PATH] = L"";
        GetDlgItemTextW(host.panel, row.label, text, MAX_PATH);
        const wchar_t letter = MnemonicOf(text);
        SCOPED_TRACE(Narrow(text));
        ASSERT_NE(0, letter) << "no mnemonic";
        EXPECT_EQ(std::wstring::npos, letters.find(letter)) << "the letter is taken";
        letters += letter;
        // The focus starts on a control other than the target, since a key that did nothing would
        // otherwise look like a success. The button is the start for the combos, and the preset
        // combo is the start for the button.
        SetFocus(row.control == IDC_ADVANCED_BUTTON ? GetDlgItem(host.panel, IDC_PRESET_COMBO) : start);
        PressAltLetter(host.panel, GetFocus(), letter);
        EXPECT_EQ(GetDlgItem(host.panel, row.control), GetFocus());
    }
    ASSERT_TRUE(IsWindow(host.panel));

    std::vector<HWND> expected;
    // GetWindow walks the children in Z order, which is also the order in which Tab visits a
    // dialog's controls, so the list can be compared with the walk directly.
    for (HWND child = GetWindow(host.panel, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if ((GetWindowLongW(child, GWL_STYLE) & WS_TABSTOP) && IsWindowVisible(child) && IsWindowEnabled(child))
            expected.push_back(child);
    }
    // Seven labelled controls must mean seven tab stops, so a new control that can take the focus
    // needs a row above. The check also guarantees that front() below has an element.
    ASSERT_EQ(std::size(rows), expected.size());
    SetFocus(expected.front());
    std::vector<HWND> walked{GetFocus()};
    // As many Tab presses as there are stops: with seven stops the walk has eight entries, the
    // last one being the start again. That is why the first window is appended to the expected
    // list before the comparison.
    for (size_t i = 0; i < expected.size(); ++i) {
        PressKey(host.panel, GetFocus(), VK_TAB);
        walked.push_back(GetFocus());
    }
    expected.push_back(expected.front());
    EXPECT_EQ(expected, walked) << "Tab skipped, stopped or left the panel";
}
