// The device panel from template 250 in a plain host window: the model name
// and device line of the current device, its picture when the file loads,
// and the bitmaps it owns let go with it. A screenshot is saved for a look.
#include <gtest/gtest.h>

#include <windows.h>

#include <mutex>
#include <vector>

#include "DevicePanel.h"
#include "DevicesTestSupport.h"
#include "ImportPatch.h"
#include "MessagePumpWait.h"
#include "ModelCatalogue.h"
#include "ResourceIds.h"
#include "ResourceModules.h"
#include "ScanDialogParams.h"
#include "ScratchFolder.h"
#include "Screenshot.h"

namespace {

// The first row whose product id has a letter, so that case matters.
ModelRecord RowWithLetterInProductId() {
    // Product ids are letters and digits, and lower-casing changes an id only if it has a letter,
    // which is what the lower-case hardware id test relies on.
    std::vector<ModelRecord> rows;
    BuildModelCatalogue(rows);
    for (const ModelRecord& row : rows) {
        if (row.USBProductId.find_first_of(L"ABCDEF") != std::wstring::npos) return row;
    }
    // With no such row the first one stands in, so the catalogue must not be empty here.
    return rows[0];
}

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
    return text;
}

// The buffer starts zeroed, so an empty or missing control reads as an empty string. At most
// MAX_PATH - 1 characters come back; a longer text is cut.
std::wstring Text(HWND panel, int id) {
    wchar_t text[MAX_PATH] = {};
    GetDlgItemTextW(panel, id, text, MAX_PATH);
    return text;
}

// Every handle this program's code deletes, in order, while one recorder lives.
class DeletedObjects {
public:
    // Routes this module's DeleteObject import to Record and starts with an empty list. The state
    // is static because the import slot takes a plain function pointer, which carries no object;
    // two recorders alive at once would therefore share one list and one original.
    DeletedObjects()
        : m_patch(GetModuleHandleW(nullptr), "gdi32.dll", "DeleteObject", reinterpret_cast<void*>(&Record)) {
        s_original = reinterpret_cast<BOOL(WINAPI*)(HGDIOBJ)>(m_patch.Original());
        std::lock_guard<std::mutex> guard(s_lock);
        s_deleted.clear();
    }
    bool ok() const { return m_patch.ok(); }
    // Compares handle values, not objects: if the system hands a freed value out again and that
    // object is deleted too, both deletions count.
    int Count(HGDIOBJ handle) const {
        std::lock_guard<std::mutex> guard(s_lock);
        int count = 0;
        for (HGDIOBJ deleted : s_deleted) count += deleted == handle ? 1 : 0;
        return count;
    }

private:
    static BOOL WINAPI Record(HGDIOBJ handle) {
        {
            // The lock covers just the list and is released before the real DeleteObject runs. The
            // handle is noted first, so a deletion that fails is counted as well.
            std::lock_guard<std::mutex> guard(s_lock);
            s_deleted.push_back(handle);
        }
        return s_original(handle);
    }
    ImportPatch m_patch;
    static std::mutex s_lock;
    static std::vector<HGDIOBJ> s_deleted;
    static BOOL(WINAPI* s_original)(HGDIOBJ);
};
std::mutex DeletedObjects::s_lock;
std::vector<HGDIOBJ> DeletedObjects::s_deleted;
BOOL(WINAPI* DeletedObjects::s_original)(HGDIOBJ) = nullptr;

// Returns the bitmap handle the picture control holds, or null if it has none. It is the control's
// own handle and not a copy, so callers must not delete it.
HBITMAP Picture(HWND panel) {
    return reinterpret_cast<HBITMAP>(SendDlgItemMessageW(panel, IDC_DEVICE_PICTURE, STM_GETIMAGE, IMAGE_BITMAP, 0));
}

