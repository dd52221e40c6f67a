// Tests of the Windows side's text forms at the bridge: strict UTF-8 and ANSI
// conversions, and paths through Wine's drive mapping (and without it).
#include "BridgeText.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace scanbridge {
namespace {

// Checks the text and path conversions on which the bridge's Windows side rests: what converts
// must come back the same, and what cannot must be refused with an empty result. The path tests
// first choose between Wine's loaded path functions and replacements. That choice is shared by the
// whole process, so the test that installs replacements puts the loaded functions back at its end.
TEST(BridgeText, ConversionsRefuseInsteadOfReplacing)
{
    std::string narrow;
    std::wstring wide;
    EXPECT_TRUE(WideToUtf8(L"Scan \u00e9\u65e5", narrow));
    EXPECT_EQ(narrow, "Scan \xC3\xA9\xE6\x97\xA5");
    EXPECT_TRUE(Utf8ToWide(narrow, wide));
    EXPECT_EQ(wide, L"Scan \u00e9\u65e5");
    // 0xD800 is the first half of a surrogate pair. A lenient conversion would put U+FFFD in its
    // place and so name another file.
    EXPECT_FALSE(WideToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800)), narrow)) << "lone surrogate";
    // Decoded leniently, C0 AF gives 0x2F, a second spelling of the path separator.
    EXPECT_FALSE(Utf8ToWide("\xC0\xAF", wide)) << "overlong '/'";

    std::printf("ANSI code page of this process: %u\n", GetACP());
    if (GetACP() == CP_UTF8)
        GTEST_SKIP() << "the ANSI code page is UTF-8: every character converts";
    // Code page 1252 has the e acute, so there the conversion must succeed; under other code pages
    // either result passes.
    EXPECT_TRUE(WideToAnsi(L"caf\u00e9", narrow) || GetACP() != 1252);
    EXPECT_FALSE(WideToAnsi(L"\u65e5\u672c", narrow)) << "characters outside the code page";
    EXPECT_TRUE(narrow.empty());
}

TEST(BridgeText, WindowsFoldersCrossAsTheLinuxNamesOfTheSameFiles)
{
    UseLoadedWinePathFunctions();
    ScratchFolder folder;
    std::string linuxPath;
    ASSERT_TRUE(ToLinuxPath(folder.Path(), linuxPath)) << "not under Wine?";
    ASSERT_EQ(linuxPath.front(), '/');
    std::wstring back;
    ASSERT_TRUE(ToWindowsPath(linuxPath, back));
    // The comparison ignores case, as Windows file names do.
    EXPECT_EQ(CompareStringOrdinal(back.c_str(), -1, folder.Path().c_str(), -1, TRUE), CSTR_EQUAL)
        << linuxPath;

    // A file made on one side is there under the other name.
    folder.Create(L"page.jpg");
    std::wstring page;
    ASSERT_TRUE(ToWindowsPath(linuxPath + "/page.jpg", page));
    EXPECT_NE(GetFileAttributesW(page.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(BridgeText, NamesWithoutAFormOnTheOtherSideAreRefused)
{
    UseLoadedWinePathFunctions();
    // Starts non-empty, so that the check after the refusal shows the output was cleared.
    std::string linuxPath = "unchanged";
    EXPECT_FALSE(ToLinuxPath(L"Q:\\scans", linuxPath)) << "a drive Wine does not map: " << linuxPath;
    EXPECT_TRUE(linuxPath.empty());
    EXPECT_FALSE(ToLinuxPath(L"", linuxPath));
    std::wstring windowsPath;
    EXPECT_FALSE(ToWindowsPath("relative/page.jpg", windowsPath));
    EXPECT_FALSE(ToWindowsPath("/tmp/\xFF.jpg", windowsPath)) << "not UTF-8";
}

// Gives the same Linux name for whatever it is asked. With SomeDosName, /tmp/page.jpg becomes
// Z:\tmp\page.jpg and comes back as /tmp/other.jpg, so the round trip fails.
char* CDECL AlteringUnixName(const wchar_t*)
{
    const char name[] = "/tmp/other.jpg";
    char* copy = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, sizeof name));
    std::memcpy(copy, name, sizeof name);
    return copy;
}

wchar_t* CDECL SomeDosName(const char*)
{
    const wchar_t name[] = L"Z:\\tmp\\page.jpg";
    // Wine's own functions return names from the process heap too; sizeof counts bytes and
    // includes the terminator.
    auto* copy = static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), 0, sizeof name));
    std::memcpy(copy, name, sizeof name);
    return copy;
}

TEST(BridgeText, WithoutWinesFunctionsAsOnWindowsNothingConverts)
{
    SetWinePathFunctionsForTesting({nullptr, nullptr});
    std::string linuxPath;
    std::wstring windowsPath;
    EXPECT_FALSE(ToLinuxPath(L"C:\\scans", linuxPath));
    EXPECT_FALSE(ToWindowsPath("/tmp/page.jpg", windowsPath));

    // A name that does not come back to itself names another file.
    SetWinePathFunctionsForTesting({&AlteringUnixName, &SomeDosName});
    EXPECT_FALSE(ToWindowsPath("/tmp/page.jpg", windowsPath));
    EXPECT_TRUE(windowsPath.empty());
    UseLoadedWinePathFunctions();
}

}  // namespace
}  // namespace scanbridge
