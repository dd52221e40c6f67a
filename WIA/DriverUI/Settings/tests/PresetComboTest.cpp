// The preset combo over real files: save as (new, over an existing preset,
// refused names), rename (plain, case only, with replacement, missing
// source), delete, reset, load, a broken preset file; the name dialogs are
// answered from a second thread as a user would.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LanguageText.h"
#include "MessageBoxAnswerer.h"
#include "PanelHost.h"
#include "PresetCombo.h"
#include "PresetFiles.h"
#include "PresetNameDialogs.h"
#include "ScanExtension.h"
#include "SettingsDialogIds.h"
#include "SettingsScreenshot.h"
#include "TestFiles.h"
#include "TestWatchdog.h"
#include "UIManager.h"
#include "XmlDOMLoader.h"

namespace {

class PresetComboTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(PanelHost::LoadModules()); }
    void SetUp() override { host.Open(OfficeDevice()); }

    std::wstring SaveTitle() const { return Trimmed(74); }
    std::wstring RenameTitle() const { return Trimmed(75); }
    static std::wstring Trimmed(UINT id) {
        std::wstring title = LoadLanguageString(id);
        return title.substr(0, title.size() - 3);
    }

    // Save as with the given typed name, OK pressed.
    void SaveAs(const std::wstring& name) {
        DialogDriver driver(SaveTitle(), [&](HWND dialog) {
            TypeText(dialog, IDC_SAVE_NAME_EDIT, name);
            Click(dialog, IDC_SAVE_OK);
        });
        host.Choose(IDC_PRESET_COMBO, kPresetItemSaveAs);
        EXPECT_TRUE(driver.Ran());
    }
    void Rename(const std::wstring& name) {
        DialogDriver driver(RenameTitle(), [&](HWND dialog) {
            TypeText(dialog, IDC_RENAME_NAME_EDIT, name);
            Click(dialog, IDC_RENAME_OK);
        });
        host.Choose(IDC_PRESET_COMBO, kPresetItemRename);
        EXPECT_TRUE(driver.Ran());
    }
    bool Load(const std::wstring& preset) { return host.ChooseText(IDC_PRESET_COMBO, preset); }
    KelvoScanUIData Read(const std::wstring& file) {
        KelvoScanUIData record;
        XmlDOMLoader().LoadItemsFromTicket(file, record, host.device.Path());
        return record;
    }
    std::vector<std::wstring> UserPresets() {
        std::vector<std::wstring> items = host.Items(IDC_PRESET_COMBO);
        return std::vector<std::wstring>(items.begin() + kFirstUserPresetItem, items.end());
    }

    PanelHost host;
    TestWatchdog watchdog{90000, "PresetComboTest"};
};

}  // namespace

TEST_F(PresetComboTest, SaveAsANewNameWritesThePresetAndSelectsIt) {
    ASSERT_TRUE(host.ChooseText(IDC_COLOR_COMBO, LoadLanguageString(59)));
    wcscpy_s(host.extension->m_advancedValue1, L"20");
    SaveAs(L"  Office  ");
    EXPECT_EQ(std::vector<std::wstring>{L"Office"}, UserPresets());
    EXPECT_EQ(L"Office", host.Selected(IDC_PRESET_COMBO));
    EXPECT_STREQ(L"Office", host.extension->m_currentPresetName);
    EXPECT_EQ(0u, host.extension->m_noUserPreset);
    EXPECT_TRUE(host.extension->m_pendingPresetName.empty());
    const KelvoScanUIData saved = Read(L"Office.xml");
    EXPECT_EQ("Grayscale", saved.colorMode);
    EXPECT_EQ(L"-20", saved.advancedValue1) << "a preset holds the negated first value";
    ASSERT_EQ(L"Office.xml", host.extension->m_uiManager->GetSelectedItemForPreset(L"Office.xml").presetName);

    // Loading it again shows the dialog's form of the first value.
    Load(L"Office");
    EXPECT_STREQ(L"20", host.extension->m_advancedValue1);
    EXPECT_EQ(LoadLanguageString(59), host.Selected(IDC_COLOR_COMBO));
}

