// Tests of the preset files of the Windows tree: what the writer makes is the
// shared file the native ticket loader's tests read; broken files load as no
// preset; the manager's records follow adds, renames and deletes.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "KelvoLogger.h"
#include "ScratchFolder.h"
#include "TestFiles.h"
#include "TestLog.h"
#include "UIManager.h"
#include "XmlDOMLoader.h"

namespace {

// The L"" in front joins with the narrow literal of the macro and makes the whole path wide.
// Slashes become backslashes because the tests append names with backslashes.
std::wstring TestData() {
    std::wstring path = L"" KELVO_TESTDATA_DIR;
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return path;
}

// What either tree's reader takes from a file, byte for byte: no byte-order
// mark, no XML declaration (both read UTF-8 without one), LF line ends.
std::string Normalised(std::string bytes, bool* hadDeclaration = nullptr) {
    // compare cuts its range to the string's length, so input shorter than three bytes, or empty,
    // is handled without a check.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    const bool declared = bytes.compare(0, 5, "<?xml") == 0;
    if (hadDeclaration) *hadDeclaration = declared;
    // The line breaks after the declaration go with it: a declaration, CR LF and then "<a/>" leave
    // just "<a/>". Without that, a file with a declaration would keep an extra blank line at its
    // start.
    if (declared) bytes.erase(0, bytes.find_first_not_of("\r\n", bytes.find("?>") + 2));
    std::string out;
    for (char c : bytes)
        if (c != '\r') out += c;
    // A missing last line end is filled in, so it makes no difference whether a file has one.
    // Empty input stays empty.
    if (!out.empty() && out.back() != '\n') out += '\n';
    return out;
}

// The record the shared file SavedPreset.xml holds.
KelvoScanUIData SharedRecord() {
    KelvoScanUIData record;
    record.presetName = L"SavedPreset.xml";
    record.colorMode = "FullColor";
    record.resolution = "300x300";
    record.sides = "OneSided";
    record.mediaSize = "ISO_A4SEF";
    record.mediaWidth = 210;
    record.mediaHeight = 297;
    record.advancedValue1 = L"-20";
    record.advancedValue2 = L"5";
    record.advancedValue3 = L"Off";
    return record;
}

// The presetName is left out on purpose: it comes from the file name, so a record read back under
// another name can still be compared with SharedRecord.
void ExpectSameValues(const KelvoScanUIData& expected, const KelvoScanUIData& actual) {
    EXPECT_EQ(expected.colorMode, actual.colorMode);
    EXPECT_EQ(expected.resolution, actual.resolution);
    EXPECT_EQ(expected.sides, actual.sides);
    EXPECT_EQ(expected.mediaSize, actual.mediaSize);
    EXPECT_EQ(expected.mediaWidth, actual.mediaWidth);
    EXPECT_EQ(expected.mediaHeight, actual.mediaHeight);
    EXPECT_EQ(expected.advancedValue1, actual.advancedValue1);
    EXPECT_EQ(expected.advancedValue2, actual.advancedValue2);
    EXPECT_EQ(expected.advancedValue3, actual.advancedValue3);
}

}  // namespace

// Joins the two readers through one shared file: what the writer makes must equal it after
// normalising, and reading it must give the record the writer started from.
TEST(PresetFile, WrittenFileIsTheOneTheNativeLoaderReads) {
    ScratchFolder folder;
    XmlDOMLoader loader;
    ASSERT_EQ(0, loader.SaveItemsToTicket(L"SavedPreset.xml", SharedRecord(), folder.Path(), true));
    const std::string written = ReadWholeFile(folder.File(L"SavedPreset.xml"));
    const std::string shared = ReadWholeFile(TestData() + L"\\SavedPreset.xml");
    // Asserted first, so that a wrong data folder is reported as a missing file and not as a
    // difference in content.
    ASSERT_FALSE(shared.empty()) << "shared test file missing";
    bool declared = false;
    EXPECT_EQ(Normalised(shared), Normalised(written, &declared)) << "as written:\n" << written;
    // How the declaration is spelt is the XML library's choice; both readers
    // take the file as UTF-8 with or without one.
    std::printf("XML declaration written by this system's XML library: %s\n", declared ? "yes" : "no");
    // The new file is built under this name first; once the save has succeeded nothing may be left
    // of it.
    EXPECT_FALSE(folder.Has(L"SavedPreset.xml.partial"));

    KelvoScanUIData read;
    ASSERT_EQ(0, loader.LoadItemsFromTicket(L"SavedPreset.xml", read, TestData()));
    EXPECT_EQ(L"SavedPreset.xml", read.presetName);
    ExpectSameValues(SharedRecord(), read);
}

