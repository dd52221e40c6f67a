// Language and resource modules: the language code table, loading both
// modules from the extension's own folder, the missing-module path, and the
// contents the dialogs rely on.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "ErrorTextIds.h"
#include "ResourceIds.h"
#include "ResourceModules.h"
#include "TestFiles.h"

namespace {

// Checks the code table and the path builder directly, then the loading against a scratch folder
// laid out like an installation. Install fills that folder and loads a DLL under the extension's
// name, because LoadResourceModules finds its folder through that module. The fixture's tests then
// call LoadResourceModules themselves and look at the global handles, which TearDown frees and
// clears for the next test.
struct CodeCase {
    LANGID languageId;
    const wchar_t* code;
};

// Covers the sublanguage split for Chinese (0x0C04 and 0x1004 give 3 and 4, so CHS), sublanguages
// that share a code (0x0416 and 0x0816 are both PTB), and ids without a row, such as 0x040D and
// 0x0000, which fall back to ENU.
const CodeCase kCodes[] = {
    {0x0404, L"CHT"}, {0x0804, L"CHS"}, {0x0C04, L"CHS"}, {0x1004, L"CHS"}, {0x0409, L"ENU"}, {0x0809, L"ENU"},
    {0x040D, L"ENU"}, {0x041A, L"CRO"}, {0x0407, L"DEU"}, {0x0C07, L"DEU"}, {0x0402, L"BGR"}, {0x0411, L"JPN"},
    {0x0416, L"PTB"}, {0x0816, L"PTB"}, {0x041D, L"SVE"}, {0x0422, L"UKR"}, {0x0401, L"ENU"}, {0x0000, L"ENU"},
};

TEST(LanguageCodeTest, InterfaceLanguageChoosesTheModule) {
    for (const CodeCase& entry : kCodes) {
        EXPECT_STREQ(entry.code, LanguageCodeForLangId(entry.languageId)) << std::hex << entry.languageId;
    }
}

TEST(LanguageCodeTest, ModulePathIsFolderPrefixAndCode) {
    EXPECT_EQ(L"C:\\Drivers\\Kelvo\\qrlscn_QRL_DEU.dll", ResourceModulePath(L"C:\\Drivers\\Kelvo", L"DEU"));
    EXPECT_EQ(L"C:\\Drivers\\Kelvo\\qrlscn_QRL_RES.dll", ResourceModulePath(L"C:\\Drivers\\Kelvo", L"RES"));
    // 300 characters exceed MAX_PATH (260), so the result must be empty and not a shortened path.
    EXPECT_EQ(L"", ResourceModulePath(std::wstring(300, L'f'), L"RES"));
}

TEST(LanguageCodeTest, CountryComesFromTheSystemLocale) {
    wchar_t code[kLanguageCodeChars] = L"";
    wchar_t country[kCountryCodeChars] = L"";
    GetUiLanguageCode(code, kLanguageCodeChars, country, kCountryCodeChars);

    wchar_t expectedCountry[9] = L"";
    // The expected values are asked of Windows directly, so the test does not depend on the
    // language of the machine.
    GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_SISO3166CTRYNAME, expectedCountry, 9);
    EXPECT_STREQ(expectedCountry, country);
    EXPECT_STREQ(LanguageCodeForLangId(GetUserDefaultUILanguage()), code);
}

// A null module handle names the test executable, so the built language and resource modules must
// lie beside it.
std::wstring OwnFolder() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    *wcsrchr(path, L'\\') = L'\0';
    return path;
}

// Callers check the handle first: a null one would give the folder of the test executable instead.
std::wstring ModuleFolder(HMODULE module) {
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(module, path, MAX_PATH);
    wchar_t* slash = wcsrchr(path, L'\\');
    if (slash) *slash = L'\0';
    return path;
}

// Install names its copy with the same function the product uses, so the two agree under any
// interface language.
std::wstring CurrentLanguageCode() {
    wchar_t code[kLanguageCodeChars] = L"";
    wchar_t country[kCountryCodeChars] = L"";
    GetUiLanguageCode(code, kLanguageCodeChars, country, kCountryCodeChars);
    return code;
}

