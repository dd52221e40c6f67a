// The advanced settings dialog as a user works it: the start positions from
// the three values, the limits of the arrow steps, typed and bad texts, the
// controls greyed by the device, OK and Cancel.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "AdvancedSettingsDialog.h"
#include "DeviceBase.h"
#include "DialogLaunchers.h"
#include "LanguageText.h"
#include "PanelHost.h"
#include "ResourceIds.h"
#include "ResourceModules.h"
#include "ScanExtension.h"
#include "SettingsDialogIds.h"
#include "SettingsScreenshot.h"
#include "TestWatchdog.h"

namespace {

// Each test works the real modal dialog from start to end. SetValues puts three texts into the
// extension object, Run shows the dialog on the test thread while a DialogDriver carries out the
// given steps on a second one, and the test then reads the same three texts back. Device, values
// and dialog result all live in that one extension object, so they are set before Run. The steps
// passed to Run end with a click that closes the dialog, because the modal call returns only then.
class AdvancedSettingsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(PanelHost::LoadModules()); }
    void SetUp() override {
        // This AddRef is paired with the Release in TearDown; the tests never delete the object
        // themselves.
        extension = new CQRL_ScanDS();
        extension->AddRef();
        extension->m_deviceBase = std::make_shared<CQRL_DeviceBase>();
        // g_hLanguageModule is already loaded here: the framework runs SetUpTestSuite before the
        // first SetUp.
        extension->m_deviceBase->InitializeResourceData(g_hLanguageModule);
        SetDevice(OfficeDevice());
    }
    void TearDown() override { extension->Release(); }

    // Replaces the whole list, so the dialog finds exactly one device however often a test calls
    // this.
    void SetDevice(const Device& device) { extension->m_deviceBase->m_deviceList = {device}; }
    void SetValues(const wchar_t* first, const wchar_t* second, const wchar_t* third) {
        wcscpy_s(extension->m_advancedValue1, first);
        wcscpy_s(extension->m_advancedValue2, second);
        wcscpy_s(extension->m_advancedValue3, third);
    }
    // Opens the dialog and runs what a user does in it on a second thread.
    void Run(std::function<void(HWND)> user) {
        // The driver has to exist before the dialog opens, because the next call blocks this
        // thread until the dialog closes. It finds the window by its caption, so language string
        // 95 must be the dialog's title.
        DialogDriver driver(LoadLanguageString(95), user);
        EXPECT_TRUE(ShowAdvancedSettingsDialog(extension, nullptr));
        EXPECT_TRUE(driver.Ran());
        // The result is 1 after Cancel as well, since CancelChangesNothing passes through this
        // same check. It cannot be used to tell OK from Cancel; only the stored values can.
        EXPECT_EQ(1, extension->m_lastDialogResult);
    }

    CQRL_ScanDS* extension = nullptr;
    TestWatchdog watchdog{60000, "AdvancedSettingsTest"};
};

long Position(HWND dialog, int trackbar) {
    return static_cast<long>(SendDlgItemMessageW(dialog, trackbar, TBM_GETPOS, 0, 0));
}

// Sends the dialog the scroll message without touching the trackbar, so the step itself is the
// work of the dialog's handler. The handle in lParam names the trackbar that moved. With up set,
// the number grows by one, as from 40 to 41.
void Arrow(HWND dialog, int trackbar, bool up) {
    SendMessageW(dialog, WM_HSCROLL, up ? TB_LINEDOWN : TB_LINEUP,
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, trackbar)));
}

}  // namespace

