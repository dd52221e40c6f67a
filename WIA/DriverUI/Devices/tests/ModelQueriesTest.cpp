// The catalogue queries: the device picture's path with and without the
// management tool's registry value, the model of a hardware id, the TLS
// sysObjectID and the two scan flags; and the catalogue property that keeps
// substring matching sound.
#include <gtest/gtest.h>

#include <shlobj.h>

#include "DevicesTestSupport.h"
#include "ModelCatalogue.h"
#include "SharedKeyConstants.h"

namespace {

// Checks the extension's lookups against the catalogue itself, so expected names, ids and flags
// come from the rows and not from copies in the tests. The first test proves the property the
// others build on: no model name lies inside another, so a substring search has at most one name
// to find. The picture path tests then vary the registry value through ToolPath, whose destructor
// clears it before the next case writes its own.
std::vector<ModelRecord> Catalogue() {
    std::vector<ModelRecord> rows;
    BuildModelCatalogue(rows);
    return rows;
}

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
    return text;
}

std::wstring CommonAppData() {
    // Stays an empty string if the folder cannot be found.
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

class ModelQueriesTest : public ExtensionTest {};

TEST_F(ModelQueriesTest, NoModelNameIsEmptyOrInsideAnother) {
    const std::vector<ModelRecord> rows = Catalogue();
    // Stops the test if the row count changes. Other tests here pick rows by index, up to 30, and
    // rely on the catalogue being that long.
    ASSERT_EQ(56u, rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_FALSE(rows[i].ModelName.empty()) << i;
        EXPECT_FALSE(rows[i].USBProductId.empty()) << i;
        // Runs over ordered pairs, so each name is searched for in the other and the reverse.
        // Product ids are compared for equality only.
        for (size_t j = 0; j < rows.size(); ++j) {
            if (i == j) continue;
            EXPECT_EQ(std::wstring::npos, rows[j].ModelName.find(rows[i].ModelName)) << i << " inside " << j;
            EXPECT_NE(rows[i].USBProductId, rows[j].USBProductId) << i << " and " << j;
        }
    }
}

TEST_F(ModelQueriesTest, EveryRowIsFoundByItsNameAmongOtherWords) {
    for (const ModelRecord& row : Catalogue()) {
        // Words on both sides show that the name is found anywhere in the text and that just the
        // name comes back.
        const std::wstring text = L"Office " + row.ModelName + L" (2nd floor)";
        EXPECT_EQ(row.ModelName, extension->GetModelFromHardwareId(text));
        EXPECT_EQ(row.SslSysObjectId, extension->GetSslSysObjectId(text));
        extension->ApplyModelFlags(text);
        EXPECT_EQ(row.YVPScanSupport ? 1 : 0, extension->m_yvpScanSupport) << NarrowLow8(row.ModelName);
        EXPECT_EQ(row.IPPScanSupport ? 1 : 0, extension->m_ippScanSupport) << NarrowLow8(row.ModelName);
    }
}

TEST_F(ModelQueriesTest, LowerCaseOrUnknownTextsMatchNothing) {
    const ModelRecord row = Catalogue()[0];
    const std::wstring lower = Lower(row.ModelName);
    // A text that matches no row comes back unchanged from GetModelFromHardwareId but gives an
    // empty object id, so callers cannot tell "unknown" from the first result alone.
    EXPECT_EQ(lower, extension->GetModelFromHardwareId(lower));
    EXPECT_EQ(L"", extension->GetSslSysObjectId(lower));
    // Applies a known model first, so that the zeros below show an unmatched text clearing the
    // flags and not leaving the last model's values.
    extension->ApplyModelFlags(row.ModelName);
    extension->ApplyModelFlags(L"");
    EXPECT_EQ(0, extension->m_yvpScanSupport);
    EXPECT_EQ(0, extension->m_ippScanSupport);
    EXPECT_EQ(L"Acme 9000", extension->GetModelFromHardwareId(L"Acme 9000"));
}

TEST_F(ModelQueriesTest, UsbHardwareIdNamesItsModelInUpperCaseOnly) {
    const ModelRecord row = Catalogue()[30];
    const std::wstring id = L"USB\\VID_" + row.USBVendorId + L"&PID_" + row.USBProductId + L"&MI_00\\6&2A";
    EXPECT_EQ(row.ModelName, extension->GetModelFromHardwareId(id));
    const std::wstring lower = Lower(id);
    // A product id of digits alone is the same in lower case and would still match, so the check
    // applies only when lower-casing changes it.
    if (Lower(row.USBProductId) != row.USBProductId)
        EXPECT_EQ(lower, extension->GetModelFromHardwareId(lower)) << "the caller upper-cases first";
}

TEST_F(ModelQueriesTest, PicturePathWithoutTheToolIsTheMakersDefaultPicture) {
    // Removes a value that may be left from elsewhere, so the first two checks really run without
    // a tool path.
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, kRegKeyFenbrook.c_str());
    const std::wstring expected = CommonAppData() + L"\\Kelvo\\PrinterMimic.png";
    EXPECT_EQ(expected, extension->GetPrinterMimicPath(Catalogue()[0].ModelName));
    EXPECT_EQ(expected, extension->GetPrinterMimicPath(L"Acme 9000"));
    // An empty value counts as no tool at all, with the same default picture.
    ToolPath empty(L"");
    EXPECT_EQ(expected, extension->GetPrinterMimicPath(L"Acme 9000"));
}

