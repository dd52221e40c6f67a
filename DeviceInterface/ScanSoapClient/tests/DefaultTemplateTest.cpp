// Restoring the default ticket template: only when the maker's folder holds
// no ticket, from the TWAIN data source's folder, never over an existing copy.
#include "AppDataFolder.h"
#include "ClientTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace clienttest;

namespace {

// Runs the client's private CreateDefXML against fresh application-data roots and then looks at
// the disk. The root is process-wide, so each test sets it before the call. The result is 0
// whether a file was copied or there was nothing to do, so only the files tell the cases apart.
fs::path TemplateCopy(const fs::path& appData) { return appData / "QrlTwain" / "Templates" / "QRLDefault.xml"; }

}  // namespace

TEST(DefaultTemplate, IsCopiedFromTheDataSourceFolderWithItsFolders) {
    TempFolder root("template");
    platform::SetCommonAppDataFolder((root.path() / "ProgramData").string());
    // Held until the end of the test, so the module is still loaded when CreateDefXML looks for
    // its folder.
    TwainDataSource twain;
    CScanSoapClient client;

    EXPECT_EQ(ScanClientTestAccess::CreateDefXML(client), 0);

    ASSERT_TRUE(fs::exists(TemplateCopy(root.path() / "ProgramData")));
    EXPECT_EQ(ReadFile(TemplateCopy(root.path() / "ProgramData")), ReadFile(twain.folder() / "QRLDefault.xml"));
}

TEST(DefaultTemplate, ATicketInTheMakersFolderOrAnExistingCopyIsLeftAlone) {
    TwainDataSource twain;
    {
        TempFolder root("template-maker");
        fs::path appData = root.path() / "ProgramData";
        platform::SetCommonAppDataFolder(appData.string());
        fs::create_directories(appData / "Kelvo");
        // The extension is in capitals, so the search for tickets must ignore case. The unnamed
        // stream closes at the end of the statement, and the file is complete before the call.
        std::ofstream(appData / "Kelvo" / "Office.XML") << "<preset/>";
        CScanSoapClient client;
        EXPECT_EQ(ScanClientTestAccess::CreateDefXML(client), 0);
        // Not even the template folder is made when a ticket is found.
        EXPECT_FALSE(fs::exists(appData / "QrlTwain"));
    }
    {
        TempFolder root("template-existing");
        fs::path appData = root.path() / "ProgramData";
        platform::SetCommonAppDataFolder(appData.string());
        fs::create_directories(TemplateCopy(appData).parent_path());
        // The text differs from the shipped template, so an overwrite would show.
        std::ofstream(TemplateCopy(appData)) << "site template";
        CScanSoapClient client;
        EXPECT_EQ(ScanClientTestAccess::CreateDefXML(client), 0);
        EXPECT_EQ(ReadFile(TemplateCopy(appData)), "site template");
    }
}

TEST(DefaultTemplate, WithoutTheDataSourceLoadedTheProgramsFolderIsTheSource) {
    TempFolder root("template-exe");
    platform::SetCommonAppDataFolder((root.path() / "ProgramData").string());
    CScanSoapClient client;
    // The test program's folder holds no QRLDefault.xml: nothing to copy,
    // but the template folder is made.
    EXPECT_EQ(ScanClientTestAccess::CreateDefXML(client), 0);
    EXPECT_TRUE(fs::is_directory(TemplateCopy(root.path() / "ProgramData").parent_path()));
    EXPECT_FALSE(fs::exists(TemplateCopy(root.path() / "ProgramData")));
}