TEST_F(AdvancedSettingsTest, StartsFromTheValuesAndOkStoresThePositions) {
    // The edit shows the given text unchanged in brackets, while the position is the parsed and
    // clamped number: "250" shows as "(250)" but stands at 100. A text without digits stands at 0.
    // The third value is compared with case: "Off" selects item 0, while "off" selects item 1 and
    // is stored as "On".
    struct Case {
        const wchar_t *first, *second, *third;
        long pos1, pos2;
        const wchar_t *edit1, *edit2;
        int item;
        const wchar_t *stored1, *stored2, *stored3;
    } cases[] = {
        {L"0", L"0", L"Off", 0, 0, L"(0)", L"(0)", 0, L"0", L"0", L"Off"},
        {L"-20", L"55", L"On", -20, 55, L"(-20)", L"(55)", 1, L"-20", L"55", L"On"},
        {L"abc", L"", L"off", 0, 0, L"(abc)", L"()", 1, L"0", L"0", L"On"},
        {L"250", L"-999", L"Off", 100, -100, L"(250)", L"(-999)", 0, L"100", L"-100", L"Off"},
    };
    for (const Case& c : cases) {
        SetValues(c.first, c.second, c.third);
        // Capturing by reference is sound because the driver's destructor joins its thread before
        // Run returns.
        Run([&](HWND dialog) {
            EXPECT_EQ(c.pos1, Position(dialog, IDC_ADV1_TRACKBAR)) << c.first;
            EXPECT_EQ(c.pos2, Position(dialog, IDC_ADV2_TRACKBAR)) << c.second;
            EXPECT_EQ(c.edit1, ControlText(dialog, IDC_ADV1_EDIT));
            EXPECT_EQ(c.edit2, ControlText(dialog, IDC_ADV2_EDIT));
            EXPECT_EQ(c.item, static_cast<int>(SendDlgItemMessageW(dialog, IDC_ADV3_COMBO, CB_GETCURSEL, 0, 0)));
            EXPECT_EQ(-100, static_cast<int>(SendDlgItemMessageW(dialog, IDC_ADV1_TRACKBAR, TBM_GETRANGEMIN, 0, 0)));
            EXPECT_EQ(100, static_cast<int>(SendDlgItemMessageW(dialog, IDC_ADV1_TRACKBAR, TBM_GETRANGEMAX, 0, 0)));
            Click(dialog, IDC_ADV_OK);
        });
        // OK stores the position and not the edit's text, so "-999" comes back as "-100" and "abc"
        // as "0".
        EXPECT_STREQ(c.stored1, extension->m_advancedValue1);
        EXPECT_STREQ(c.stored2, extension->m_advancedValue2);
        EXPECT_STREQ(c.stored3, extension->m_advancedValue3);
    }
}

TEST_F(AdvancedSettingsTest, ArrowStepsStopAtTheLimitsAndStartFromTypedText) {
    // Both numbers start on a limit, so the first step outwards on each must change nothing.
    SetValues(L"100", L"-100", L"Off");
    Run([&](HWND dialog) {
        SaveSettingsScreenshot(L"advanced-settings-dialog");
        Arrow(dialog, IDC_ADV1_TRACKBAR, true);
        EXPECT_EQ(100, Position(dialog, IDC_ADV1_TRACKBAR));
        EXPECT_EQ(L"(100)", ControlText(dialog, IDC_ADV1_EDIT));
        Arrow(dialog, IDC_ADV2_TRACKBAR, false);
        EXPECT_EQ(-100, Position(dialog, IDC_ADV2_TRACKBAR));
        // One step back from 100 gives 99 at once, so the step refused above was not remembered as
        // 101.
        Arrow(dialog, IDC_ADV1_TRACKBAR, false);
        EXPECT_EQ(99, Position(dialog, IDC_ADV1_TRACKBAR));
        // A typed number is where the next step starts.
        TypeText(dialog, IDC_ADV2_EDIT, L"(40)");
        // The trackbar still stood at -100 when the text was typed. Reaching 41 and not -99 shows
        // that the step reads the edit, brackets included, before it adds one.
        Arrow(dialog, IDC_ADV2_TRACKBAR, true);
        EXPECT_EQ(41, Position(dialog, IDC_ADV2_TRACKBAR));
        EXPECT_EQ(L"(41)", ControlText(dialog, IDC_ADV2_EDIT));
        // CB_SETCURSEL raises no selection notification, so the "On" stored below comes from what
        // the combo holds when OK is clicked.
        SendDlgItemMessageW(dialog, IDC_ADV3_COMBO, CB_SETCURSEL, 1, 0);
        Click(dialog, IDC_ADV_OK);
    });
    EXPECT_STREQ(L"99", extension->m_advancedValue1);
    EXPECT_STREQ(L"41", extension->m_advancedValue2);
    EXPECT_STREQ(L"On", extension->m_advancedValue3);
}

