// The preset combo over real files: save as (new, over an existing preset,
// refused names), rename (plain, case only, with replacement, missing
// source), delete, reset, load, a broken preset file; the name dialogs are
// answered from a second thread as a user would.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CollectControlSettings.h"
#include "ComboItems.h"
#include "LanguageText.h"
#include "MessageBoxAnswerer.h"
#include "PanelHost.h"
#include "PresetCombo.h"
#include "PresetFiles.h"
#include "PresetNameDialogs.h"
#include "PresetValues.h"
#include "ScanExtension.h"
#include "SettingsDialogIds.h"
#include "Screenshot.h"
#include "SettingsScreenshot.h"
#include "TestFiles.h"
#include "TestWatchdog.h"
#include "UIManager.h"
#include "XmlDOMLoader.h"

namespace {

// Opens path as another program may: without sharing, so that it can be
// neither replaced, moved nor deleted while open.
HANDLE OpenExclusively(const std::wstring& path) {
    // A share mode of 0 makes other opens of the file fail while the handle lives. The tests close
    // it before they read the file back, or their own reading would fail too.
    return CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The name dialogs' icon is a 32-pixel picture: no text may run under it.
void ExpectIconBesideTheTexts(HWND dialog, std::initializer_list<int> texts) {
    RECT icon = {};
    // A failed ASSERT leaves this helper only; the calling driver step goes on.
    ASSERT_TRUE(GetWindowRect(GetDlgItem(dialog, IDC_NAME_ICON), &icon));
    EXPECT_NE(nullptr, reinterpret_cast<HICON>(SendDlgItemMessageW(dialog, IDC_NAME_ICON, STM_GETICON, 0, 0)));
    for (int id : texts) {
        RECT text = {}, overlap = {};
        GetWindowRect(GetDlgItem(dialog, id), &text);
        // IntersectRect gives nonzero just for a real overlap, so a text that merely touches the
        // icon's edge passes.
        EXPECT_FALSE(IntersectRect(&overlap, &icon, &text)) << "control " << id << " under the icon";
    }
}

class PresetComboTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(PanelHost::LoadModules()); }
    void SetUp() override { host.Open(OfficeDevice()); }

    std::wstring SaveTitle() const { return Trimmed(74); }
    std::wstring RenameTitle() const { return Trimmed(75); }
    static std::wstring Trimmed(UINT id) {
        std::wstring title = LoadLanguageString(id);
        // The dialog captions are strings 74 and 75 without their last three characters. A text
        // shorter than three would make the count wrap round, and substr would then give the whole
        // text back.
        return title.substr(0, title.size() - 3);
    }

    // Chooses the action item, types name into the name dialog it opens
    // and presses OK.
    void AnswerNameDialog(int item, const std::wstring& title, int edit, int ok, const std::wstring& name) {
        // The driver must exist before Choose is called: Choose does not return until the modal
        // dialog has closed, so nothing after it could answer the dialog. The lambda may use
        // references because this function waits for the driver before it returns.
        DialogDriver driver(title, [&](HWND dialog) {
            TypeText(dialog, edit, name);
            Click(dialog, ok);
        });
        host.Choose(IDC_PRESET_COMBO, item);
        EXPECT_TRUE(driver.Ran());
    }
    void SaveAs(const std::wstring& name) {
        AnswerNameDialog(kPresetItemSaveAs, SaveTitle(), IDC_SAVE_NAME_EDIT, IDC_SAVE_OK, name);
    }
    void Rename(const std::wstring& name) {
        AnswerNameDialog(kPresetItemRename, RenameTitle(), IDC_RENAME_NAME_EDIT, IDC_RENAME_OK, name);
    }
    bool Load(const std::wstring& preset) { return host.ChooseText(IDC_PRESET_COMBO, preset); }
    void SaveBlackAndWhiteAAndGrayscaleBThenLoadA() {
        // Leaves A with black and white, B with grayscale, and A loaded. The tests call it under
        // ASSERT_NO_FATAL_FAILURE, since a failed ASSERT in here would end this helper and not the
        // test.
        ASSERT_TRUE(host.ChooseText(IDC_COLOR_COMBO, LoadLanguageString(57)));
        SaveAs(L"A");
        ASSERT_TRUE(host.ChooseText(IDC_COLOR_COMBO, LoadLanguageString(59)));
        SaveAs(L"B");
        ASSERT_TRUE(Load(L"A"));
    }
    KelvoScanUIData Read(const std::wstring& file) {
        KelvoScanUIData record;
        XmlDOMLoader().LoadItemsFromTicket(file, record, host.device.Path());
        return record;
    }
    std::vector<std::wstring> UserPresets() {
        std::vector<std::wstring> items = host.Items(IDC_PRESET_COMBO);
        // The fixed items come first and are skipped. The combo must hold at least that many, or
        // the range would begin behind its end.
        return std::vector<std::wstring>(items.begin() + kFirstUserPresetItem, items.end());
    }

    PanelHost host;
    TestWatchdog watchdog{90000, "PresetComboTest"};
};

}  // namespace

TEST_F(PresetComboTest, SaveAsANewNameWritesThePresetAndSelectsIt) {
    ASSERT_TRUE(host.ChooseText(IDC_COLOR_COMBO, LoadLanguageString(59)));
    // The sign is turned on the way into the file and again on the way out: "20" on screen, "-20"
    // in Office.xml, "20" once more after loading.
    wcscpy_s(host.extension->m_advancedValue1, L"20");
    // The blanks around the name are dropped, so the item and the file are both named without
    // them.
    SaveAs(L"  Office  ");
    EXPECT_EQ(std::vector<std::wstring>{L"Office"}, UserPresets());
    EXPECT_EQ(L"Office", host.Selected(IDC_PRESET_COMBO));
    EXPECT_STREQ(L"Office", host.extension->m_currentPresetName);
    // Zero means that a user preset is current. The pending name must be empty again, so that it
    // cannot be taken for the name of a later save.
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
    // Office was saved while the panel showed full colour. With black and white on screen now, the
    // colour in the file tells whether something was written.
    ASSERT_TRUE(host.ChooseText(IDC_COLOR_COMBO, LoadLanguageString(57)));
    {
        MessageBoxAnswerer no(LoadLanguageString(150), IDNO);
        DialogDriver driver(SaveTitle(), [&](HWND dialog) {
            // The name is typed in another letter case on purpose: it must still be found as the
            // listed preset, and the question must name that one.
            TypeText(dialog, IDC_SAVE_NAME_EDIT, L"office");
            Click(dialog, IDC_SAVE_OK);  // returns once the box was answered
            EXPECT_TRUE(IsWindow(dialog)) << "No keeps the dialog open";
            Click(dialog, IDC_SAVE_CANCEL);
        });
        host.Choose(IDC_PRESET_COMBO, kPresetItemSaveAs);
        EXPECT_EQ(1, no.AnsweredCount());
        ASSERT_EQ(1u, no.AnsweredTexts().size());
        EXPECT_NE(std::wstring::npos, no.AnsweredTexts()[0].find(L"\"Office\""))
            << "the preset as it is listed, not as typed: " << Narrow(no.AnsweredTexts()[0]);
    }
    EXPECT_EQ("FullColor", Read(L"Office.xml").colorMode) << "nothing written on No";
    EXPECT_EQ(L"Office", host.Selected(IDC_PRESET_COMBO)) << "the cancelled save returns to the preset before";
    EXPECT_EQ(0u, host.extension->m_noUserPreset);
    EXPECT_EQ(LoadLanguageString(57), host.Selected(IDC_COLOR_COMBO)) << "the values on screen stay";

    ASSERT_TRUE(host.ChooseText(IDC_COLOR_COMBO, LoadLanguageString(57)));
    {
        MessageBoxAnswerer yes(LoadLanguageString(150), IDYES);
        // Yes replaces the preset's values but not its spelling. Reading the file back would work
        // in either letter case, so the check of the list is the one that shows "Office" was kept.
        SaveAs(L"OFFICE");
        EXPECT_EQ(1, yes.AnsweredCount());
    }
    EXPECT_EQ("BlackAndWhite", Read(L"Office.xml").colorMode);
    EXPECT_EQ(std::vector<std::wstring>{L"Office"}, UserPresets()) << "no second item";
    EXPECT_EQ(L"Office", host.Selected(IDC_PRESET_COMBO));
}