TEST_F(PresetComboTest, SaveAsOverAnExistingPresetAsksFirst) {
    SaveAs(L"Office");
    ASSERT_TRUE(host.ChooseText(IDC_COLOR_COMBO, LoadLanguageString(57)));
    {
        MessageBoxAnswerer no(LoadLanguageString(150), IDNO);
        DialogDriver driver(SaveTitle(), [&](HWND dialog) {
            TypeText(dialog, IDC_SAVE_NAME_EDIT, L"office");
            Click(dialog, IDC_SAVE_OK);  // returns once the box was answered
            EXPECT_TRUE(IsWindow(dialog)) << "No keeps the dialog open";
            Click(dialog, IDC_SAVE_CANCEL);
        });
        host.Choose(IDC_PRESET_COMBO, kPresetItemSaveAs);
        EXPECT_EQ(1, no.AnsweredCount());
    }
    EXPECT_EQ("FullColor", Read(L"Office.xml").colorMode) << "nothing written on No";
    EXPECT_EQ(0, static_cast<int>(SendDlgItemMessageW(host.panel, IDC_PRESET_COMBO, CB_GETCURSEL, 0, 0)));
    EXPECT_EQ(1u, host.extension->m_noUserPreset);

    ASSERT_TRUE(host.ChooseText(IDC_COLOR_COMBO, LoadLanguageString(57)));
    {
        MessageBoxAnswerer yes(LoadLanguageString(150), IDYES);
        SaveAs(L"OFFICE");
        EXPECT_EQ(1, yes.AnsweredCount());
    }
    EXPECT_EQ("BlackAndWhite", Read(L"Office.xml").colorMode);
    EXPECT_EQ(std::vector<std::wstring>{L"Office"}, UserPresets()) << "no second item";
    EXPECT_EQ(L"Office", host.Selected(IDC_PRESET_COMBO));
}

TEST_F(PresetComboTest, RefusedAndReservedNamesWriteNothing) {
    const std::string uiBefore = ReadWholeFile(host.device.File(kUiSettingsFile));
    struct Case {
        std::wstring typed;
        bool hint;  // the refusal hint is shown and the field emptied
    } cases[] = {
        {L"Off:ice", true},      {L"UISettings", true},  {L"tempxml", true},  {L"NUL", true},
        {L"com3.old", true},     {L"a\tb", true},         {L"   ", true},
        {std::wstring(240, L'n'), true},  // a path too long
        {LoadLanguageString(86), false},  {L"DEVICE DEFAULTS", false},
    };
    DialogDriver driver(SaveTitle(), [&](HWND dialog) {
        SaveSettingsScreenshot(L"preset-save-dialog");
        for (const Case& c : cases) {
            SetDlgItemTextW(dialog, IDC_SAVE_HINT, L"");
            TypeText(dialog, IDC_SAVE_NAME_EDIT, c.typed);
            Click(dialog, IDC_SAVE_OK);
            EXPECT_TRUE(IsWindow(dialog)) << Narrow(c.typed);
            EXPECT_EQ(c.hint ? LoadLanguageString(80) : L"", ControlText(dialog, IDC_SAVE_HINT)) << Narrow(c.typed);
            EXPECT_EQ(c.hint ? L"" : c.typed, ControlText(dialog, IDC_SAVE_NAME_EDIT)) << Narrow(c.typed);
            EXPECT_EQ(c.hint, !IsWindowEnabled(GetDlgItem(dialog, IDC_SAVE_OK))) << Narrow(c.typed);
        }
        Click(dialog, IDC_SAVE_CANCEL);
    });
    host.Choose(IDC_PRESET_COMBO, kPresetItemSaveAs);
    ASSERT_TRUE(driver.Ran());
    EXPECT_EQ(uiBefore, ReadWholeFile(host.device.File(kUiSettingsFile)));
    EXPECT_EQ(3u, ListXmlFiles(host.device.Path()).size()) << "no file was made";
    EXPECT_TRUE(UserPresets().empty());
}