struct ToolCase {
    const wchar_t* toolPath;
    const wchar_t* folder;  // what the result starts with
};

TEST_F(ModelQueriesTest, PicturePathFollowsTheToolsFolder) {
    const ModelRecord row = Catalogue()[5];
    const ToolCase cases[] = {
        {L"C:\\Program Files\\Kelvo\\Fenbrook\\QrlFenbrook.exe", L"C:\\Program Files\\Kelvo\\Fenbrook\\"},
        {L"C:\\Program Files\\Kelvo\\Fenbrook\\qrlfenbrook.EXE", L"C:\\Program Files\\Kelvo\\Fenbrook\\"},
        {L"C:\\Tools\\Other.exe", L"C:\\Tools\\Other.exe"},
        {L"D:\\QrlFenbrook.exe\\QrlFenbrook.exe", L"D:\\"},
    };
    for (const ToolCase& c : cases) {
        // Lives for one pass, so its key is gone before the next case writes another path.
        ToolPath tool(c.toolPath);
        EXPECT_EQ(std::wstring(c.folder) + L"PrinterMimic\\" + row.PrinterMimic,
                  extension->GetPrinterMimicPath(L"The " + row.ModelName))
            << NarrowLow8(c.toolPath);
        EXPECT_EQ(std::wstring(c.folder) + L"PrinterMimic\\", extension->GetPrinterMimicPath(L"Acme 9000"))
            << "unknown model: the picture folder";
    }
    ToolPath unterminated(L"E:\\Kelvo\\QrlFenbrook.exe", false);
    EXPECT_EQ(L"E:\\Kelvo\\PrinterMimic\\" + row.PrinterMimic, extension->GetPrinterMimicPath(row.ModelName))
        << "a value stored without NUL ends where its bytes end";
}

TEST_F(ModelQueriesTest, PicturePathBeyondThePathLimitIsRefused) {
    const ModelRecord row = Catalogue()[5];
    // The folder has 3 + 230 + 1 = 234 characters, and "PrinterMimic\" brings it to 247. A picture
    // name of 13 or more then reaches MAX_PATH, 260, while the folder alone stays below it. The
    // tool path, 234 + 15 = 249, is still short enough to be read.
    const std::wstring folder = L"C:\\" + std::wstring(230, L'f') + L"\\";
    ToolPath tool(folder + L"QrlFenbrook.exe");
    ASSERT_GE(folder.size() + 13 + row.PrinterMimic.size(), static_cast<size_t>(MAX_PATH));
    // Made before the query, since it shows only lines logged after its start.
    LogWatch log;
    EXPECT_EQ(L"", extension->GetPrinterMimicPath(row.ModelName)) << "never a cut path";
    EXPECT_NE(std::string::npos, log.Lines().find("Picture path too long, not used"));
    EXPECT_EQ(folder + L"PrinterMimic\\", extension->GetPrinterMimicPath(L"Acme")) << "within the limit it stands";
}

TEST_F(ModelQueriesTest, ToolPathBeyondTheReadLimitCountsAsUnreadable) {
    // 3 + 250 + 1 + 15 = 269 characters, beyond MAX_PATH. The value exists but is treated like a
    // missing one, so the default picture is expected and not a path cut from it.
    ToolPath tool(L"C:\\" + std::wstring(250, L'f') + L"\\QrlFenbrook.exe");
    EXPECT_EQ(CommonAppData() + L"\\Kelvo\\PrinterMimic.png", extension->GetPrinterMimicPath(Catalogue()[5].ModelName));
}

}  // namespace