TEST_F(PresetComboTest, RefusedAndReservedNamesWriteNothing) {
    const std::string uiBefore = ReadWholeFile(host.device.File(kUiSettingsFile));
    // The typed text stays in the field in both kinds of row, and the dialog stays open. A refused
    // name shows string 80 and greys OK; the two reserved rows at the end show no hint and leave
    // OK enabled.
    struct Case {
        std::wstring typed;
        bool hint;  // the refusal hint is shown and the field emptied
    } cases[] = {
        {L"Off:ice", true},
        {L"UISettings", true},
        {L"tempxml", true},
        {L"NUL", true},
        {L"com3.old", true},
        {L"a\tb", true},
        {L"   ", true},
        {std::wstring(240, L'n'), true},  // a path too long
        {LoadLanguageString(86), false},
        {L"DEVICE DEFAULTS", false},
    };
    DialogDriver driver(SaveTitle(), [&](HWND dialog) {
        SaveSettingsScreenshot(L"preset-save-dialog");
        ExpectIconBesideTheTexts(dialog, {IDC_SAVE_PROMPT, IDC_SAVE_NAME_EDIT, IDC_SAVE_HINT});
        for (const Case& c : cases) {
            // The hint is emptied by hand before each try, so that the hint of the row before
            // cannot pass for this one.
            SetDlgItemTextW(dialog, IDC_SAVE_HINT, L"");
            TypeText(dialog, IDC_SAVE_NAME_EDIT, c.typed);
            // Click sends the command whether or not the button is enabled, so OK greyed by the
            // row before does not stop the next try.
            Click(dialog, IDC_SAVE_OK);
            EXPECT_TRUE(IsWindow(dialog)) << Narrow(c.typed);
            EXPECT_EQ(c.hint ? LoadLanguageString(80) : L"", ControlText(dialog, IDC_SAVE_HINT)) << Narrow(c.typed);
            EXPECT_EQ(c.typed, ControlText(dialog, IDC_SAVE_NAME_EDIT)) << "kept for correction: " << Narrow(c.typed);
            // The first row without a hint follows a refused one, so an enabled OK there also
            // shows that the greying is undone.
            EXPECT_EQ(c.hint, !IsWindowEnabled(GetDlgItem(dialog, IDC_SAVE_OK))) << Narrow(c.typed);
        }
        Click(dialog, IDC_SAVE_CANCEL);
    });
    host.Choose(IDC_PRESET_COMBO, kPresetItemSaveAs);
    ASSERT_TRUE(driver.Ran());
    EXPECT_EQ(uiBefore, ReadWholeFile(host.device.File(kUiSettingsFile)));
    // The folder holds three tickets while there is no user preset; a fourth would be one written
    // under a refused name.
    EXPECT_EQ(3u, ListXmlFiles(host.device.Path()).size()) << "no file was made";
    EXPECT_TRUE(UserPresets().empty());
}

TEST_F(PresetComboTest, SaveDialogReportsAFailedCopyAndHandsNoNameBack) {
    SaveAs(L"Office");
    const std::string before = ReadWholeFile(host.device.File(L"Office.xml"));
    ASSERT_TRUE(host.ChooseText(IDC_COLOR_COMBO, LoadLanguageString(57)));
    // Another program holds the preset open: it cannot be replaced.
    HANDLE held = OpenExclusively(host.device.File(L"Office.xml"));
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    {
        // The two boxes have different captions, so each needs its own answerer: the replace
        // question under string 150, then the failure notice.
        MessageBoxAnswerer yes(LoadLanguageString(150), IDYES);
        MessageBoxAnswerer ok(LoadLanguageString(kStrPresetCaption), IDOK);
        DialogDriver driver(SaveTitle(), [&](HWND dialog) {
            TypeText(dialog, IDC_SAVE_NAME_EDIT, L"Office");
            Click(dialog, IDC_SAVE_OK);
            // A failed save leaves the name dialog open, which is why the driver has to cancel it
            // before Choose can return.
            EXPECT_TRUE(IsWindow(dialog));
            Click(dialog, IDC_SAVE_CANCEL);
        });
        host.Choose(IDC_PRESET_COMBO, kPresetItemSaveAs);
        EXPECT_TRUE(driver.Ran());
        EXPECT_EQ(std::vector<std::wstring>{LoadLanguageString(kStrSaveFailed)}, ok.AnsweredTexts());
    }
    // The handle is closed before the file is compared, because it would keep the test from
    // reading it as well.
    CloseHandle(held);
    // Guards the comparison above: if the string could not be loaded, an empty expected text would
    // match an empty message.
    EXPECT_FALSE(LoadLanguageString(kStrSaveFailed).empty());
    EXPECT_EQ(before, ReadWholeFile(host.device.File(L"Office.xml")));
    // The failed replacement must not leave a half-finished neighbour of the preset behind.
    EXPECT_FALSE(host.device.Has(L"Office.xml.partial"));
    EXPECT_EQ(std::vector<std::wstring>{L"Office"}, UserPresets());
}