TEST_F(PresetComboTest, SaveDialogReportsAFailedCopyAndHandsNoNameBack) {
    ASSERT_TRUE(DeleteFileW(host.device.File(kTempXmlFile).c_str()));
    // Without TempXml the manager cannot save it, and the copy has no source.
    host.extension->m_uiManager->DeletePreset(kTempXmlFile);
    MessageBoxAnswerer ok(LoadLanguageString(kStrPresetCaption), IDOK);
    DialogDriver driver(SaveTitle(), [&](HWND dialog) {
        TypeText(dialog, IDC_SAVE_NAME_EDIT, L"Office");
        Click(dialog, IDC_SAVE_OK);
        EXPECT_TRUE(IsWindow(dialog));
        Click(dialog, IDC_SAVE_CANCEL);
    });
    host.Choose(IDC_PRESET_COMBO, kPresetItemSaveAs);
    EXPECT_EQ(1, ok.AnsweredCount());
    EXPECT_EQ(std::vector<std::wstring>{LoadLanguageString(kStrSaveFailed)}, ok.AnsweredTexts());
    EXPECT_FALSE(LoadLanguageString(kStrSaveFailed).empty());
    EXPECT_FALSE(host.device.Has(L"Office.xml"));
    EXPECT_TRUE(UserPresets().empty());
    EXPECT_EQ(1u, host.extension->m_noUserPreset);
}

TEST_F(PresetComboTest, RenamePlainAndInLetterCaseOnlySelectsTheRenamedItem) {
    SaveAs(L"Office");
    SaveAs(L"Home");
    ASSERT_TRUE(Load(L"Office"));
    DialogDriver check(RenameTitle(), [&](HWND dialog) {
        SaveSettingsScreenshot(L"preset-rename-dialog");
        EXPECT_EQ(L"Office", ControlText(dialog, IDC_RENAME_NAME_EDIT));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_RENAME_OK))) << "OK waits for a change";
        EXPECT_EQ(LoadLanguageString(77), ControlText(dialog, IDC_RENAME_HINT));
        TypeText(dialog, IDC_RENAME_NAME_EDIT, L"Work");
        Click(dialog, IDC_RENAME_OK);
    });
    host.Choose(IDC_PRESET_COMBO, kPresetItemRename);
    ASSERT_TRUE(check.Ran());
    EXPECT_FALSE(host.device.Has(L"Office.xml"));
    EXPECT_TRUE(host.device.Has(L"Work.xml"));
    EXPECT_EQ(L"Work", host.Selected(IDC_PRESET_COMBO));
    EXPECT_STREQ(L"Work", host.extension->m_currentPresetName);
    EXPECT_EQ(L"Work.xml", host.extension->m_uiManager->GetSelectedItemForPreset(L"Work.xml").presetName);

    // Letter case only: the file is the same, so the replace question is answered Yes.
    {
        MessageBoxAnswerer yes(LoadLanguageString(150), IDYES);
        Rename(L"WORK");
    }
    EXPECT_TRUE(host.device.Has(L"WORK.xml"));
    EXPECT_EQ(L"WORK", host.Selected(IDC_PRESET_COMBO)) << "the renamed item, not the stale selection";
    EXPECT_STREQ(L"WORK", host.extension->m_currentPresetName);
    EXPECT_EQ(g_lastPresetSelection,
              static_cast<int>(SendDlgItemMessageW(host.panel, IDC_PRESET_COMBO, CB_GETCURSEL, 0, 0)));
    std::vector<std::wstring> users = UserPresets();
    std::sort(users.begin(), users.end());
    EXPECT_EQ((std::vector<std::wstring>{L"Home", L"WORK"}), users);
    for (const std::wstring& file : ListXmlFiles(host.device.Path()))
        if (CompareStringOrdinal(file.c_str(), -1, L"work.xml", -1, TRUE) == CSTR_EQUAL)
            std::printf("case-only rename leaves on disk: %s\n", Narrow(file).c_str());
}

TEST_F(PresetComboTest, RenameWithReplacementMovesOverTheOtherPreset) {
    ASSERT_TRUE(host.ChooseText(IDC_COLOR_COMBO, LoadLanguageString(57)));
    SaveAs(L"A");
    ASSERT_TRUE(host.ChooseText(IDC_COLOR_COMBO, LoadLanguageString(59)));
    SaveAs(L"B");
    ASSERT_TRUE(Load(L"A"));
    {
        MessageBoxAnswerer yes(LoadLanguageString(150), IDYES);
        Rename(L"B");
        EXPECT_EQ(1, yes.AnsweredCount());
    }
    EXPECT_FALSE(host.device.Has(L"A.xml"));
    EXPECT_EQ("BlackAndWhite", Read(L"B.xml").colorMode) << "A's settings under B's name";
    EXPECT_EQ(std::vector<std::wstring>{L"B"}, UserPresets());
    EXPECT_EQ(L"B", host.Selected(IDC_PRESET_COMBO));
    EXPECT_EQ("BlackAndWhite", host.extension->m_uiManager->GetSelectedItemForPreset(L"B.xml").colorMode);
    EXPECT_EQ(0u, host.extension->m_replaceConfirmed);
}