TEST_F(AdvancedSettingsTest, CancelChangesNothing) {
    SetValues(L"-20", L"5", L"Off");
    // IDCANCEL is what Windows sends for Esc and the close box, next to the dialog's own button.
    // The values are set only once, so the second round also relies on the first having left them
    // alone.
    for (int button : {IDC_ADV_CANCEL, IDCANCEL}) {
        Run([&](HWND dialog) {
            Arrow(dialog, IDC_ADV1_TRACKBAR, true);
            // Moves the slider directly, without a scroll message, so a change that bypassed the
            // handler must be dropped as well.
            SendDlgItemMessageW(dialog, IDC_ADV2_TRACKBAR, TBM_SETPOS, TRUE, 70);
            SendDlgItemMessageW(dialog, IDC_ADV3_COMBO, CB_SETCURSEL, 1, 0);
            Click(dialog, button);
        });
        EXPECT_STREQ(L"-20", extension->m_advancedValue1);
        EXPECT_STREQ(L"5", extension->m_advancedValue2);
        EXPECT_STREQ(L"Off", extension->m_advancedValue3);
    }
}

TEST_F(AdvancedSettingsTest, DeviceGreysTheControlsItCannotUse) {
    // Option 5 greys the four controls of the second number, option 6 the two of the third value.
    // A protocol other than network greys the third value too, even with option 2, which otherwise
    // leaves everything enabled.
    struct Case {
        uint32_t clientOption;
        ScanInterface protocol;
        bool secondEnabled, autoEnabled;
    } cases[] = {
        {2, SCAN_INTERFACE_NETWORK, true, true},
        {5, SCAN_INTERFACE_NETWORK, false, true},
        {6, SCAN_INTERFACE_NETWORK, true, false},
        {2, static_cast<ScanInterface>(kScanInterfaceOther), true, false},
    };
    for (const Case& c : cases) {
        Device device = OfficeDevice();
        device.clientOption = c.clientOption;
        device.scanProtocol = c.protocol;
        SetDevice(device);
        SetValues(L"0", L"30", L"Off");
        Run([&](HWND dialog) {
            for (int id : {IDC_ADV2_TRACKBAR, IDC_ADV2_EDIT, IDC_ADV2_LABEL, IDC_ADV2_EXTRA})
                EXPECT_EQ(c.secondEnabled, IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE)
                    << "option " << c.clientOption << " control " << id;
            for (int id : {IDC_ADV3_LABEL, IDC_ADV3_COMBO})
                EXPECT_EQ(c.autoEnabled, IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE)
                    << "option " << c.clientOption << " protocol " << c.protocol << " control " << id;
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_ADV1_TRACKBAR)));
            Click(dialog, IDC_ADV_OK);
        });
        EXPECT_STREQ(L"30", extension->m_advancedValue2) << "a grey second number keeps its position";
    }
}

TEST_F(AdvancedSettingsTest, WithoutExtensionTheDialogDoesNotStart) {
    // The init parameter 0 reaches the procedure as a null extension. The window is still created,
    // but its edit stays empty, whereas an empty value would show as "()". No driver is needed, as
    // this call returns without a modal loop.
    HWND dialog = CreateDialogParamW(g_hResourceModule, MAKEINTRESOURCEW(IDD_ADVANCED_SETTINGS), nullptr,
                                     AdvancedSettingsProc, 0);
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(L"", ControlText(dialog, IDC_ADV1_EDIT));
    DestroyWindow(dialog);
}