// A cancelled save as, and one whose scratch preset cannot be written (the
// new preset would be a copy of older values): the user's values stay.
TEST_F(PresetComboTest, ACancelledOrFailedSaveAsKeepsTheValuesOnScreen) {
    for (bool tempWritable : {true, false}) {
        SCOPED_TRACE(tempWritable ? "cancelled" : "TempXml cannot be written");
        // Opening again gives this round its own panel and extension object, so the first round's
        // values cannot help the second to pass.
        host.Open(OfficeDevice());
        ASSERT_TRUE(host.ChooseText(IDC_COLOR_COMBO, LoadLanguageString(57)));
        ASSERT_TRUE(host.ChooseText(IDC_SIDES_COMBO, LoadLanguageString(69)));
        wcscpy_s(host.extension->m_advancedValue1, L"20");
        // INVALID_HANDLE_VALUE does double duty here: it means that nothing is held, and the check
        // before CloseHandle relies on it.
        HANDLE held = tempWritable ? INVALID_HANDLE_VALUE : OpenExclusively(host.device.File(kTempXmlFile));
        {
            MessageBoxAnswerer ok(LoadLanguageString(kStrPresetCaption), IDOK);
            DialogDriver driver(SaveTitle(), [&](HWND dialog) { Click(dialog, IDC_SAVE_CANCEL); });
            host.Choose(IDC_PRESET_COMBO, kPresetItemSaveAs);
            if (tempWritable) {
                EXPECT_TRUE(driver.Ran());
            } else {
                // RanYet is asked and not Ran, which would wait ten seconds for a dialog that must
                // not come. The driver's destructor then stops the search.
                EXPECT_FALSE(driver.RanYet()) << "no name is asked for a save that cannot be made";
                EXPECT_EQ(std::vector<std::wstring>{LoadLanguageString(kStrSaveFailed)}, ok.AnsweredTexts());
            }
        }
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        EXPECT_EQ(LoadLanguageString(57), host.Selected(IDC_COLOR_COMBO));
        EXPECT_EQ(LoadLanguageString(69), host.Selected(IDC_SIDES_COMBO));
        EXPECT_STREQ(L"20", host.extension->m_advancedValue1);
        // No preset was made, so the combo has to return from the action item to the defaults it
        // stood on before.
        EXPECT_EQ(kPresetItemDefaults,
                  static_cast<int>(SendDlgItemMessageW(host.panel, IDC_PRESET_COMBO, CB_GETCURSEL, 0, 0)));
        EXPECT_TRUE(UserPresets().empty());
    }
}

TEST_F(PresetComboTest, SaveAsReplacesALinkPlantedUnderTheNameNotWhatItPointsTo) {
    // A hard link cannot cross volumes, so this folder and the device folder have to lie on the
    // same one.
    ScratchFolder elsewhere;
    ASSERT_TRUE(WriteWholeFile(elsewhere.File(L"victim.txt"), "victim"));
    // A hard link shares the file itself: writing through the name would change it.
    ASSERT_TRUE(
        CreateHardLinkW(host.device.File(L"Office.xml").c_str(), elsewhere.File(L"victim.txt").c_str(), nullptr));
    ASSERT_TRUE(host.ChooseText(IDC_COLOR_COMBO, LoadLanguageString(59)));
    {
        // The question comes although no preset is listed under the name: the file being there is
        // enough.
        MessageBoxAnswerer yes(LoadLanguageString(150), IDYES);
        SaveAs(L"Office");
        EXPECT_EQ(1, yes.AnsweredCount());
    }
    // An unchanged victim together with a new Office.xml shows that the directory entry was
    // replaced. Writing into the open file would have changed both names.
    EXPECT_EQ("victim", ReadWholeFile(elsewhere.File(L"victim.txt")));
    EXPECT_EQ("Grayscale", Read(L"Office.xml").colorMode);
    EXPECT_EQ(std::vector<std::wstring>{L"Office"}, UserPresets());
}

// A file of the typed name that is no listed preset (the preset manager
// could not read it): the question says what is there, not that a preset
// of that name exists.
TEST_F(PresetComboTest, SaveAsOverAFileThatIsNoPresetSaysSo) {
    ASSERT_TRUE(WriteWholeFile(host.device.File(L"Link.xml"), "not a ticket"));
    // The file appeared after the panel was opened, so the panel is opened again for the preset
    // list to be read with it in place.
    host.Open(OfficeDevice());
    ASSERT_TRUE(UserPresets().empty());
    {
        MessageBoxAnswerer no(LoadLanguageString(150), IDNO);
        DialogDriver driver(SaveTitle(), [&](HWND dialog) {
            // The name is typed in lower case, and the message is expected to show "Link.xml" as
            // the folder spells it.
            TypeText(dialog, IDC_SAVE_NAME_EDIT, L"link");
            Click(dialog, IDC_SAVE_OK);
            Click(dialog, IDC_SAVE_CANCEL);
        });
        host.Choose(IDC_PRESET_COMBO, kPresetItemSaveAs);
        ASSERT_TRUE(driver.Ran());
        ASSERT_EQ(1u, no.AnsweredTexts().size());
        const std::wstring text = no.AnsweredTexts()[0];
        std::vector<wchar_t> expected(1024, L'\0');
        // String 159 is a format with one place for the file name. _TRUNCATE cuts a long result
        // instead of failing, and the vector keeps it terminated.
        _snwprintf_s(expected.data(), expected.size(), _TRUNCATE, LoadLanguageString(159).c_str(), L"Link.xml");
        EXPECT_EQ(std::wstring(expected.data()), text);
    }
    EXPECT_EQ("not a ticket", ReadWholeFile(host.device.File(L"Link.xml"))) << "No keeps the file";
}

