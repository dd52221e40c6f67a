// Tests of the ticket loader stand-in: a real preset gives the ticket in the
// ticket's element order; missing, foreign and broken presets give nothing.
#include "XmlDOMLoader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

const std::wstring kTestData = L"" KELVO_TESTDATA_DIR;

}  // namespace

TEST(XmlDOMLoader, BuildsTheTicketFromThePresetInTicketOrder) {
    XmlDOMLoader loader;
    std::string ticket;
    ASSERT_EQ(loader.GetXMLTicketAsString(L"ColorA4.xml", ticket, kTestData), 0);
    const char* expected =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<yvpjobmodel:JobProcessing xmlns:yvpjobmodel=\"http://www.kelvo.example/schemas/yvp/jobmodel/1\">\n"
        "  <yvpjobmodel:Input>\n"
        "    <yvpjobmodel:ColorMode>FullColor</yvpjobmodel:ColorMode>\n"
        "    <yvpjobmodel:Resolution>300x300</yvpjobmodel:Resolution>\n"
        "    <yvpjobmodel:Sides>OneSided</yvpjobmodel:Sides>\n"
        "    <yvpjobmodel:InputMediaSize>\n"
        "      <yvpjobmodel:MediaSizeType>ISO_A4SEF</yvpjobmodel:MediaSizeType>\n"
        "      <yvpjobmodel:Dimensions>\n"
        "        <yvpjobmodel:XDimension>210</yvpjobmodel:XDimension>\n"
        "        <yvpjobmodel:YDimension>297</yvpjobmodel:YDimension>\n"
        "      </yvpjobmodel:Dimensions>\n"
        "    </yvpjobmodel:InputMediaSize>\n"
        "    <yvpjobmodel:ImageOptions>\n"
        "      <yvpjobmodel:Contrast>4 &amp; up</yvpjobmodel:Contrast>\n"
        "      <yvpjobmodel:Darkness>5</yvpjobmodel:Darkness>\n"
        "    </yvpjobmodel:ImageOptions>\n"
        "  </yvpjobmodel:Input>\n"
        "  <yvpjobmodel:Output>\n"
        "    <yvpjobmodel:DocumentFormat>JPEG</yvpjobmodel:DocumentFormat>\n"
        "    <yvpjobmodel:Destination>Client</yvpjobmodel:Destination>\n"
        "  </yvpjobmodel:Output>\n"
        "</yvpjobmodel:JobProcessing>\n";
    EXPECT_EQ(ticket, expected);
}

TEST(XmlDOMLoader, UnusablePresetsGiveAnEmptyTicket) {
    const wchar_t* presets[] = {L"Missing.xml", L"NotATicket.xml", L"Broken.xml", L""};
    for (const wchar_t* preset : presets) {
        XmlDOMLoader loader;
        std::string ticket = "left over";
        EXPECT_NE(loader.GetXMLTicketAsString(preset, ticket, kTestData), 0) << preset;
        EXPECT_TRUE(ticket.empty()) << preset;
    }
}

// SavedPreset.xml is what the Windows tree's preset writer makes (its test
// compares its output with this file). It holds only ticket elements, in the
// ticket's order, so the client's ticket is the file itself.
TEST(XmlDOMLoader, ReadsThePresetFilesTheWindowsSideWrites) {
    XmlDOMLoader loader;
    std::string ticket;
    ASSERT_EQ(loader.GetXMLTicketAsString(L"SavedPreset.xml", ticket, kTestData), 0);
    std::ifstream file(std::string(KELVO_TESTDATA_DIR) + "/SavedPreset.xml", std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(ticket, saved);
    EXPECT_NE(ticket.find("<yvpjobmodel:Darkness>-20</yvpjobmodel:Darkness>"), std::string::npos);
}

// A ticket is a few kilobytes: a file above the limit is refused unread,
// one at the limit is still a preset.
TEST(XmlDOMLoader, AFileAboveThePresetLimitGivesNoTicket) {
    char folder[] = "/tmp/kelvo-ticket-limit-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::ifstream source(std::string(KELVO_TESTDATA_DIR) + "/ColorA4.xml", std::ios::binary);
    const std::string preset((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    for (const unsigned long long size : {kMaxPresetFileBytes, kMaxPresetFileBytes + 1}) {
        {
            std::ofstream out(std::string(folder) + "/Padded.xml", std::ios::binary | std::ios::trunc);
            out << preset << std::string(size - preset.size(), '\n');
        }
        std::string ticket;
        const int result = XmlDOMLoader().GetXMLTicketAsString(L"Padded.xml", ticket,
                                                               std::wstring(folder, folder + sizeof(folder) - 1));
        EXPECT_EQ(result == 0, size <= kMaxPresetFileBytes) << size;
        EXPECT_EQ(ticket.empty(), size > kMaxPresetFileBytes) << size;
    }
    std::remove((std::string(folder) + "/Padded.xml").c_str());
    rmdir(folder);
}
