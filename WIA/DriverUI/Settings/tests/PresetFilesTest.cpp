// Preset files over real files in a scratch device folder: seeding at the
// panel's start, the listing, the name checks and the rename rules.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "PresetFiles.h"
#include "PresetNames.h"
#include "ResourceModules.h"
#include "ScratchFolder.h"
#include "TestFiles.h"

namespace {

// Each test gets its own fixture object, so it starts with new scratch folders and no files from
// an earlier test. SetUp puts one file in maker, the default settings file holding "default";
// device starts empty. Because each file's content is a short known text, a test can tell which
// source a copy came from.
class PresetFilesTest : public ::testing::Test {
protected:
    // The module handle is global and is loaded once for all tests; the check avoids a second load
    // if it is already set.
    static void SetUpTestSuite() {
        if (!g_hLanguageModule) g_hLanguageModule = LoadLibraryW(L"qrlscn_QRL_ENU.dll");
    }
    void SetUp() override {
        // A failed ASSERT in SetUp makes the framework skip the test body, so no test runs without
        // the language module or the default file.
        ASSERT_NE(nullptr, g_hLanguageModule);
        ASSERT_TRUE(WriteWholeFile(maker.File(kDefaultSettingsFile), "default"));
    }

    ScratchFolder maker;
    ScratchFolder device;
};

}  // namespace

TEST_F(PresetFilesTest, FirstStartSeedsSecondKeepsADeletedUiSettingsComesBack) {
    // The device folder is empty here, so all three settings files must be copies of maker's
    // default file.
    PreparedSettingsFiles first = PrepareSettingsFiles(maker.Path(), device.Path());
    EXPECT_TRUE(first.uiSettingsCreated);
    EXPECT_EQ("default", ReadWholeFile(device.File(kTempXmlFile)));
    EXPECT_EQ("default", ReadWholeFile(device.File(kLastUsedSettingsFile)));
    EXPECT_EQ("default", ReadWholeFile(device.File(kUiSettingsFile)));
    // fileNames includes the settings files themselves. ListUserPresets filters them out: 3 names
    // go in and none is left.
    EXPECT_EQ(3u, first.fileNames.size());
    EXPECT_TRUE(ListUserPresets(first.fileNames).empty());

    // Second start: a changed file is never overwritten.
    ASSERT_TRUE(WriteWholeFile(device.File(kLastUsedSettingsFile), "last scan"));
    // The two files get different texts, so a copy from the default file or from one to the other
    // would show.
    ASSERT_TRUE(WriteWholeFile(device.File(kUiSettingsFile), "ui-less"));
    PreparedSettingsFiles second = PrepareSettingsFiles(maker.Path(), device.Path());
    EXPECT_FALSE(second.uiSettingsCreated);
    EXPECT_EQ("last scan", ReadWholeFile(device.File(kLastUsedSettingsFile)));
    EXPECT_EQ("ui-less", ReadWholeFile(device.File(kUiSettingsFile)));

    // UISettings deleted between two openings: made again from LastUsedSettings.
    ASSERT_TRUE(DeleteFileW(device.File(kUiSettingsFile).c_str()));
    PreparedSettingsFiles third = PrepareSettingsFiles(maker.Path(), device.Path());
    EXPECT_TRUE(third.uiSettingsCreated);
    // "last scan" rather than "default" shows the source: once LastUsedSettings exists, UISettings
    // is rebuilt from it and not from maker's file.
    EXPECT_EQ("last scan", ReadWholeFile(device.File(kUiSettingsFile)));
}

TEST_F(PresetFilesTest, WithoutDefaultOrFolderNothingIsSeeded) {
    ASSERT_TRUE(DeleteFileW(maker.File(kDefaultSettingsFile).c_str()));
    // A user preset is present so that the test can tell "nothing seeded" from "nothing listed".
    device.Create(L"Office.xml");
    PreparedSettingsFiles prepared = PrepareSettingsFiles(maker.Path(), device.Path());
    EXPECT_FALSE(prepared.uiSettingsCreated);
    EXPECT_FALSE(device.Has(kTempXmlFile));
    // Listing does not depend on seeding: without a default file the folder's own presets are
    // still returned.
    EXPECT_EQ(std::vector<std::wstring>{L"Office.xml"}, prepared.fileNames);

    // An unknown folder of either kind: no file anywhere, no names.
    ASSERT_TRUE(WriteWholeFile(maker.File(kDefaultSettingsFile), "default"));
    // The default file is back, so an empty result can only come from the empty folder argument.
    // Office.xml is still in device, yet an unknown maker folder also gives no names.
    EXPECT_TRUE(PrepareSettingsFiles(L"", device.Path()).fileNames.empty());
    EXPECT_TRUE(PrepareSettingsFiles(maker.Path(), L"").fileNames.empty());
    EXPECT_FALSE(device.Has(kTempXmlFile));
}