TEST_F(PresetComboTest, RenamePlainAndInLetterCaseOnlySelectsTheRenamedItem) {
    SaveAs(L"Office");
    SaveAs(L"Home");
    // Rename works on the current preset, and saving Home made that one current, so Office has to
    // be loaded first.
    ASSERT_TRUE(Load(L"Office"));
    // The first rename is driven by hand instead of through Rename, because the dialog has to be
    // examined before the name is typed.
    DialogDriver check(RenameTitle(), [&](HWND dialog) {
        SaveSettingsScreenshot(L"preset-rename-dialog");
        ExpectIconBesideTheTexts(dialog, {IDC_RENAME_PROMPT, IDC_RENAME_NAME_EDIT, IDC_RENAME_HINT});
        EXPECT_EQ(L"Office", ControlText(dialog, IDC_RENAME_NAME_EDIT));
        // The field starts with the present name, so OK would change nothing until the text is
        // edited; string 77 is the hint shown meanwhile.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_RENAME_OK))) << "OK waits for a change";
        EXPECT_EQ(LoadLanguageString(77), ControlText(dialog, IDC_RENAME_HINT));
        const LRESULT limit = SendDlgItemMessageW(dialog, IDC_RENAME_NAME_EDIT, EM_GETLIMITTEXT, 0, 0);
        EXPECT_EQ(50, limit);
        // The limit is searched for in the prompt as digits, so changing the field's limit without
        // the wording fails here.
        EXPECT_NE(std::wstring::npos, ControlText(dialog, IDC_RENAME_PROMPT).find(std::to_wstring(limit)))
            << "the prompt says how long a name may be";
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
    // The shared index has to name the same item the combo shows, or a later return to the
    // selection before would land elsewhere.
    EXPECT_EQ(g_lastPresetSelection,
              static_cast<int>(SendDlgItemMessageW(host.panel, IDC_PRESET_COMBO, CB_GETCURSEL, 0, 0)));
    std::vector<std::wstring> users = UserPresets();
    // Renaming may move an item within the list, so the names are sorted and only the set is
    // compared.
    std::sort(users.begin(), users.end());
    EXPECT_EQ((std::vector<std::wstring>{L"Home", L"WORK"}), users);
    // This loop checks nothing. It prints how the folder spells the file after the rename,
    // comparing names without regard to letter case.
    for (const std::wstring& file : ListXmlFiles(host.device.Path()))
        if (CompareStringOrdinal(file.c_str(), -1, L"work.xml", -1, TRUE) == CSTR_EQUAL)
            std::printf("case-only rename leaves on disk: %s\n", Narrow(file).c_str());
}

TEST_F(PresetComboTest, RenameWithReplacementMovesOverTheOtherPreset) {
    ASSERT_NO_FATAL_FAILURE(SaveBlackAndWhiteAAndGrayscaleBThenLoadA());
    {
        MessageBoxAnswerer yes(LoadLanguageString(150), IDYES);
        // A is current and B exists, so the rename asks first. After Yes one file is left: A.xml
        // has gone and B.xml holds A's black and white.
        Rename(L"B");
        EXPECT_EQ(1, yes.AnsweredCount());
    }
    EXPECT_FALSE(host.device.Has(L"A.xml"));
    EXPECT_EQ("BlackAndWhite", Read(L"B.xml").colorMode) << "A's settings under B's name";
    EXPECT_EQ(std::vector<std::wstring>{L"B"}, UserPresets());
    EXPECT_EQ(L"B", host.Selected(IDC_PRESET_COMBO));
    // The manager's record has to follow the file; one still holding grayscale would bring back
    // the replaced values at the next load.
    EXPECT_EQ("BlackAndWhite", host.extension->m_uiManager->GetSelectedItemForPreset(L"B.xml").colorMode);
    // The Yes counts for this one rename, so the flag must be down again when it is done.
    EXPECT_EQ(0u, host.extension->m_replaceConfirmed);
}

// The old file is there but cannot be moved (another program holds it):
// the preset it was to replace must still be there, as must the old one.
TEST_F(PresetComboTest, RenameWithReplacementWhoseMoveFailsKeepsBothPresets) {
    ASSERT_NO_FATAL_FAILURE(SaveBlackAndWhiteAAndGrayscaleBThenLoadA());
    // Both files are kept as bytes, since a comparison of single fields could miss a file that was
    // rewritten with the same values.
    const std::string a = ReadWholeFile(host.device.File(L"A.xml"));
    const std::string b = ReadWholeFile(host.device.File(L"B.xml"));
    HANDLE held = OpenExclusively(host.device.File(L"A.xml"));
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    {
        MessageBoxAnswerer yes(LoadLanguageString(150), IDYES);
        MessageBoxAnswerer told(LoadLanguageString(kStrPresetCaption), IDOK);
        // The user has already said Yes when the move fails. B must therefore not be removed ahead
        // of the move, as it could not be brought back.
        Rename(L"B");
        EXPECT_EQ(1, yes.AnsweredCount());
        EXPECT_EQ(std::vector<std::wstring>{LoadLanguageString(kStrRenameFailed)}, told.AnsweredTexts());
    }
    CloseHandle(held);
    EXPECT_EQ(a, ReadWholeFile(host.device.File(L"A.xml")));
    EXPECT_EQ(b, ReadWholeFile(host.device.File(L"B.xml"))) << "the preset to be replaced survives";
    std::vector<std::wstring> users = UserPresets();
    std::sort(users.begin(), users.end());
    EXPECT_EQ((std::vector<std::wstring>{L"A", L"B"}), users);
    // The record in memory is checked besides the file: B must still be grayscale there and not
    // have taken over A's values.
    EXPECT_EQ("Grayscale", host.extension->m_uiManager->GetSelectedItemForPreset(L"B.xml").colorMode);
    EXPECT_EQ(L"A", host.Selected(IDC_PRESET_COMBO));
}

TEST_F(PresetComboTest, RenameOfAMissingFileKeepsEveryFileAndTellsTheUser) {
    SaveAs(L"A");
    SaveAs(L"B");
    ASSERT_TRUE(Load(L"A"));
    // The file vanishes behind the panel's back, so the combo and the manager still list A when
    // the rename begins.
    ASSERT_TRUE(DeleteFileW(host.device.File(L"A.xml").c_str()));
    const std::string b = ReadWholeFile(host.device.File(L"B.xml"));
    {
        MessageBoxAnswerer yes(LoadLanguageString(150), IDYES);
        MessageBoxAnswerer told(LoadLanguageString(kStrPresetCaption), IDOK);
        // Yes is given to the question about B, and only then does the missing source come to
        // light. The user gets one notice of the failure.
        Rename(L"B");
        EXPECT_EQ(1, told.AnsweredCount());
        ASSERT_FALSE(LoadLanguageString(kStrRenameFailed).empty());
        EXPECT_EQ(LoadLanguageString(kStrRenameFailed), told.AnsweredTexts().at(0));
    }
    EXPECT_EQ(b, ReadWholeFile(host.device.File(L"B.xml"))) << "the target survives";
    std::vector<std::wstring> users = UserPresets();
    std::sort(users.begin(), users.end());
    // A stays in the list and selected although its file is gone: a failed rename changes neither
    // the items nor the manager's records.
    EXPECT_EQ((std::vector<std::wstring>{L"A", L"B"}), users);
    EXPECT_EQ(L"A", host.Selected(IDC_PRESET_COMBO));
    EXPECT_EQ(L"A.xml", host.extension->m_uiManager->GetSelectedItemForPreset(L"A.xml").presetName);
    EXPECT_TRUE(host.extension->m_pendingPresetName.empty());
}

TEST_F(PresetComboTest, DeleteAsksAndNoKeepsThePreset) {
    SaveAs(L"Office");
    ASSERT_TRUE(Load(L"Office"));
    {
        // No comes first and Yes second on the same preset, so the second half also shows that No
        // left the preset fit to be deleted.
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
    // With the preset gone the combo falls back to its first item, the defaults, and the flag says
    // that no user preset is current.
    EXPECT_EQ(0, static_cast<int>(SendDlgItemMessageW(host.panel, IDC_PRESET_COMBO, CB_GETCURSEL, 0, 0)));
    EXPECT_EQ(1u, host.extension->m_noUserPreset);
    EXPECT_TRUE(host.extension->m_uiManager->GetSelectedItemForPreset(L"Office.xml").presetName.empty());
}

// Greyed Rename and Delete do nothing, whether clicked in the open list or
// reached with the keys and Enter on the closed combo: the selection goes
// back and every value the user set stays.
TEST_F(PresetComboTest, GreyedRenameAndDeleteKeepTheValuesTheUserSet) {
    HWND combo = GetDlgItem(host.panel, IDC_PRESET_COMBO);
    const auto selection = [&] { return static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)); };
    for (int action : {kPresetItemRename, kPresetItemDelete}) {
        for (bool withKeys : {false, true}) {
            SCOPED_TRACE(std::string(action == kPresetItemRename ? "Rename" : "Delete") +
                         (withKeys ? ", keys and Enter" : ", clicked"));
            // Choosing UISettings makes no user preset current, which greys Rename and Delete, and
            // it gives the selection a known place to return to.
            host.Choose(IDC_PRESET_COMBO, kPresetItemUiSettings);
            ASSERT_EQ(1u, host.extension->m_noUserPreset);
            // The colour is changed after the load, so a second load of UISettings on the way back
            // would show up as a lost value.
            ASSERT_TRUE(host.ChooseText(IDC_COLOR_COMBO, LoadLanguageString(57)));
            if (withKeys) {
                // The keys go down from item 1, one item to a press: two presses reach Rename at
                // 3, and three reach Delete at 4. Enter is then tried on the greyed item.
                SetFocus(combo);
                while (selection() < action) PressKey(host.panel, combo, VK_DOWN);
                ASSERT_EQ(action, selection());
                PressKey(host.panel, combo, VK_RETURN);
            } else {
                host.Choose(IDC_PRESET_COMBO, action);
            }
            EXPECT_EQ(kPresetItemUiSettings, selection()) << "back on the item chosen before";
            // The mark has its own index and must go back together with the selection, or the open
            // list would mark an item that was not carried out.
            EXPECT_EQ(kPresetItemUiSettings, static_cast<int>(host.extension->m_presetMarkIndex));
            EXPECT_EQ(LoadLanguageString(57), host.Selected(IDC_COLOR_COMBO)) << "the user's value stays";
        }
    }
    // Item 1 loads UISettings but leaves no user preset current.
    host.Choose(IDC_PRESET_COMBO, kPresetItemUiSettings);
    EXPECT_EQ(1u, host.extension->m_noUserPreset);
    EXPECT_STREQ(L"", host.extension->m_currentPresetName);
}

// Alpha and Beta; Alpha deleted: the defaults are on screen, and Beta now
// holds Alpha's old index. Every later return to "the selection before"
// must come back to what the screen shows, not to Beta.
TEST_F(PresetComboTest, AfterADeleteTheSelectionToGoBackToIsTheDefaults) {
    // The three colours differ on purpose: Alpha black and white, Beta grayscale, and the defaults
    // string 58. The colour on screen therefore tells which set of values is loaded.
    ASSERT_TRUE(host.ChooseText(IDC_COLOR_COMBO, LoadLanguageString(57)));
    SaveAs(L"Alpha");
    ASSERT_TRUE(host.ChooseText(IDC_COLOR_COMBO, LoadLanguageString(59)));
    SaveAs(L"Beta");
    ASSERT_TRUE(Load(L"Alpha"));
    {
        MessageBoxAnswerer yes(LoadLanguageString(151), IDYES);
        host.Choose(IDC_PRESET_COMBO, kPresetItemDelete);
        ASSERT_EQ(1, yes.AnsweredCount());
    }
    const std::wstring defaults = LoadLanguageString(85);
    ASSERT_EQ(defaults, host.Selected(IDC_PRESET_COMBO));
    ASSERT_EQ(LoadLanguageString(58), host.Selected(IDC_COLOR_COMBO));
    // Alpha stood at item 5 and Beta at 6. After the delete Beta is at 5, so an index left at 5
    // would select Beta while the defaults are on screen.
    EXPECT_EQ(kPresetItemDefaults, g_lastPresetSelection);

    DialogDriver cancel(SaveTitle(), [&](HWND dialog) { Click(dialog, IDC_SAVE_CANCEL); });
    host.Choose(IDC_PRESET_COMBO, kPresetItemSaveAs);
    ASSERT_TRUE(cancel.Ran());
    EXPECT_EQ(defaults, host.Selected(IDC_PRESET_COMBO)) << "a cancelled save as";
    EXPECT_EQ(LoadLanguageString(58), host.Selected(IDC_COLOR_COMBO));

    // No user preset is current after the delete, so Rename is greyed and opens no dialog that
    // would need a driver.
    host.Choose(IDC_PRESET_COMBO, kPresetItemRename);
    EXPECT_EQ(defaults, host.Selected(IDC_PRESET_COMBO)) << "a greyed rename";
    EXPECT_EQ(kPresetItemDefaults, static_cast<int>(host.extension->m_presetMarkIndex));
    EXPECT_EQ(LoadLanguageString(58), host.Selected(IDC_COLOR_COMBO));
}

namespace {

// The preset combo as it shows on the screen once it has painted.
std::vector<uint32_t> FaceOf(HWND combo) {
    // RDW_UPDATENOW paints before the call returns. The queue is then emptied, so that later
    // drawing is done before the pixels are taken.
    RedrawWindow(combo, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    return WindowPixels(combo);
}

}  // namespace

// Up from Beta rests on Delete without carrying it out: the closed combo
// says Delete, so that Enter then does what the screen shows.
TEST_F(PresetComboTest, TheClosedComboShowsTheItemTheKeysRestOn) {
    SaveAs(L"Beta");
    HWND combo = GetDlgItem(host.panel, IDC_PRESET_COMBO);
    SetFocus(combo);
    // The picture of the combo resting on Beta is the measure for the later ones, which are
    // compared pixel by pixel.
    const std::vector<uint32_t> onBeta = FaceOf(combo);
    ASSERT_FALSE(onBeta.empty());
    // Beta is the first user preset at item 5, directly below Delete at 4, so one press of Up
    // lands on the action.
    PressKey(host.panel, combo, VK_UP);
    ASSERT_EQ(kPresetItemDelete, static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)));
    const std::vector<uint32_t> onDelete = FaceOf(combo);
    SaveSettingsScreenshot(L"preset-combo-resting-on-delete");
    EXPECT_NE(onBeta, onDelete) << "the face still names Beta";
    PressKey(host.panel, combo, VK_DOWN);
    EXPECT_EQ(onBeta, FaceOf(combo)) << "back on Beta, the face names it again";
    // From Beta two presses of Up pass Delete and rest on Rename at item 3, whose face must differ
    // from that of Delete.
    PressKey(host.panel, combo, VK_UP);
    PressKey(host.panel, combo, VK_UP);
    ASSERT_EQ(kPresetItemRename, static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)));
    EXPECT_NE(onDelete, FaceOf(combo));
}