TEST_F(PresetComboTest, RenameOfAMissingFileKeepsEveryFileAndTellsTheUser) {
    SaveAs(L"A");
    SaveAs(L"B");
    ASSERT_TRUE(Load(L"A"));
    ASSERT_TRUE(DeleteFileW(host.device.File(L"A.xml").c_str()));
    const std::string b = ReadWholeFile(host.device.File(L"B.xml"));
    {
        MessageBoxAnswerer yes(LoadLanguageString(150), IDYES);
        MessageBoxAnswerer told(LoadLanguageString(kStrPresetCaption), IDOK);
        Rename(L"B");
        EXPECT_EQ(1, told.AnsweredCount());
        ASSERT_FALSE(LoadLanguageString(kStrRenameFailed).empty());
        EXPECT_EQ(LoadLanguageString(kStrRenameFailed), told.AnsweredTexts().at(0));
    }
    EXPECT_EQ(b, ReadWholeFile(host.device.File(L"B.xml"))) << "the target survives";
    std::vector<std::wstring> users = UserPresets();
    std::sort(users.begin(), users.end());
    EXPECT_EQ((std::vector<std::wstring>{L"A", L"B"}), users);
    EXPECT_EQ(L"A", host.Selected(IDC_PRESET_COMBO));
    EXPECT_EQ(L"A.xml", host.extension->m_uiManager->GetSelectedItemForPreset(L"A.xml").presetName);
    EXPECT_TRUE(host.extension->m_pendingPresetName.empty());
}

TEST_F(PresetComboTest, DeleteAsksAndNoKeepsThePreset) {
    SaveAs(L"Office");
    ASSERT_TRUE(Load(L"Office"));
    {
        MessageBoxAnswerer no(LoadLanguageString(151), IDNO);
        host.Choose(IDC_PRESET_COMBO, kPresetItemDelete);
        EXPECT_EQ(1, no.AnsweredCount());
    }
    EXPECT_TRUE(host.device.Has(L"Office.xml"));
    EXPECT_EQ(L"Office", host.Selected(IDC_PRESET_COMBO));
    {
        MessageBoxAnswerer yes(LoadLanguageString(151), IDYES);
        host.Choose(IDC_PRESET_COMBO, kPresetItemDelete);
        EXPECT_EQ(1, yes.AnsweredCount());
    }
    EXPECT_FALSE(host.device.Has(L"Office.xml"));
    EXPECT_TRUE(UserPresets().empty());
    EXPECT_EQ(0, static_cast<int>(SendDlgItemMessageW(host.panel, IDC_PRESET_COMBO, CB_GETCURSEL, 0, 0)));
    EXPECT_EQ(1u, host.extension->m_noUserPreset);
    EXPECT_TRUE(host.extension->m_uiManager->GetSelectedItemForPreset(L"Office.xml").presetName.empty());
}

TEST_F(PresetComboTest, RenameAndDeleteWithoutAUserPresetResetToTheDefaults) {
    for (int action : {kPresetItemRename, kPresetItemDelete}) {
        ASSERT_TRUE(host.ChooseText(IDC_COLOR_COMBO, LoadLanguageString(57)));
        host.Choose(IDC_PRESET_COMBO, action);
        EXPECT_EQ(0, static_cast<int>(SendDlgItemMessageW(host.panel, IDC_PRESET_COMBO, CB_GETCURSEL, 0, 0)));
        EXPECT_EQ(LoadLanguageString(58), host.Selected(IDC_COLOR_COMBO)) << "the device default again";
    }
    // Item 1 loads UISettings but leaves no user preset current.
    host.Choose(IDC_PRESET_COMBO, kPresetItemUiSettings);
    EXPECT_EQ(1u, host.extension->m_noUserPreset);
    EXPECT_STREQ(L"", host.extension->m_currentPresetName);
}

TEST_F(PresetComboTest, ABrokenPresetLoadsAsNoPreset) {
    ASSERT_TRUE(WriteWholeFile(host.device.File(L"Broken.xml"), "<yvpjobmodel:JobProcessing"));
    host.Open(OfficeDevice());
    ASSERT_TRUE(Load(L"Broken"));
    EXPECT_STREQ(L"Broken", host.extension->m_currentPresetName);
    EXPECT_TRUE(host.extension->m_uiManager->GetSelectedItem().presetName.empty());
}