TEST_F(PresetFilesTest, ListingLeavesOutSettingsFilesInAnyCase) {
    for (const wchar_t* name : {L"tempxml.xml", L"UISETTINGS.xml", L"LastUsedSettings.XML", L"a.b.xml", L"Office.xml",
                                L"notes.txt", L"x.xmlx"})
        device.Create(name);
    std::vector<std::wstring> files = ListXmlFiles(device.Path());
    // The five are the three settings files, a.b.xml and Office.xml. On Windows a search for *.xml
    // can also match x.xmlx through its short name, so the extension must match exactly.
    EXPECT_EQ(5u, files.size()) << "neither notes.txt nor x.xmlx is a preset file";
    std::vector<std::wstring> presets = ListUserPresets(files);
    // A folder listing has no promised order, so the names are sorted first. The comparison is by
    // character code, which puts "Office" before "a.b".
    std::sort(presets.begin(), presets.end());
    // Only the final .xml is removed, so a.b.xml becomes "a.b" and keeps its inner dot.
    EXPECT_EQ((std::vector<std::wstring>{L"Office", L"a.b"}), presets);
}

TEST_F(PresetFilesTest, NamesAreJudgedWithoutCase) {
    // The embedded null row passes the length 5 explicitly. Without it the string would end at
    // "nul", a device name, and be refused for another reason than the null character.
    struct Case {
        std::wstring typed;
        PresetNameVerdict verdict;
    } cases[] = {
        {L"  Office  ", PresetNameVerdict::Accepted},
        {L"a.b", PresetNameVerdict::Accepted},
        {L"   ", PresetNameVerdict::Refused},
        {L"Off:ice", PresetNameVerdict::Refused},
        {L"tab\there", PresetNameVerdict::Refused},
        {std::wstring(L"nul\0l", 5), PresetNameVerdict::Refused},
        {L"uisettings", PresetNameVerdict::Refused},
        {L"TempXml", PresetNameVerdict::Refused},
        {L"LASTUSEDSETTINGS", PresetNameVerdict::Refused},
        {L"con", PresetNameVerdict::Refused},
        {L"Nul.backup", PresetNameVerdict::Refused},
        {L"com1", PresetNameVerdict::Refused},
        {L"LPT9 ", PresetNameVerdict::Refused},
        {L"console", PresetNameVerdict::Accepted},
        {L"com10", PresetNameVerdict::Accepted},
        {L"device defaults", PresetNameVerdict::Reserved},
        {L"SETTINGS WITHOUT THIS WINDOW", PresetNameVerdict::Reserved},
        {L"save as...", PresetNameVerdict::Reserved},
        {L"Delete", PresetNameVerdict::Reserved},
    };
    // Names are trimmed before they are judged, so "LPT9 " is seen as the device name LPT9 and
    // three spaces as an empty name. Device names count up to the first dot, so "Nul.backup" is
    // refused, but "console" and "com10" only begin like one and are accepted.
    for (const Case& c : cases)
        EXPECT_EQ(c.verdict, JudgePresetName(TrimPresetName(c.typed))) << "'" << Narrow(c.typed) << "'";
    EXPECT_EQ(L"Office", TrimPresetName(L"  Office  "));
}

TEST_F(PresetFilesTest, PathsThatDoNotFitAreRefused) {
    std::wstring path;
    // The shortest name that no longer fits. With a folder of 40 characters the name has 215, and
    // 40 + 1 for the backslash + 215 + 4 for .xml makes 260, which leaves no room for the
    // terminating null.
    const std::wstring longName(MAX_PATH - device.Path().size() - 5, L'n');
    EXPECT_FALSE(BuildPresetPath(device.Path(), longName, path));
    // A refusal leaves no partly built path behind for a caller to use by mistake.
    EXPECT_TRUE(path.empty());
    EXPECT_TRUE(BuildPresetPath(device.Path(), L"Office", path));
    EXPECT_EQ(device.File(L"Office.xml"), path);
    EXPECT_FALSE(BuildPresetPath(L"", L"Office", path)) << "an unknown folder would put files in the drive's root";
}