TEST(PresetFile, ReadsThePresetsTheNativeLoaderReads) {
    XmlDOMLoader loader;
    KelvoScanUIData read;
    ASSERT_EQ(0, loader.LoadItemsFromTicket(L"ColorA4.xml", read, TestData()));
    EXPECT_EQ("FullColor", read.colorMode);
    EXPECT_EQ("ISO_A4SEF", read.mediaSize);
    EXPECT_EQ(210u, read.mediaWidth);
    EXPECT_EQ(L"5", read.advancedValue1);
    // A bare ampersand is not allowed in XML text, so this value also shows that escaped
    // characters are decoded on reading.
    EXPECT_EQ(L"4 & up", read.advancedValue2);
}

TEST(PresetFile, BrokenFilesLoadAsNoPresetWithALogLine) {
    const std::wstring logFile =
        OpenTestLog(L"kelvo-preset-file-tests", [] { CKelvoLogger::GetLogInstance()->InitFile(L"WIA"); });
    // The log may already hold lines from earlier tests; remembering its size lets the check below
    // count only what this test adds.
    const LONGLONG logStart = FileSize(logFile);
    ScratchFolder folder;
    // Each case fails at a different point: no content, a cut inside an attribute, a foreign root,
    // the right root name in another namespace, a document type with entities, and bytes that are
    // not XML. The entity y would expand to only 4 times 8, or 32 characters, and the file must
    // still be refused.
    struct Case {
        const wchar_t* name;
        const char* bytes;
    } cases[] = {
        {L"Empty.xml", ""},
        {L"Cut.xml", "<?xml version=\"1.0\"?>\n<yvpjobmodel:JobProcessing xmlns:yvpjobmodel=\""},
        {L"Foreign.xml", "<settings><ColorMode>FullColor</ColorMode></settings>"},
        {L"WrongNamespace.xml", "<yvpjobmodel:JobProcessing xmlns:yvpjobmodel=\"urn:other\"/>"},
        {L"Entities.xml",
         "<!DOCTYPE a [<!ENTITY x \"xxxxxxxx\"><!ENTITY y \"&x;&x;&x;&x;\">]>"
         "<yvpjobmodel:JobProcessing xmlns:yvpjobmodel=\"http://www.kelvo.example/schemas/yvp/jobmodel/1\">"
         "<yvpjobmodel:Input><yvpjobmodel:Sides>&y;</yvpjobmodel:Sides></yvpjobmodel:Input>"
         "</yvpjobmodel:JobProcessing>"},
        {L"Binary.xml", "\x01\x02\xff\xfe\x00garbage"},
    };
    std::vector<std::wstring> refused;
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteWholeFile(folder.File(c.name), c.bytes));
        refused.push_back(c.name);
    }
    // Never created, so it stands for a name whose file has disappeared.
    refused.push_back(L"Missing.xml");
    // A good preset made larger than a preset can be by a comment: only its
    // size refuses it. One of exactly the limit is still read.
    ASSERT_EQ(0, XmlDOMLoader().SaveItemsToTicket(L"Good.xml", SharedRecord(), folder.Path(), true));
    const std::string good = ReadWholeFile(folder.File(L"Good.xml"));
    // Comments of 1,000 bytes: Wine 8's XML reader fails on a single node of
    // some hundred kilobytes, which Windows reads.
    const auto padded = [&](unsigned long long size) {
        std::string bytes = good;
        // One comment is 4 + 993 + 3 characters plus a line feed, 1,001 bytes in all.
        const std::string comment = "<!--" + std::string(993, 'x') + "-->\n";
        while (bytes.size() + comment.size() <= size) bytes += comment;
        // The loop stops when another whole comment would not fit, and line feeds fill the
        // remaining 1,000 bytes or fewer, so the size is met exactly. Comments and line feeds
        // after the root element keep the file well-formed.
        return bytes + std::string(size - bytes.size(), '\n');
    };
    // The two files differ by a single byte around the limit, which pins the comparison: 1,048,577
    // bytes are refused and 1,048,576 are read.
    ASSERT_TRUE(WriteWholeFile(folder.File(L"Oversized.xml"), padded(kMaxPresetFileBytes + 1)));
    ASSERT_TRUE(WriteWholeFile(folder.File(L"AtTheLimit.xml"), padded(kMaxPresetFileBytes)));
    refused.push_back(L"Oversized.xml");
    // With a folder path of 60 characters the name has 197 + 4 = 201; together with the separator
    // that makes 262, more than MAX_PATH allows. No such file is created, the name alone is the
    // test.
    const std::wstring tooLong = std::wstring(MAX_PATH - folder.Path().size() - 3, L'n') + L".xml";
    refused.push_back(tooLong);
    std::vector<std::wstring> names = refused;
    names.push_back(L"Good.xml");
    names.push_back(L"AtTheLimit.xml");

    UIManager manager;
    manager.LoadPresets(names, folder.Path());
    // The readable files come last in the list, so this also shows that a refused file does not
    // stop the ones after it.
    ASSERT_EQ(2u, manager.m_presets.size());
    EXPECT_EQ(L"Good.xml", manager.m_presets[0].presetName);
    EXPECT_EQ(L"AtTheLimit.xml", manager.m_presets[1].presetName);
    // Read before the lookups below, so only lines written while loading are counted.
    const std::string log = ReadFileFrom(logFile, logStart);
    for (const std::wstring& name : refused) {
        // Selecting a name without a record must leave nothing selected, not keep the previous
        // choice.
        manager.SetSelectedItem(name);
        EXPECT_TRUE(manager.GetSelectedItem().presetName.empty()) << Narrow(name);
        EXPECT_TRUE(manager.GetSelectedItemForPreset(name).presetName.empty()) << Narrow(name);
        // One line names each refused file.
        size_t lines = 0;
        // Counts every occurrence of the name, so a file logged twice fails as well as one that
        // was dropped silently.
        for (size_t at = log.find(Narrow(name)); at != std::string::npos; at = log.find(Narrow(name), at + 1)) ++lines;
        EXPECT_EQ(1u, lines) << Narrow(name) << "\n" << log;
    }
    EXPECT_NE(std::string::npos, log.find("Cut.xml is not a readable preset file")) << log;
    EXPECT_NE(std::string::npos, log.find("Oversized.xml is larger than a preset can be")) << log;
    // A scan's ticket is read the same way: the limit refuses it there too.
    for (const std::wstring& name : {L"Oversized.xml", L"AtTheLimit.xml"}) {
        std::string ticket;
        const int result = XmlDOMLoader().GetXMLTicketAsString(name, ticket, folder.Path());
        // Both checks compare two conditions: the result is 0 exactly for the file at the limit,
        // and the ticket is empty exactly for the larger one.
        EXPECT_EQ(name == L"AtTheLimit.xml", result == 0) << Narrow(name);
        EXPECT_EQ(name == L"Oversized.xml", ticket.empty()) << Narrow(name);
    }
}

