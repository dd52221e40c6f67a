// The system queries: what Wine answers by itself (printed, since it cannot be
// varied there), and the table through which tests give other answers,
// including the country the language lookup reports.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "ResourceModules.h"
#include "SystemQueries.h"

namespace {

// Restores the system's answers whatever the test did.
class SystemQueriesTest : public ::testing::Test {
protected:
    // A default table has no entries set, so each query goes back to the system. This also runs
    // after a failed assertion.
    void TearDown() override { SetSystemQueries(SystemQueryTable{}); }
};

// Takes the country by way of the language lookup and drops the language code, so that tests can
// compare it with GetLocaleCountryCode.
std::wstring CountryOfUiLanguage() {
    wchar_t code[kLanguageCodeChars] = L"";
    wchar_t country[kCountryCodeChars] = L"";
    GetUiLanguageCode(code, kLanguageCodeChars, country, kCountryCodeChars);
    return country;
}

}  // namespace

TEST_F(SystemQueriesTest, SystemAnswersWithoutATable) {
    const DWORD major = GetWindowsMajorVersion();
    const std::wstring country = GetLocaleCountryCode();
    const std::wstring folder = GetCommonAppDataFolder();
    printf("system answers: Windows major version %lu, admin %d, locale country \"%ls\", common app data \"%ls\"\n",
           major, IsCurrentUserAdmin(), country.c_str(), folder.c_str());
    EXPECT_GT(major, 0u);
    EXPECT_TRUE(country.size() == 2 || country.empty()) << "ISO 3166 two letters";
    EXPECT_EQ(country, CountryOfUiLanguage());
    ASSERT_FALSE(folder.empty());
    // The folder comes without a trailing backslash, so callers have to add one before a file
    // name.
    EXPECT_NE(L'\\', folder.back());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(folder.c_str()));
}

TEST_F(SystemQueriesTest, TableAnswersInsteadOfTheSystem) {
    SystemQueryTable table;
    table.windowsMajorVersion = [] { return DWORD{5}; };
    table.isUserAnAdmin = [] { return FALSE; };
    table.localeCountry = [] { return std::wstring(L"mx"); };
    // The trailing backslash is deliberate: the query below must return the path without it.
    table.commonAppDataFolder = [] { return std::wstring(L"D:\\Shared Data\\"); };
    // SetSystemQueries returns the table it replaces. Its entry is null here because no test
    // leaves its own table behind.
    const SystemQueryTable previous = SetSystemQueries(table);
    EXPECT_EQ(nullptr, previous.windowsMajorVersion);

    EXPECT_EQ(5u, GetWindowsMajorVersion());
    EXPECT_TRUE(IsLegacyWindows());
    EXPECT_FALSE(IsCurrentUserAdmin());
    EXPECT_EQ(L"mx", GetLocaleCountryCode());
    EXPECT_EQ(L"mx", CountryOfUiLanguage());
    EXPECT_EQ(L"D:\\Shared Data", GetCommonAppDataFolder());

    // Putting the old table back must hand out the one set above and bring the system's own folder
    // back.
    const SystemQueryTable replaced = SetSystemQueries(previous);
    EXPECT_EQ(table.windowsMajorVersion, replaced.windowsMajorVersion);
    EXPECT_NE(L"D:\\Shared Data", GetCommonAppDataFolder());
}

TEST_F(SystemQueriesTest, LegacyWindowsIsBelowVersionSix) {
    struct Row {
        DWORD major;
        bool legacy;
    };
    // Static because the lambda may not capture anything if it is to convert to a plain function
    // pointer; a static local needs no capture.
    static DWORD s_major = 0;
    SystemQueryTable table;
    table.windowsMajorVersion = [] { return s_major; };
    SetSystemQueries(table);
    for (const Row& row : {Row{4, true}, Row{5, true}, Row{6, false}, Row{10, false}}) {
        // The table is set once and only this value changes, so the row passes only if the version
        // is asked for anew on each call. The edge lies between 5 and 6.
        s_major = row.major;
        EXPECT_EQ(row.legacy, IsLegacyWindows()) << row.major;
    }
}

TEST_F(SystemQueriesTest, EntriesLeftEmptyAskTheSystem) {
    // Read before the table is set, as the reference for an entry that the table leaves empty.
    const std::wstring systemCountry = GetLocaleCountryCode();
    SystemQueryTable table;
    table.isUserAnAdmin = [] { return FALSE; };
    SetSystemQueries(table);
    EXPECT_FALSE(IsCurrentUserAdmin());
    EXPECT_EQ(systemCountry, GetLocaleCountryCode());
    EXPECT_FALSE(GetCommonAppDataFolder().empty());
}
