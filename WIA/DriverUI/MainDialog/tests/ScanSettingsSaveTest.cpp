// The scan's settings reach the scan client through "LastUsedSettings.xml":
// when that file cannot be written, Scan must not send a job with the older
// values the file still holds, and the user must hear which file it was.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "DeviceClientInterface.h"
#include "LanguageText.h"
#include "ResourceModules.h"
#include "SNMPManager.h"
#include "ScanDialogIds.h"
#include "ScanDialogTestSupport.h"
#include "TestFiles.h"

namespace {

class ScanSettingsSave : public MainDialogTest {
protected:
    ScanSettingsSave() : MainDialogTest("ScanSettingsSave") {}
};

}  // namespace

TEST_F(ScanSettingsSave, AScanWhoseSettingsCannotBeSavedDoesNotStart) {
    CSNMPManager::SetSslResponder([](const std::wstring&, const std::wstring&) { return kSslDisabled; });
    WiaCaller caller;
    ASSERT_TRUE(caller.ok());
    const std::string page = caller.Page(L"never.jpg", 80);
    DeviceClientInterface::SetScanScript(JobScript({page}));
    const std::wstring lastUsed = caller.DeviceFolder() + L"\\LastUsedSettings.xml";
    std::wstring boxText;
    std::string before;
    bool scanStillUsable = false;
    HRESULT hr = S_OK;
    {
        User user([&](User& u) {
            HWND dialog = u.ReadyDialog();
            ASSERT_NE(nullptr, dialog);
            u.ChooseDirectMode(dialog);
            u.ChooseResolution(dialog, 2);
            before = ReadWholeFile(lastUsed);
            // Another program holds the file: it can be neither replaced nor written.
            HANDLE held = CreateFileW(lastUsed.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(INVALID_HANDLE_VALUE, held);
            u.Click(dialog, IDC_SCAN_BUTTON);
            // The box is looked at, read and answered as a user would.
            const SeenBox box = u.LookAtBoxAndPressOk(LoadLanguageString(112), L"scan_settings_not_saved_box.png");
            EXPECT_TRUE(box.seen);
            boxText = box.text;
            CloseHandle(held);
            scanStillUsable =
                u.WaitUntil([&] { return IsWindowEnabled(GetDlgItem(dialog, IDC_SCAN_BUTTON)) != 0; }, 2000);
            u.Screenshot(L"scan_settings_not_saved.png");
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        });
        hr = caller.RunDialog();
    }
    EXPECT_EQ(S_FALSE, hr);
    EXPECT_NE(std::wstring::npos, boxText.find(lastUsed)) << "the box names the file";
    EXPECT_TRUE(scanStillUsable) << "the user may try again";
    EXPECT_TRUE(DeviceClientCalls("Scan ").empty()) << "no scan may start";
    EXPECT_EQ(before, ReadWholeFile(lastUsed));
    EXPECT_EQ(0, caller.Data().lNumFiles);
}