TEST(PresetFile, NamesThatDifferOnlyInCaseKeepOneRecordEach) {
    ScratchFolder folder;
    ASSERT_EQ(0, XmlDOMLoader().SaveItemsToTicket(L"Office.xml", SharedRecord(), folder.Path(), true));
    // A folder that tells case apart lists both names; here the two may be
    // one file, but the manager must still keep two records.
    UIManager manager;
    manager.LoadPresets({L"Office.xml", L"office.xml"}, folder.Path());
    ASSERT_EQ(2u, manager.m_presets.size());
    // The exact name has to win over a match that ignores case; otherwise this write could land in
    // the other record and the next check would fail.
    manager.GetSelectedItemForPreset(L"office.xml").colorMode = "Grayscale";
    EXPECT_EQ("FullColor", manager.GetSelectedItemForPreset(L"Office.xml").colorMode);
    manager.SetSelectedItem(L"office.xml");
    EXPECT_EQ(L"office.xml", manager.GetSelectedItem().presetName);
    // Deleting follows the same rule: only the record of exactly this spelling goes, although the
    // other one matches when case is ignored.
    EXPECT_EQ(0, manager.DeletePreset(L"office.xml"));
    ASSERT_EQ(1u, manager.m_presets.size());
    EXPECT_EQ(L"Office.xml", manager.m_presets[0].presetName) << "the other one keeps its record";
    EXPECT_EQ("FullColor", manager.m_presets[0].colorMode);
}

TEST(PresetFile, SavingNeverWritesThroughALink) {
    ScratchFolder folder;
    ScratchFolder elsewhere;
    // Files the links point to; a hard link shares the file itself, so a
    // write through either name would change these.
    ASSERT_TRUE(WriteWholeFile(elsewhere.File(L"victim1.txt"), "victim one"));
    ASSERT_TRUE(WriteWholeFile(elsewhere.File(L"victim2.txt"), "victim two"));
    // The new link's name comes first and the existing file second. Links are planted at both
    // names a save touches, the final one and the temporary one, and hard links need both folders
    // on the same volume.
    ASSERT_TRUE(CreateHardLinkW(folder.File(L"Office.xml").c_str(), elsewhere.File(L"victim1.txt").c_str(), nullptr));
    ASSERT_TRUE(
        CreateHardLinkW(folder.File(L"Office.xml.partial").c_str(), elsewhere.File(L"victim2.txt").c_str(), nullptr));
    ASSERT_EQ(0, XmlDOMLoader().SaveItemsToTicket(L"Office.xml", SharedRecord(), folder.Path(), true));
    EXPECT_EQ("victim one", ReadWholeFile(elsewhere.File(L"victim1.txt")));
    EXPECT_EQ("victim two", ReadWholeFile(elsewhere.File(L"victim2.txt")));
    KelvoScanUIData read;
    // The save must also have worked: the final name now holds the preset in a file of its own,
    // while both linked files kept their text.
    ASSERT_EQ(0, XmlDOMLoader().LoadItemsFromTicket(L"Office.xml", read, folder.Path()));
    ExpectSameValues(SharedRecord(), read);
}