// Reached with Tab, the preset combo shows a focus cue, as every other
// control does; it goes again with the focus.
TEST_F(PresetComboTest, TabbingToThePresetComboShowsItsFocus) {
    HWND combo = GetDlgItem(host.panel, IDC_PRESET_COMBO);
    // TRUE asks for the control before the combo in tab order. Starting from there, one Tab has to
    // land on the combo.
    HWND before = GetNextDlgTabItem(host.panel, combo, TRUE);
    ASSERT_NE(combo, before);
    SetFocus(before);
    const std::vector<uint32_t> unfocused = FaceOf(combo);
    // PressKey offers the message to IsDialogMessage first, and that call turns Tab into a change
    // of focus.
    PressKey(host.panel, before, VK_TAB);
    ASSERT_EQ(combo, GetFocus());
    EXPECT_NE(unfocused, FaceOf(combo)) << "no focus cue";
    SaveSettingsScreenshot(L"preset-combo-focused");
    PressKey(host.panel, combo, VK_TAB);
    ASSERT_NE(combo, GetFocus());
    // The same pixels as before are required, so that the cue is fully removed and not just drawn
    // differently.
    EXPECT_EQ(unfocused, FaceOf(combo)) << "the cue stays after the focus left";
}

TEST_F(PresetComboTest, PresetsThatCannotBeReadAreNotOfferedAndNeverLoadValues) {
    SaveAs(L"Good");
    ASSERT_TRUE(WriteWholeFile(host.device.File(L"Cut.xml"), "<yvpjobmodel:JobProcessing"));
    ASSERT_TRUE(WriteWholeFile(host.device.File(L"Empty.xml"), ""));
    const std::string good = ReadWholeFile(host.device.File(L"Good.xml"));
    // A complete ticket followed by line breaks is still well-formed XML. With kMaxPresetFileBytes
    // added to its own length it passes the limit, so size alone is what rules it out.
    ASSERT_TRUE(WriteWholeFile(host.device.File(L"Huge.xml"),
                               good + std::string(static_cast<size_t>(kMaxPresetFileBytes), '\n')));
    host.Open(OfficeDevice());
    EXPECT_EQ(std::vector<std::wstring>{L"Good"}, UserPresets());

    // An item whose record is gone (its file could not be read again) keeps the screen.
    ASSERT_TRUE(host.ChooseText(IDC_COLOR_COMBO, LoadLanguageString(57)));
    // Takes the record from the manager but leaves the item in the combo, which is the state after
    // a file could not be read again.
    host.extension->m_uiManager->DeletePreset(L"Good.xml");
    ASSERT_TRUE(Load(L"Good"));
    EXPECT_EQ(LoadLanguageString(57), host.Selected(IDC_COLOR_COMBO));
    EXPECT_STREQ(L"", host.extension->m_currentPresetName);
    // The item can be chosen but has nothing to load, so the combo goes back to the defaults and
    // no preset name is set.
    EXPECT_EQ(kPresetItemDefaults,
              static_cast<int>(SendDlgItemMessageW(host.panel, IDC_PRESET_COMBO, CB_GETCURSEL, 0, 0)));
}