// An installation folder: a module under the extension's name (any loadable
// DLL will do), and the built resource and language modules beside it.
class ResourceModulesTest : public ::testing::Test {
protected:
    void Install(bool withLanguageModule) {
        const std::wstring built = OwnFolder();
        ASSERT_TRUE(
            CopyFileW((built + L"\\qrlscn_QRL_RES.dll").c_str(), m_folder.File(kExtensionModuleName).c_str(), FALSE));
        ASSERT_TRUE(
            CopyFileW((built + L"\\qrlscn_QRL_RES.dll").c_str(), m_folder.File(L"qrlscn_QRL_RES.dll").c_str(), FALSE));
        // Whatever the interface language, its module is the English one here.
        if (withLanguageModule) {
            ASSERT_TRUE(CopyFileW((built + L"\\qrlscn_QRL_ENU.dll").c_str(),
                                  m_folder.File(L"qrlscn_QRL_" + CurrentLanguageCode() + L".dll").c_str(), FALSE));
        }
        // Loading by full path lists the module under its file name, which is how GetModuleHandleW
        // finds it without a path.
        m_extension = LoadLibraryW(m_folder.File(kExtensionModuleName).c_str());
        ASSERT_NE(nullptr, m_extension) << GetLastError();
    }

    void TearDown() override {
        // The product never frees the modules; the test does, so that the
        // scratch folder can go.
        if (g_hLanguageModule) FreeLibrary(g_hLanguageModule);
        if (g_hResourceModule) FreeLibrary(g_hResourceModule);
        if (m_extension) FreeLibrary(m_extension);
        // These globals outlive the fixture, and a value left behind could be freed a second time
        // by a later TearDown.
        g_hLanguageModule = g_hResourceModule = nullptr;
    }

    // Destroyed with the fixture object, which happens after TearDown, when the DLLs in the folder
    // are unloaded.
    ScratchFolder m_folder;
    HMODULE m_extension = nullptr;
};

TEST_F(ResourceModulesTest, BothModulesLoadFromTheExtensionsFolder) {
    Install(true);
    EXPECT_EQ(1, LoadResourceModules());
    ASSERT_NE(nullptr, g_hLanguageModule);
    ASSERT_NE(nullptr, g_hResourceModule);
    // Windows paths ignore case, and the loader may report a different case from the one the
    // folder was created with.
    EXPECT_EQ(0, lstrcmpiW(m_folder.Path().c_str(), ModuleFolder(g_hLanguageModule).c_str()));
    EXPECT_EQ(0, lstrcmpiW(m_folder.Path().c_str(), ModuleFolder(g_hResourceModule).c_str()));
}

TEST_F(ResourceModulesTest, NoProtocolMessageComesFromTheLanguageModule) {
    Install(true);
    ASSERT_EQ(1, LoadResourceModules());
    // Old contents show that both strings are replaced, not merely left alone.
    std::wstring text = L"stale", caption = L"stale";
    LoadNoProtocolMessage(text, caption);

    wchar_t expected[512];
    // Reads through the copying form of LoadStringW, while the product reads in place by pointer
    // and length; equal texts show that the length was applied correctly.
    ASSERT_GT(LoadStringW(g_hLanguageModule, kStrNoProtocolText, expected, 512), 0);
    EXPECT_EQ(expected, text);
    ASSERT_GT(LoadStringW(g_hLanguageModule, kStrMessageCaption, expected, 512), 0);
    EXPECT_EQ(expected, caption);
}

TEST_F(ResourceModulesTest, MissingLanguageModuleLeavesTextsEmpty) {
    Install(false);
    EXPECT_EQ(0, LoadResourceModules());
    EXPECT_EQ(nullptr, g_hLanguageModule);
    // The modules load independently: the result is 0, yet the resource module stays available.
    EXPECT_NE(nullptr, g_hResourceModule);
    std::wstring text = L"stale", caption = L"stale";
    LoadNoProtocolMessage(text, caption);
    EXPECT_EQ(L"", text);
    EXPECT_EQ(L"", caption);
}

TEST_F(ResourceModulesTest, WithoutTheExtensionModuleNothingLoads) {
    // A precondition as much as a check: a copy still loaded from an earlier test would give the
    // product a folder to load from.
    EXPECT_EQ(nullptr, GetModuleHandleW(kExtensionModuleName));
    EXPECT_EQ(0, LoadResourceModules());
    EXPECT_EQ(nullptr, g_hLanguageModule);
    EXPECT_EQ(nullptr, g_hResourceModule);
}