// Runs the real dialog procedure on the real template, as a child of a plain host window. A test
// fills m_deviceList, and installs a picture if it wants one, before it calls Open, and then reads
// the controls back.
class DevicePanelTest : public ExtensionTest {
protected:
    static void SetUpTestSuite() {
        // The module handle is a global shared by the whole process, so one that is already loaded
        // is kept, and it stays loaded after the suite.
        if (!g_hResourceModule) g_hResourceModule = LoadLibraryW(L"qrlscn_QRL_RES.dll");
    }
    void SetUp() override {
        ExtensionTest::SetUp();
        ASSERT_NE(nullptr, g_hResourceModule) << "the resource module is missing";
        // Starts each test with a device list of its own, which the test then fills.
        extension->m_deviceBase = std::make_shared<CQRL_DeviceBase>();
        host = CreateWindowExW(0, L"STATIC", L" Kelvo device panel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300,
                               320, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, host);
        // Pictures are looked up in a PrinterMimic folder beside the management tool, so the
        // folder and the registry value must name the same scratch directory. The tool's
        // executable itself is not created, since just its path is used.
        CreateDirectoryW(scratch.File(L"PrinterMimic").c_str(), nullptr);
        tool = std::make_unique<ToolPath>(scratch.File(L"QrlFenbrook.exe"));
    }
    void TearDown() override {
        // The panel goes first, while its host, the tool path and the extension its params point
        // to still exist. It is null when the test has already closed it or Open failed.
        if (panel) DestroyWindow(panel);
        DestroyWindow(host);
        tool.reset();
        ExtensionTest::TearDown();
    }
    // Copies a fixture under the file name the catalogue gives the model, replacing one that is
    // there. A failed assertion here leaves just this helper; the calling test goes on.
    void InstallPicture(const std::wstring& name, const wchar_t* fixture = L"DevicePicture_128x128.png") {
        ASSERT_TRUE(CopyFileW((std::wstring(KELVO_DEVICES_TESTDATA) + L"\\" + fixture).c_str(),
                              scratch.File(L"PrinterMimic\\" + name).c_str(), FALSE));
    }
    void Open() {
        // The dialog receives a pointer to params, so it is a member and not a local: it has to
        // outlive this call for as long as the panel may use it.
        params = {nullptr, extension};
        panel = CreateDialogParamW(g_hResourceModule, MAKEINTRESOURCEW(IDD_DEVICE_PANEL), host, &DevicePanelProc,
                                   reinterpret_cast<LPARAM>(&params));
        ASSERT_NE(nullptr, panel);
        // The condition never holds, so messages are pumped until the time is up and the panel can
        // finish loading and painting.
        PumpUntil([] { return false; }, 100);
    }
    ScratchFolder scratch;
    std::unique_ptr<ToolPath> tool;
    HWND host = nullptr;
    HWND panel = nullptr;
    ScanDialogParams params{};
};

TEST_F(DevicePanelTest, UsbDeviceNamedFromALowerCaseHardwareId) {
    const ModelRecord row = RowWithLetterInProductId();
    InstallPicture(row.PrinterMimic);
    Device usb;
    usb.isUsb = 1;
    usb.name = L"Kelvo WIA USB scanner";
    // The catalogue holds product ids in upper case, so the name can be found only if the panel
    // raises the case first: an id such as usb\vid_4b56&pid_1a01&mi_00 matches nothing as it
    // stands.
    usb.usbHardwareId = Lower(L"USB\\VID_" + row.USBVendorId + L"&PID_" + row.USBProductId + L"&MI_00");
    extension->m_deviceBase->m_deviceList = {usb};
    Open();
    EXPECT_EQ(panel, extension->m_hDevicePanel);
    EXPECT_EQ(row.ModelName, Text(panel, IDC_DEVICE_MODEL_NAME));
    EXPECT_EQ(L"Kelvo WIA USB scanner", Text(panel, IDC_DEVICE_LINE));
    const HBITMAP shown = Picture(panel);
    ASSERT_NE(nullptr, shown);
    BITMAP info{};
    GetObjectW(shown, sizeof(info), &info);
    // The width is that of the 128x128 fixture which InstallPicture copies by default.
    EXPECT_EQ(128, info.bmWidth);

    const std::wstring shot = L"device_panel.png";
    EXPECT_TRUE(SaveWindowScreenshot(host, shot));
    printf("[ INFO     ] screenshot of the device panel: %ls\n", shot.c_str());

    // A handle deleted twice may by then name another object of the process.
    DeletedObjects deleted;
    // Recording starts after the panel has loaded, so the count below covers its closing and not
    // deletions made while the picture was being prepared.
    ASSERT_TRUE(deleted.ok());
    DestroyWindow(panel);
    // Cleared so that TearDown does not destroy the same window again.
    panel = nullptr;
    // GetObjectType gives 0 for a value that is no longer a GDI object. From here on, shown serves
    // as a number to compare and not as a bitmap.
    EXPECT_EQ(0u, GetObjectType(shown)) << "the panel's picture goes with it";
    EXPECT_EQ(1, deleted.Count(shown)) << "and is deleted exactly once";
}