// The first value is turned as well as bounded: "-300" in the file shows as "100". The second is
// only bounded, so "500" shows as "100" and "-7x" as "-7". For the third, "on" becomes "On", while
// "Maybe" and an empty text become "Off".
TEST_F(PresetComboTest, ValuesTheDialogCannotShowAreLoadedAsItShowsThem) {
    struct Case {
        const wchar_t *darkness, *contrast, *autoExposure;  // as the preset file holds them
        const wchar_t *shown1, *shown2, *shown3;            // as the dialog holds them
    } cases[] = {
        {L"-300", L"500", L"Maybe", L"100", L"100", L"Off"},
        {L"", L"", L"", L"0", L"0", L"Off"},
        {L"20", L"-7x", L"on", L"-20", L"-7", L"On"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.contrast));
        // UISettings serves as the base, so the other fields hold usable values and the three
        // advanced ones alone are odd.
        KelvoScanUIData preset = Read(kUiSettingsFile);
        preset.advancedValue1 = c.darkness;
        preset.advancedValue2 = c.contrast;
        preset.advancedValue3 = c.autoExposure;
        ASSERT_EQ(0, XmlDOMLoader().SaveItemsToTicket(L"Odd.xml", preset, host.device.Path(), true));
        // The file is saved past the panel, so a new opening is needed before the combo lists it.
        host.Open(OfficeDevice());
        ASSERT_TRUE(Load(L"Odd"));
        EXPECT_STREQ(c.shown1, host.extension->m_advancedValue1);
        EXPECT_STREQ(c.shown2, host.extension->m_advancedValue2);
        EXPECT_STREQ(c.shown3, host.extension->m_advancedValue3);
        // What the scan's ticket is made from.
        ASSERT_TRUE(RunSettingsCollection(host.extension, host.host, SettingsCollectPass::First));
        const KelvoScanUIData last = Read(kLastUsedSettingsFile);
        // The first value is turned back on its way to the scan: "-300" in the preset shows as
        // "100" and is saved as "-100". What reaches the ticket is the value shown, not the one in
        // the preset.
        EXPECT_EQ(NegatedAdvancedText(c.shown1), last.advancedValue1);
        EXPECT_EQ(c.shown2, last.advancedValue2);
        EXPECT_EQ(c.shown3, last.advancedValue3);
    }
}

TEST_F(PresetComboTest, ArrowKeysOnTheClosedComboOnlyMoveAndEnterCarriesOut) {
    HWND combo = GetDlgItem(host.panel, IDC_PRESET_COMBO);
    SetFocus(combo);
    ASSERT_EQ(combo, GetFocus());
    const auto selection = [&] { return static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)); };
    {
        MessageBoxAnswerer deleteBox(LoadLanguageString(151), IDNO);
        // These helpers close a dialog or box opened by mistake, which would otherwise block the
        // test. They must end with the block: this driver, if still waiting, would cancel the
        // wanted save dialog below, which has the same caption.
        DialogDriver saveDialog(SaveTitle(), [&](HWND dialog) { Click(dialog, IDC_SAVE_CANCEL); });
        DialogDriver renameDialog(RenameTitle(), [&](HWND dialog) { Click(dialog, IDC_RENAME_CANCEL); });
        // Starting on the defaults at 0, Down visits 1, 2, 3 and 4, and the three actions among
        // them open nothing.
        for (int expected = kPresetItemUiSettings; expected <= kPresetItemDelete; ++expected) {
            PressKey(host.panel, combo, VK_DOWN);
            EXPECT_EQ(expected, selection()) << "Down walks over the actions";
        }
        // The colour is changed after the walk down, so that moving back up over the actions has a
        // value it could lose.
        ASSERT_TRUE(host.ChooseText(IDC_COLOR_COMBO, LoadLanguageString(57)));
        SetFocus(combo);
        // Two presses of Up lead from Delete at 4 to Save as at 2, where the combo rests until
        // Enter below.
        PressKey(host.panel, combo, VK_UP);
        PressKey(host.panel, combo, VK_UP);
        EXPECT_EQ(kPresetItemSaveAs, selection());
        EXPECT_FALSE(saveDialog.RanYet());
        EXPECT_FALSE(renameDialog.RanYet());
        EXPECT_EQ(0, deleteBox.AnsweredCount());
        EXPECT_EQ(LoadLanguageString(57), host.Selected(IDC_COLOR_COMBO)) << "nothing was reset";
    }
    // Enter on the action carries it out.
    DialogDriver save(SaveTitle(), [&](HWND dialog) {
        TypeText(dialog, IDC_SAVE_NAME_EDIT, L"Keyboard");
        Click(dialog, IDC_SAVE_OK);
    });
    // Enter opens the dialog from inside the key handling, so PressKey returns after the save is
    // finished and the file can be read at once.
    PressKey(host.panel, combo, VK_RETURN);
    EXPECT_TRUE(save.Ran());
    EXPECT_EQ("BlackAndWhite", Read(L"Keyboard.xml").colorMode);
    EXPECT_EQ(L"Keyboard", host.Selected(IDC_PRESET_COMBO));
}