TEST_F(PresetFilesTest, RenameKeepsEveryFileUnlessTheMoveIsSure) {
    // Each row gives the files before the call, the arguments, and the content expected under both
    // names afterwards. "old" and "new" tell which file survived.
    struct Case {
        const char* what;
        bool oldExists, newExists, replace;
        const wchar_t* newName;
        PresetRenameResult result;
        const char* oldAfter;  // nullptr: gone
        const char* newAfter;
    } cases[] = {
        {"plain", true, false, false, L"Home", PresetRenameResult::Renamed, nullptr, "old"},
        {"with replacement", true, true, true, L"Home", PresetRenameResult::Renamed, nullptr, "old"},
        {"target exists, not confirmed", true, true, false, L"Home", PresetRenameResult::Failed, "old", "new"},
        {"missing source", false, true, true, L"Home", PresetRenameResult::SourceMissing, nullptr, "new"},
        {"same name", true, false, false, L"Office", PresetRenameResult::Unchanged, "old", "old"},
    };
    for (const Case& c : cases) {
        // A new folder for each row, so a Home.xml left by one row cannot be the target of the
        // next.
        ScratchFolder folder;
        if (c.oldExists) WriteWholeFile(folder.File(L"Office.xml"), "old");
        if (c.newExists) WriteWholeFile(folder.File(L"Home.xml"), "new");
        EXPECT_EQ(c.result, RenamePresetFile(folder.Path(), L"Office", c.newName, c.replace)) << c.what;
        const std::wstring newFile = folder.File(std::wstring(c.newName) + L".xml");
        // In the "same name" row both names mean Office.xml, so both checks read the same file. In
        // the "missing source" row Home.xml must still hold "new": replacement was allowed, but
        // the target may not be given up for a source that is not there.
        if (c.oldAfter)
            EXPECT_EQ(c.oldAfter, ReadWholeFile(folder.File(L"Office.xml"))) << c.what;
        else if (std::wstring(c.newName) != L"Office")
            EXPECT_FALSE(folder.Has(L"Office.xml")) << c.what;
        EXPECT_EQ(c.newAfter, ReadWholeFile(newFile)) << c.what;
    }
}

TEST_F(PresetFilesTest, CaseOnlyRenameMovesButNeverDeletes) {
    WriteWholeFile(device.File(L"office.xml"), "mine");
    // Where file names ignore case, the target "Office.xml" already exists and is the source
    // itself. With replacement allowed, deleting the target first would destroy the only copy.
    EXPECT_EQ(PresetRenameResult::Renamed, RenamePresetFile(device.Path(), L"office", L"Office", true));
    // Opening by the new name works whichever case the disk kept, so this check does not depend on
    // the platform.
    EXPECT_EQ("mine", ReadWholeFile(device.File(L"Office.xml")));
    std::vector<std::wstring> files = ListXmlFiles(device.Path());
    ASSERT_EQ(1u, files.size());
    // Windows shows the new case; Wine 8 reports success and keeps the old one.
    std::printf("case-only rename on disk: %s\n", Narrow(files[0]).c_str());
}

TEST_F(PresetFilesTest, RenameWithAPathTooLongTouchesNoFile) {
    WriteWholeFile(device.File(L"Office.xml"), "old");
    // Same length as in PathsThatDoNotFitAreRefused: the full target path is exactly MAX_PATH
    // characters.
    const std::wstring longName(MAX_PATH - device.Path().size() - 5, L'n');
    EXPECT_EQ(PresetRenameResult::PathTooLong, RenamePresetFile(device.Path(), L"Office", longName, false));
    EXPECT_EQ("old", ReadWholeFile(device.File(L"Office.xml")));
}

TEST_F(PresetFilesTest, SeedingTheDefaultCopiesBeforeItReplaces) {
    ScratchFolder target;
    WriteWholeFile(target.File(kDefaultSettingsFile), "installed");
    // No Standard.xml to copy: the installed default must survive.
    EXPECT_EQ(1, SeedDefaultSettingsFile(maker.Path(), true, target.Path()));
    // The call returned 1 although nothing was copied, so 1 does not mean that the default was
    // replaced.
    EXPECT_EQ("installed", ReadWholeFile(target.File(kDefaultSettingsFile)));
    // The .partial name must not stay behind after a call that had nothing to copy.
    EXPECT_FALSE(target.Has(kDefaultSettingsFile + L".partial"));

    WriteWholeFile(maker.File(kStandardSettingsFile), "standard");
    // A source exists now, but with the flag false and an .xml in the maker folder the installed
    // file is kept. The same call with true replaces it.
    EXPECT_EQ(1, SeedDefaultSettingsFile(maker.Path(), false, target.Path())) << "maker folder holds an .xml";
    EXPECT_EQ("installed", ReadWholeFile(target.File(kDefaultSettingsFile)));
    EXPECT_EQ(1, SeedDefaultSettingsFile(maker.Path(), true, target.Path()));
    EXPECT_EQ("standard", ReadWholeFile(target.File(kDefaultSettingsFile)));

    // The last folder name alone has MAX_PATH characters, so no file path below it can fit; this
    // is the case that returns 0.
    const std::wstring deep = target.Path() + L"\\" + std::wstring(MAX_PATH, L'd');
    EXPECT_EQ(0, SeedDefaultSettingsFile(maker.Path(), true, deep));
    EXPECT_EQ(1, SeedDefaultSettingsFile(L"", true, target.Path()));
}