// Handles nothing but WM_INITDIALOG, so creation depends on the template and its control classes
// alone.
INT_PTR CALLBACK EmptyDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

TEST_F(ResourceModulesTest, ResourceModuleHoldsWhatTheDialogsLoad) {
    Install(true);
    ASSERT_EQ(1, LoadResourceModules());
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
    // A template that uses a common control whose class is not registered fails to create, which
    // would look like a missing template.
    InitCommonControlsEx(&controls);

    const int dialogs[] = {IDD_ABOUT_SMALL,  IDD_PRESET_SAVE,    IDD_PRESET_RENAME, IDD_PREVIEW, IDD_ADVANCED_SETTINGS,
                           IDD_DEVICE_PANEL, IDD_SETTINGS_PANEL, IDD_SCAN_DIALOG,   IDD_ABOUT,   269};
    for (int id : dialogs) {
        // Child panels need a parent; a hidden top-level window is one.
        HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        HWND dialog = CreateDialogParamW(g_hResourceModule, MAKEINTRESOURCEW(id), parent, EmptyDialogProc, 0);
        EXPECT_NE(nullptr, dialog) << "template " << id << " error " << GetLastError();
        if (dialog) DestroyWindow(dialog);
        DestroyWindow(parent);
    }

    const int pictures[] = {182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194, 195, 196,
                            197, 198, 204, 224, 229, 230, 239, 242, 243, 244, 267, 505, 506, 507};
    for (int id : pictures) {
        HRSRC picture = FindResourceW(g_hResourceModule, MAKEINTRESOURCEW(id), L"PNG");
        // ASSERT stops at the first missing picture because the following lines need its handle;
        // the dialog loop above uses EXPECT and goes on to the next template.
        ASSERT_NE(nullptr, picture) << "picture " << id;
        const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(g_hResourceModule, picture)));
        ASSERT_NE(nullptr, bytes);
        // Compares the first four bytes of the PNG signature. The hex escape ends at P, which is
        // not a hex digit.
        EXPECT_EQ(0, memcmp(bytes, "\x89PNG", 4)) << "picture " << id;
    }

    HICON icon =
        static_cast<HICON>(LoadImageW(g_hResourceModule, MAKEINTRESOURCEW(IDI_SCANNER), IMAGE_ICON, 32, 32, 0));
    EXPECT_NE(nullptr, icon);
    // The icon was loaded without LR_SHARED, so the caller owns it.
    if (icon) DestroyIcon(icon);
    HACCEL accelerators = LoadAcceleratorsW(g_hResourceModule, MAKEINTRESOURCEW(IDR_PREVIEW_ACCELERATORS));
    EXPECT_NE(nullptr, accelerators);
    ACCEL keys[8];
    // The buffer has room for 8 entries, so a table that grew to 4 is counted as 4 and not cut to
    // the expected 3.
    const int count = CopyAcceleratorTableW(accelerators, keys, 8);
    EXPECT_EQ(3, count);
    if (accelerators) DestroyAcceleratorTable(accelerators);
}

TEST_F(ResourceModulesTest, LanguageModuleHoldsTheScanClientsErrorTexts) {
    Install(true);
    ASSERT_EQ(1, LoadResourceModules());
    for (int position = 0; position < kErrorTextCount; ++position) {
        const wchar_t* text = nullptr;
        // A size of 0 yields the length without copying. An empty text also returns 0, so each id
        // in the range must hold real text.
        EXPECT_GT(LoadStringW(g_hLanguageModule, kErrorTextFirstId + position, reinterpret_cast<LPWSTR>(&text), 0), 0)
            << "position " << position;
    }
    const wchar_t* beyond = nullptr;
    // The id just past the range must be empty, so a text appended to the module without raising
    // kErrorTextCount fails here.
    EXPECT_EQ(
        0, LoadStringW(g_hLanguageModule, kErrorTextFirstId + kErrorTextCount, reinterpret_cast<LPWSTR>(&beyond), 0));
}

}  // namespace