TEST_F(PresetComboTest, AKeyThatMovesNothingKeepsTheScreenAndLeavingAnActionPutsBackThePreset) {
    HWND combo = GetDlgItem(host.panel, IDC_PRESET_COMBO);
    const auto selection = [&] { return static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)); };
    // Stands by to cancel the dialog if leaving the combo were to carry the action out.
    DialogDriver saveDialog(SaveTitle(), [&](HWND dialog) { Click(dialog, IDC_SAVE_CANCEL); });
    ASSERT_TRUE(host.ChooseText(IDC_COLOR_COMBO, LoadLanguageString(57)));
    SetFocus(combo);
    // The combo is on its first item, so Up has nowhere to go. Taking this for a new choice would
    // load the defaults over the colour just set.
    PressKey(host.panel, combo, VK_UP);
    EXPECT_EQ(kPresetItemDefaults, selection());
    EXPECT_EQ(LoadLanguageString(57), host.Selected(IDC_COLOR_COMBO)) << "Up on the first item loaded it again";

    // The keys go from 0 over UISettings at 1 to Save as at 2. UISettings is a preset and not an
    // action, so passing over it makes it the place to return to.
    PressKey(host.panel, combo, VK_DOWN);
    PressKey(host.panel, combo, VK_DOWN);
    ASSERT_EQ(kPresetItemSaveAs, selection());
    // Moving the focus away is what ends the stay on the action; the colour combo merely takes the
    // focus.
    SetFocus(GetDlgItem(host.panel, IDC_COLOR_COMBO));
    EXPECT_EQ(kPresetItemUiSettings, selection()) << "back on the last preset loaded";
    EXPECT_FALSE(saveDialog.RanYet());
}

TEST_F(PresetComboTest, AFailedDeleteTellsTheUserAndKeepsThePreset) {
    SaveAs(L"Office");
    ASSERT_TRUE(Load(L"Office"));
    HANDLE held = OpenExclusively(host.device.File(L"Office.xml"));
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    {
        // The question and then the failure, both under the delete caption.
        MessageBoxAnswerer answers(LoadLanguageString(kStrDeleteCaption), IDYES);
        host.Choose(IDC_PRESET_COMBO, kPresetItemDelete);
        const std::vector<std::wstring> texts = answers.AnsweredTexts();
        ASSERT_EQ(2u, texts.size());
        wchar_t* reason = nullptr;
        // Deleting a file that is open without sharing fails with this error, so the system's own
        // text for it must appear in the notice.
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, ERROR_SHARING_VIOLATION, 0, reinterpret_cast<wchar_t*>(&reason), 0, nullptr);
        ASSERT_NE(nullptr, reason);
        std::wstring because = reason;
        // FormatMessage allocated the text, so it is copied first and then freed with LocalFree.
        LocalFree(reason);
        // System messages end in a line break, which the notice may leave out. If nothing but such
        // characters were found, npos + 1 is 0 and the text becomes empty.
        because = because.substr(0, because.find_last_not_of(L"\r\n ") + 1);
        EXPECT_NE(std::wstring::npos, texts[1].find(L"\"Office\"")) << "names the preset: " << Narrow(texts[1]);
        EXPECT_NE(std::wstring::npos, texts[1].find(because)) << "and the reason: " << Narrow(texts[1]);
    }
    CloseHandle(held);
    EXPECT_TRUE(host.device.Has(L"Office.xml"));
    EXPECT_EQ(std::vector<std::wstring>{L"Office"}, UserPresets());
    EXPECT_EQ(L"Office", host.Selected(IDC_PRESET_COMBO));
    EXPECT_EQ(L"Office.xml", host.extension->m_uiManager->GetSelectedItemForPreset(L"Office.xml").presetName);
}

TEST_F(PresetComboTest, TheDeleteBoxOfALongNameFitsTheScreen) {
    const std::wstring name(200, L'L');
    // The ticket is written straight into the folder, as 200 characters are far more than the 50
    // that the rename field accepts.
    ASSERT_EQ(0, XmlDOMLoader().SaveItemsToTicket(name + L".xml", Read(kUiSettingsFile), host.device.Path(), true));
    host.Open(OfficeDevice());
    ASSERT_TRUE(Load(name));
    RECT box = {};
    std::wstring text;
    DialogDriver driver(LoadLanguageString(151), [&](HWND dialog) {
        SaveSettingsScreenshot(L"preset-delete-long-name");
        GetWindowRect(dialog, &box);
        wchar_t shown[1024] = {};
        // A message box keeps its text in a child window. The child whose text holds the run of L
        // is taken as the message, whatever its place among the children.
        for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            GetWindowTextW(child, shown, 1024);
            if (wcsstr(shown, L"LLLL")) text = shown;
        }
        Click(dialog, IDNO);
    });
    host.Choose(IDC_PRESET_COMBO, kPresetItemDelete);
    // box and text are filled on the driver's thread. Ran waits for that thread to end, so they
    // may be read only after this line.
    ASSERT_TRUE(driver.Ran());
    EXPECT_LE(box.right - box.left, GetSystemMetrics(SM_CXSCREEN));
    std::printf("delete box of a 200-character name: %ld px wide\n", box.right - box.left);
    // The shortened form of the name has to appear and the full one must not, since the width
    // alone would not show how the box was kept small.
    EXPECT_NE(std::wstring::npos, text.find(NameForMessage(name))) << Narrow(text);
    EXPECT_EQ(std::wstring::npos, text.find(name));
    EXPECT_TRUE(host.device.Has(name + L".xml"));
}