// For a network device modelTail fills the name and modelHead the device line. No catalogue row
// matches this tail, so there is no file name to add to the picture folder.
TEST_F(DevicePanelTest, UnknownNetworkModelIsShownAsItIsWithoutAPicture) {
    Device device;
    device.modelHead = "Acme";
    device.modelTail = "Acme Scanmaster 9000";
    device.address = kDeviceA;
    extension->m_deviceBase->m_deviceList = {device};
    Open();
    EXPECT_EQ(L"Acme Scanmaster 9000", Text(panel, IDC_DEVICE_MODEL_NAME));
    EXPECT_EQ(L"Acme", Text(panel, IDC_DEVICE_LINE));
    EXPECT_EQ(nullptr, Picture(panel)) << "the picture path names the folder only";
}

TEST_F(DevicePanelTest, SelectedSecondDeviceIsNamed) {
    const ModelRecord row = RowWithLetterInProductId();
    Device first, second;
    first.modelHead = "First";
    first.modelTail = "Acme 1";
    second.modelHead = "Second";
    second.modelTail = NarrowLow8(row.ModelName);
    // The selection mark has to win over list order: without it the expected texts could not come
    // from the second entry.
    second.isSelected = 1;
    // No picture is installed, so the model is known and its path complete, but there is no file
    // to load.
    extension->m_deviceBase->m_deviceList = {first, second};
    Open();
    EXPECT_EQ(row.ModelName, Text(panel, IDC_DEVICE_MODEL_NAME));
    EXPECT_EQ(L"Second", Text(panel, IDC_DEVICE_LINE));
    EXPECT_EQ(nullptr, Picture(panel)) << "a missing picture file leaves the picture empty";
}

TEST_F(DevicePanelTest, UnreadablePictureOrNoDeviceLeavesThePictureEmpty) {
    const ModelRecord row = RowWithLetterInProductId();
    // The file exists under the right name but its content does not load, which is a different
    // path from a missing file. The texts must still appear.
    InstallPicture(row.PrinterMimic, L"NotAPicture.png");
    Device device;
    device.modelHead = "Kelvo";
    device.modelTail = NarrowLow8(row.ModelName);
    extension->m_deviceBase->m_deviceList = {device};
    Open();
    EXPECT_EQ(row.ModelName, Text(panel, IDC_DEVICE_MODEL_NAME));
    EXPECT_EQ(L"Kelvo", Text(panel, IDC_DEVICE_LINE));
    EXPECT_EQ(nullptr, Picture(panel));
    // Open overwrites the panel member, so the first window has to be closed here or TearDown
    // would no longer know its handle.
    DestroyWindow(panel);

    extension->m_deviceBase->m_deviceList.clear();
    Open();
    EXPECT_EQ(L"", Text(panel, IDC_DEVICE_MODEL_NAME));
    EXPECT_EQ(L"", Text(panel, IDC_DEVICE_LINE));
    EXPECT_EQ(nullptr, Picture(panel));
}

}  // namespace

namespace {

// Height the control's text needs, wrapped at the control's width in its font.
int NeededHeight(HWND control) {
    wchar_t text[MAX_PATH] = L"";
    GetWindowTextW(control, text, MAX_PATH);
    RECT client = {};
    GetClientRect(control, &client);
    RECT needed = {0, 0, client.right, 0};
    HDC dc = GetDC(control);
    HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    DrawTextW(dc, text, -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return needed.bottom;
}

}  // namespace

// A long maker part of the model, and a long model name, wrap to a second
// line that is wholly shown; neither line runs into the picture.
TEST_F(DevicePanelTest, LongNamesAreShownWholeOnTwoLines) {
    Device device;
    device.modelHead = "Kelvo Imaging Systems International Division";
    device.modelTail = "Kelvo Imaging Systems International 9000";
    device.address = kDeviceA;
    extension->m_deviceBase->m_deviceList = {device};
    Open();
    RECT picture = {};
    GetWindowRect(GetDlgItem(panel, IDC_DEVICE_PICTURE), &picture);
    for (int id : {IDC_DEVICE_MODEL_NAME, IDC_DEVICE_LINE}) {
        HWND control = GetDlgItem(panel, id);
        RECT client = {}, place = {}, overlap = {};
        GetClientRect(control, &client);
        GetWindowRect(control, &place);
        EXPECT_LE(NeededHeight(control), client.bottom) << "control " << id << " cuts its text";
        EXPECT_FALSE(IntersectRect(&overlap, &place, &picture)) << "control " << id << " runs into the picture";
    }
    EXPECT_TRUE(SaveWindowScreenshot(host, L"device_panel_long_names.png"));
}