TEST_F(PresetComboTest, TheLastSelectionStartsAgainAtEachOpening) {
    SaveAs(L"Office");
    ASSERT_TRUE(Load(L"Office"));
    EXPECT_EQ(kFirstUserPresetItem, g_lastPresetSelection);
    host.Open(OfficeDevice());
    EXPECT_EQ(0, g_lastPresetSelection);
    EXPECT_EQ(std::vector<std::wstring>{L"Office"}, UserPresets());
}

namespace {

// Draws item index of the preset combo into a bitmap and counts the pixels
// of colour; the item texts are drawn without smoothing in the system font.
int PixelsOfColour(CQRL_ScanDS* extension, HWND combo, int index, COLORREF colour) {
    constexpr int kWidth = 200, kHeight = 20;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);  // what the separator leaves out stays white
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_COMBOBOX;
    item.itemID = index;
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = combo;
    item.hDC = dc;
    item.rcItem = {0, 0, kWidth, kHeight};
    DrawPresetComboItem(extension, item);
    int count = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) count += GetPixel(dc, x, y) == colour;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return count;
}

}  // namespace

TEST_F(PresetComboTest, RenameAndDeleteAreGreyWithoutAUserPreset) {
    HWND combo = GetDlgItem(host.panel, IDC_PRESET_COMBO);
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    ASSERT_NE(grey, text);
    ASSERT_EQ(1u, host.extension->m_noUserPreset);
    for (int index : {kPresetItemRename, kPresetItemDelete}) {
        EXPECT_GT(PixelsOfColour(host.extension, combo, index, grey), 0) << index;
        EXPECT_EQ(0, PixelsOfColour(host.extension, combo, index, text)) << index;
    }
    EXPECT_GT(PixelsOfColour(host.extension, combo, kPresetItemSaveAs, text), 0);
    host.extension->m_noUserPreset = 0;
    EXPECT_EQ(0, PixelsOfColour(host.extension, combo, kPresetItemRename, grey));
    EXPECT_GT(PixelsOfColour(host.extension, combo, kPresetItemRename, text), 0);
}

TEST_F(PresetComboTest, OpenListIsOwnerDrawn) {
    SaveAs(L"Office");
    EXPECT_TRUE(GetWindowLongW(GetDlgItem(host.panel, IDC_PRESET_COMBO), GWL_STYLE) & CBS_OWNERDRAWFIXED);
    SendDlgItemMessageW(host.panel, IDC_PRESET_COMBO, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_TRUE(SendDlgItemMessageW(host.panel, IDC_PRESET_COMBO, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(6, static_cast<int>(SendDlgItemMessageW(host.panel, IDC_PRESET_COMBO, CB_GETCOUNT, 0, 0)));
    UpdateWindow(GetDlgItem(host.panel, IDC_PRESET_COMBO));
    MSG message;
    for (int i = 0; i < 20 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessageW(&message);
    Sleep(100);
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    SaveSettingsScreenshot(L"preset-combo-open");
    SendDlgItemMessageW(host.panel, IDC_PRESET_COMBO, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST_F(PresetComboTest, NoPresetIsWrittenWhileTheDeviceFolderIsUnknown) {
    host.extension->m_deviceFolder.clear();
    DialogDriver driver(SaveTitle(), [&](HWND dialog) {
        TypeText(dialog, IDC_SAVE_NAME_EDIT, L"Office");
        Click(dialog, IDC_SAVE_OK);
        EXPECT_EQ(LoadLanguageString(80), ControlText(dialog, IDC_SAVE_HINT));
        Click(dialog, IDC_SAVE_CANCEL);
    });
    host.Choose(IDC_PRESET_COMBO, kPresetItemSaveAs);
    ASSERT_TRUE(driver.Ran());
    EXPECT_FALSE(host.device.Has(L"Office.xml"));
    EXPECT_TRUE(UserPresets().empty());
    // Nothing reaches a drive's root either ("\Office.xml").
    wchar_t root[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, root);
    root[3] = L'\0';
    EXPECT_FALSE(FileExists(std::wstring(root) + L"Office.xml"));
    EXPECT_FALSE(FileExists(std::wstring(root) + L"TempXml.xml"));
}