TEST_F(PresetComboTest, NamesThatDifferOnlyInCaseFindTheirOwnItem) {
    HWND combo = GetDlgItem(host.panel, IDC_PRESET_COMBO);
    // Both items are put straight into the combo, because two files whose names differ only in
    // case would normally be one file in the folder.
    const LRESULT upper = AddComboText(combo, L"Office");
    const LRESULT lower = AddComboText(combo, L"office");
    // An exact match wins even when another spelling comes earlier; "OFFICE" has no exact match
    // and so gets the first of the two.
    EXPECT_EQ(lower, FindComboItemByText(combo, L"office"));
    EXPECT_EQ(upper, FindComboItemByText(combo, L"Office"));
    EXPECT_EQ(upper, FindComboItemByText(combo, L"OFFICE")) << "without an exact one, the first of any case";
    EXPECT_EQ(CB_ERR, FindComboItemByText(combo, L"Home"));
    // Deleting goes by the same rule. Taking the first match of either case would remove "Office"
    // and leave the wrong item.
    ASSERT_TRUE(DeleteComboItemByText(combo, L"office"));
    EXPECT_EQ(upper, FindComboItemByText(combo, L"Office"));
    EXPECT_EQ(std::vector<std::wstring>{L"Office"}, UserPresets());
}

TEST_F(PresetComboTest, TheLastSelectionStartsAgainAtEachOpening) {
    SaveAs(L"Office");
    ASSERT_TRUE(Load(L"Office"));
    EXPECT_EQ(kFirstUserPresetItem, g_lastPresetSelection);
    host.Open(OfficeDevice());
    // The index is a global that outlives the panel. Left at 5, it would send the new panel's
    // first return to a preset that was not loaded there.
    EXPECT_EQ(0, g_lastPresetSelection);
    EXPECT_EQ(std::vector<std::wstring>{L"Office"}, UserPresets());
}

namespace {

constexpr int kItemWidth = 200, kItemHeight = 20;

// Draws item index of the preset combo into a bitmap and counts the pixels
// of colour in its first columns; the item texts are drawn without
// smoothing in the system font.
int PixelsOfColour(CQRL_ScanDS* extension, HWND combo, int index, COLORREF colour, int columns = kItemWidth) {
    constexpr int kWidth = kItemWidth, kHeight = kItemHeight;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made to match the screen, since a new memory context is monochrome and a
    // bitmap made from it would hold no colours to count.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);  // what the separator leaves out stays white
    // Zeroing the structure leaves itemState at 0, so the item is drawn neither selected nor
    // focused and its plain colours can be counted.
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_COMBOBOX;
    item.itemID = index;
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = combo;
    item.hDC = dc;
    item.rcItem = {0, 0, kWidth, kHeight};
    // The drawing routine is called directly, so neither an open list nor a paint message is
    // needed.
    DrawPresetComboItem(extension, item);
    int count = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < columns; ++x) count += GetPixel(dc, x, y) == colour;
    // The old bitmap goes back first, because a bitmap cannot be deleted while it is selected into
    // a context.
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
    // Under a colour scheme where the two are the same, the counts below could not tell grey from
    // normal text.
    ASSERT_NE(grey, text);
    ASSERT_EQ(1u, host.extension->m_noUserPreset);
    for (int index : {kPresetItemRename, kPresetItemDelete}) {
        // Both halves are needed: some grey shows that the text was drawn at all, and no normal
        // colour shows that the whole text is greyed.
        EXPECT_GT(PixelsOfColour(host.extension, combo, index, grey), 0) << index;
        EXPECT_EQ(0, PixelsOfColour(host.extension, combo, index, text)) << index;
    }
    EXPECT_GT(PixelsOfColour(host.extension, combo, kPresetItemSaveAs, text), 0);
    // The flag alone is switched and no preset is made, which shows that the greying follows this
    // flag.
    host.extension->m_noUserPreset = 0;
    EXPECT_EQ(0, PixelsOfColour(host.extension, combo, kPresetItemRename, grey));
    EXPECT_GT(PixelsOfColour(host.extension, combo, kPresetItemRename, text), 0);
}

// The mark stands left of the text of the current item only, in each panel
// the combo is opened in.
TEST_F(PresetComboTest, TheCurrentItemAloneCarriesTheMark) {
    // The mark's columns: left of where the item texts start.
    const int markColumns = LOWORD(GetDialogBaseUnits()) / 4 + 16;
    const int allWhite = markColumns * kItemHeight;
    const COLORREF white = GetSysColor(COLOR_WINDOW);
    for (int opening = 0; opening < 2; ++opening) {
        HWND combo = GetDlgItem(host.panel, IDC_PRESET_COMBO);
        host.extension->m_presetMarkIndex = kPresetItemUiSettings;
        // The mark is found by what it covers: fewer white pixels than the whole strip means that
        // something was drawn left of the text.
        EXPECT_LT(PixelsOfColour(host.extension, combo, kPresetItemUiSettings, white, markColumns), allWhite)
            << "no mark, opening " << opening;
        EXPECT_EQ(allWhite, PixelsOfColour(host.extension, combo, kPresetItemDefaults, white, markColumns))
            << "a mark on another item, opening " << opening;
        // A second panel in the same process repeats the check, so a mark that works just in the
        // first opening would fail here.
        host.Open(OfficeDevice());
    }
}

TEST_F(PresetComboTest, OpenListIsOwnerDrawn) {
    SaveAs(L"Office");
    EXPECT_TRUE(GetWindowLongW(GetDlgItem(host.panel, IDC_PRESET_COMBO), GWL_STYLE) & CBS_OWNERDRAWFIXED);
    SendDlgItemMessageW(host.panel, IDC_PRESET_COMBO, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_TRUE(SendDlgItemMessageW(host.panel, IDC_PRESET_COMBO, CB_GETDROPPEDSTATE, 0, 0));
    // Five fixed items and Office make six.
    EXPECT_EQ(6, static_cast<int>(SendDlgItemMessageW(host.panel, IDC_PRESET_COMBO, CB_GETCOUNT, 0, 0)));
    UpdateWindow(GetDlgItem(host.panel, IDC_PRESET_COMBO));
    MSG message;
    // At most 20 messages are handled before the pause, so a steady stream of them cannot hold the
    // test here. The pause gives the list time to appear before the picture is taken.
    for (int i = 0; i < 20 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessageW(&message);
    Sleep(100);
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    SaveSettingsScreenshot(L"preset-combo-open");
    // The list is closed again so that it does not stay open while the fixture takes the panel
    // down.
    SendDlgItemMessageW(host.panel, IDC_PRESET_COMBO, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST_F(PresetComboTest, NoPresetIsWrittenWhileTheDeviceFolderIsUnknown) {
    // Cleared after the panel has opened, so the combo is filled as usual and the folder is
    // missing only when the save is tried.
    host.extension->m_deviceFolder.clear();
    DialogDriver driver(SaveTitle(), [&](HWND dialog) {
        TypeText(dialog, IDC_SAVE_NAME_EDIT, L"Office");
        Click(dialog, IDC_SAVE_OK);
        // The dialog answers with the hint it uses for a refused name and stays open until it is
        // cancelled.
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
    // Keeps the first three characters of the current directory: "C:\work\tests" becomes "C:\". A
    // name joined to an empty folder path would end up in that root.
    root[3] = L'\0';
    EXPECT_FALSE(FileExists(std::wstring(root) + L"Office.xml"));
    EXPECT_FALSE(FileExists(std::wstring(root) + L"TempXml.xml"));
}