TEST(PresetFile, NothingIsWrittenWithoutAFolderOrWithAPathTooLong) {
    XmlDOMLoader loader;
    // An empty folder is refused, so that the file does not end up in whatever directory happens
    // to be current.
    EXPECT_NE(0, loader.SaveItemsToTicket(L"x.xml", SharedRecord(), L"", true));
    ScratchFolder folder;
    // With a folder path of 60 characters this gives 195 letters, and with ".xml" and the
    // separator a path of 260. MAX_PATH counts the terminating zero, so that is one character too
    // many.
    const std::wstring longName(MAX_PATH - folder.Path().size() - 5, L'n');
    EXPECT_NE(0, loader.SaveItemsToTicket(longName + L".xml", SharedRecord(), folder.Path(), true));
    // No temporary file may remain from the refused save either.
    EXPECT_TRUE(FilesIn(folder.Path()).empty());
}

TEST(PresetFile, ManagerFollowsSavesRenamesAndDeletes) {
    ScratchFolder folder;
    XmlDOMLoader loader;
    ASSERT_EQ(0, loader.SaveItemsToTicket(L"Office.xml", SharedRecord(), folder.Path(), true));
    ASSERT_EQ(0, loader.SaveItemsToTicket(L"Home.xml", SharedRecord(), folder.Path(), true));
    UIManager manager;
    manager.LoadPresets({L"Office.xml", L"Home.xml"}, folder.Path());
    ASSERT_EQ(2u, manager.m_presets.size());

    // Names compare as the file system compares them.
    manager.SetSelectedItem(L"OFFICE.XML");
    EXPECT_EQ(L"Office.xml", manager.GetSelectedItem().presetName);
    // A reference to the manager's own record, so the change made through it is what SavePreset
    // writes. It is not used after the rename and deletes below, since removing records can move
    // the others.
    KelvoScanUIData& office = manager.GetSelectedItemForPreset(L"office.xml");
    office.colorMode = "Grayscale";
    office.modified = 1;
    ASSERT_EQ(0, manager.SavePreset(L"Office.xml", folder.Path(), true));
    KelvoScanUIData reread;
    // Read back through a separate record, which proves that the change reached the file and not
    // only the manager's memory.
    ASSERT_EQ(0, loader.LoadItemsFromTicket(L"Office.xml", reread, folder.Path()));
    EXPECT_EQ("Grayscale", reread.colorMode);

    // Saving needs both a known record and a folder; each call leaves out one of them.
    EXPECT_NE(0, manager.SavePreset(L"Unknown.xml", folder.Path(), true));
    EXPECT_NE(0, manager.SavePreset(L"Office.xml", L"", true));

    // The call takes no folder: what is checked here is the manager's record, which must be found
    // under the new name only.
    EXPECT_EQ(0, manager.RenamePreset(L"Office.xml", L"Work.xml"));
    EXPECT_TRUE(manager.GetSelectedItemForPreset(L"Office.xml").presetName.empty());
    EXPECT_EQ(L"Work.xml", manager.GetSelectedItem().presetName) << "the selection follows its record";

    EXPECT_EQ(0, manager.DeletePreset(L"Home.xml"));
    // Deleting a different record must not disturb the selection; deleting the selected one just
    // below must clear it.
    EXPECT_EQ(L"Work.xml", manager.GetSelectedItem().presetName);
    EXPECT_EQ(0, manager.DeletePreset(L"Work.xml"));
    EXPECT_TRUE(manager.GetSelectedItem().presetName.empty());
    // A second delete of the same name finds no record and has to report that.
    EXPECT_NE(0, manager.DeletePreset(L"Work.xml"));

    // The file has to exist first, because AddPreset reads it from the folder. Both earlier
    // records are gone by now, so the count below is the new one alone.
    ASSERT_EQ(0, loader.SaveItemsToTicket(L"New.xml", SharedRecord(), folder.Path(), true));
    EXPECT_EQ(0, manager.AddPreset(L"New.xml", folder.Path()));
    EXPECT_EQ(1u, manager.m_presets.size());
}
