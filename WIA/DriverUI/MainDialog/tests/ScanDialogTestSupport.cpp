// The WIA caller and the user of the main dialog's tests.
#include "ScanDialogTestSupport.h"

#include <commctrl.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include "ExtensionClassId.h"
#include "LanguageText.h"
#include "PreviewDialogIds.h"
#include "ResourceModules.h"
#include "SNMPManager.h"
#include "ScanDialogIds.h"
#include "Screenshot.h"
#include "SystemQueries.h"
#include "SettingsDialogIds.h"
#include "TestFiles.h"
#include "TestImages.h"
#include "WiaTransfer.h"

namespace {

// Plays both sides of a dialog test. WiaCaller installs devices and the COM class, builds a root
// item with one feeder, and calls DeviceDialog, which holds the test thread until the dialog
// closes. User therefore runs its actions on a second thread, started before that call. It shares
// no state with the caller: it finds the windows by title and control id, polls until they reach
// the wanted state, and drives them with window messages. The free functions at the end filter the
// recorded device client calls and build the scripts that stand for a scan.
constexpr wchar_t kDialogTitle[] = L" Kelvo WIA";
constexpr UINT kPageWidth = 248;
// The leading space of the title counts, because the windows are found by an exact comparison.
constexpr UINT kPageHeight = 351;
// The WIA root item's description of a network scanner.
constexpr wchar_t kNetworkDescription[] = L"Kelvo Updated Traditional WIA";
constexpr PROPID kWiaDeviceDescriptionId = 4;
constexpr PROPID kDeviceAddressId = 38920;
// The text control of a message box.
constexpr int kMessageBoxTextId = 0xFFFF;
// A sent message the dialog thread must answer within this long.
constexpr UINT kAnswerMs = 2000;
constexpr DWORD kPollMs = 20;
// What a reused structure may still count.
constexpr LONG kStaleFileCount = 7;

// Path of name beside the running test program. The + 1 keeps the backslash, so "C:\t\a.exe" gives
// "C:\t\" plus name.
std::wstring BuiltModule(const wchar_t* name) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\') + 1) + name;
}

// Carries the search terms into the EnumWindows callback and the window found back out; found
// stays null when nothing matches.
struct FindContext {
    int controlId;
    bool mustBeVisible;
    HWND found;
};

// Returning TRUE continues the enumeration and FALSE ends it at the first match. The main dialog
// and the preview are both looked up under the same title, so the control id is what tells them
// apart.
BOOL CALLBACK FindDialogWithControl(HWND window, LPARAM param) {
    auto* context = reinterpret_cast<FindContext*>(param);
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    if (wcscmp(title, kDialogTitle) != 0 || !GetDlgItem(window, context->controlId)) return TRUE;
    if (context->mustBeVisible && !IsWindowVisible(window)) return TRUE;
    context->found = window;
    return FALSE;
}

HWND FindDialog(int controlId, bool mustBeVisible) {
    FindContext context{controlId, mustBeVisible, nullptr};
    EnumWindows(FindDialogWithControl, reinterpret_cast<LPARAM>(&context));
    return context.found;
}

BOOL CALLBACK FindPanel(HWND child, LPARAM param) {
    auto* found = reinterpret_cast<HWND*>(param);
    // The panel has no id to search by here, so it is recognised as the child window that owns
    // both combos.
    if (GetDlgItem(child, IDC_TRANSFER_COMBO) && GetDlgItem(child, IDC_PRESET_COMBO)) {
        *found = child;
        return FALSE;
    }
    return TRUE;
}

HWND SettingsPanel(HWND dialog) {
    HWND panel = nullptr;
    EnumChildWindows(dialog, FindPanel, reinterpret_cast<LPARAM>(&panel));
    return panel;
}

// Chooses item index of a panel combo as a user does: the selection, then
// the notification the panel acts on.
void Choose(HWND dialog, int comboId, int index, UINT notification) {
    HWND panel = SettingsPanel(dialog);
    ASSERT_NE(nullptr, panel);
    HWND combo = GetDlgItem(panel, comboId);
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // CB_SETCURSEL does not notify the parent, so without this message the panel would not learn
    // of the new selection. Both messages are sent, so the panel has handled the choice when
    // Choose returns.
    SendMessageW(panel, WM_COMMAND, MAKEWPARAM(comboId, notification), reinterpret_cast<LPARAM>(combo));
}

}  // namespace

// Even without a device the root item still names the loopback address, so the dialog is asked for
// a device that is not installed.
WiaCaller::WiaCaller(bool withDevice)
    : WiaCaller(withDevice ? std::vector<ImagingEntry>{NetworkEntry(kTestDeviceAddress, kTestDeviceModel)}
                           : std::vector<ImagingEntry>{},
                kTestDeviceAddress) {}

// The registry entries, the class registration and the item tree are set up before the extension
// is created. A failed step leaves m_extension null, which ok() reports; tests check that before
// they call RunDialog.
WiaCaller::WiaCaller(const std::vector<ImagingEntry>& devices, const std::wstring& rootAddress) {
    m_devices = std::make_unique<ImagingClassKeys>(devices);
    m_registration =
        std::make_unique<ComClassRegistration>(kQrlWiaDriverUiClsidText, BuiltModule(L"qrlscn_wia2driverui.dll"));
    m_root = new FakeWiaItem(GUID_NULL);
    m_feeder = new FakeWiaItem(WIA_CATEGORY_FEEDER);
    m_root->AddChild(m_feeder);
    m_root->SetText(kWiaDeviceDescriptionId, kNetworkDescription);
    m_root->SetText(kDeviceAddressId, rootAddress);
    m_root->SetText(QRL_IPS_SCAN_FOLDER, m_deviceFolder.Path());
    const std::wstring makerFolder = GetCommonAppDataFolder() + L"\\Kelvo";
    CreateDirectoryW(makerFolder.c_str(), nullptr);
    const std::wstring defaultTicket = makerFolder + L"\\QRLDefault.xml";
    // An existing default ticket is left alone. m_seededDefault is set only when this object wrote
    // the file, so the destructor does not delete one that was there before.
    if (!FileExists(defaultTicket) &&
        WriteWholeFile(defaultTicket, ReadWholeFile(L"" KELVO_MAINDIALOG_TESTDATA L"\\Office.xml")))
        m_seededDefault = defaultTicket;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // This return comes after CoInitializeEx, so that the CoUninitialize in the destructor has its
    // counterpart on this path too.
    if (!m_devices->ok() || !m_registration->ok()) return;
    CoCreateInstance(CLSID_QrlWiaDriverUi, nullptr, CLSCTX_INPROC_SERVER, IID_IWiaUIExtension2,
                     reinterpret_cast<void**>(&m_extension));
}

// The COM references go first, while COM is still initialised. The members are destroyed after
// this body, so the class registration and the device keys outlast the last use of the extension.
WiaCaller::~WiaCaller() {
    FreeResults();
    if (m_extension) m_extension->Release();
    m_feeder->Release();
    m_root->Release();
    if (!m_seededDefault.empty()) DeleteFileW(m_seededDefault.c_str());
    CoFreeUnusedLibraries();
    CoUninitialize();
}

// Frees what the last call left and resets the structure, so that the next call, or the
// destructor, finds nothing to free twice. The count alone proves nothing: it may still be 7 with
// no array, and the pointer test then skips the loop. pIWiaItemRoot is not released here because
// the destructor releases m_root.
void WiaCaller::FreeResults() {
    for (LONG i = 0; m_data.pbstrFilePaths && i < m_data.lNumFiles; ++i) SysFreeString(m_data.pbstrFilePaths[i]);
    CoTaskMemFree(m_data.pbstrFilePaths);
    if (m_data.pWiaItem) m_data.pWiaItem->Release();
    SysFreeString(m_data.bstrFolderName);
    SysFreeString(m_data.bstrFilename);
    m_data = DEVICEDIALOGDATA2{};
}

HRESULT WiaCaller::RunDialog(const wchar_t* fileName) {
    FreeResults();
    m_data.cbSize = sizeof(m_data);
    m_data.pIWiaItemRoot = m_root;
    m_data.bstrFolderName = SysAllocString(m_folderName.empty() ? m_callerFolder.Path().c_str() : m_folderName.c_str());
    m_data.bstrFilename = fileName ? SysAllocString(fileName) : nullptr;
    m_data.lNumFiles = kStaleFileCount;
    return m_extension->DeviceDialog(&m_data);
}

std::vector<std::wstring> WiaCaller::ReportedFiles() const {
    std::vector<std::wstring> files;
    for (LONG i = 0; m_data.pbstrFilePaths && i < m_data.lNumFiles; ++i) files.push_back(m_data.pbstrFilePaths[i]);
    return files;
}

// The path comes back even if the image could not be written; the EXPECT marks the test as failed
// but does not stop it. The result can go straight into JobScript as a page.
std::string WiaCaller::Page(const std::wstring& name, BYTE shade) {
    const std::wstring path = m_deviceFolder.File(name);
    EXPECT_TRUE(WriteTestImage(path, GUID_ContainerFormatJpeg, kPageWidth, kPageHeight, {shade, 90, 200}));
    return Narrow(path);
}

std::string WiaCaller::PageBytes(const std::string& page) const {
    return ReadWholeFile(std::wstring(page.begin(), page.end()));
}

// The thread may start before the constructor returns. That does no harm, because the methods the
// actions call read no member. The lambda holds its own copy of actions.
User::User(std::function<void(User&)> actions) : m_thread([this, actions] { actions(*this); }) {}

// Joining makes it sound to read, after the User's scope, variables that the actions wrote by
// reference.
User::~User() { m_thread.join(); }

bool User::WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    // The condition is tested before the deadline, so it runs at least once even with a timeout of
    // 0.
    while (!condition()) {
        if (GetTickCount64() >= deadline) return false;
        Sleep(kPollMs);
    }
    return true;
}

HWND User::ReadyDialog(DWORD timeoutMs) {
    HWND dialog = nullptr;
    WaitUntil(
        [&] {
            dialog = FindDialog(IDC_SCAN_BUTTON, true);
            // The dialog itself must be enabled too, since a modal window on top disables its
            // owner while the Scan button keeps its own state.
            return dialog && IsWindowEnabled(GetDlgItem(dialog, IDC_SCAN_BUTTON)) && IsWindowEnabled(dialog);
        },
        timeoutMs);
    return dialog && IsWindowEnabled(GetDlgItem(dialog, IDC_SCAN_BUTTON)) ? dialog : nullptr;
}

HWND User::VisibleDialog() {
    HWND dialog = nullptr;
    WaitUntil([&] {
        dialog = FindWindowW(L"#32770", kDialogTitle);
        return dialog && IsWindowVisible(dialog);
    });
    return dialog && IsWindowVisible(dialog) ? dialog : nullptr;
}

// Fills seenAt before the 300 ms pause, so the pause does not distort timing checks. OK is posted,
// so the box may still be closing on return.
SeenBox User::LookAtBoxAndPressOk(const std::wstring& caption, const wchar_t* screenshot) {
    SeenBox box;
    HWND window = nullptr;
    if (!WaitUntil([&] {
            window = FindWindowW(L"#32770", caption.c_str());
            return window && IsWindowVisible(window);
        }))
        return box;
    box.seen = true;
    box.seenAt = GetTickCount64();
    wchar_t text[1024] = {};
    GetDlgItemTextW(window, kMessageBoxTextId, text, 1024);
    box.text = text;
    Sleep(300);  // painted before it is looked at
    if (screenshot) Screenshot(screenshot);
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return box;
}

HWND User::PreviewWithPages(int pages, DWORD timeoutMs) {
    HWND preview = nullptr;
    const bool found = WaitUntil(
        [&] {
            preview = FindDialog(IDC_PAGE_LIST, true);
            return preview && SendDlgItemMessageW(preview, IDC_PAGE_LIST, LVM_GETITEMCOUNT, 0, 0) == pages &&
                   IsWindowEnabled(GetDlgItem(preview, IDC_ACCEPT_PAGES));
        },
        timeoutMs);
    // After a timeout preview may hold a window with the wrong page count, so found decides.
    return found ? preview : nullptr;
}

HWND User::PreviewShowingPages(int pages, DWORD timeoutMs) {
    HWND preview = nullptr;
    const bool found = WaitUntil(
        [&] {
            preview = FindDialog(IDC_PAGE_LIST, true);
            return preview && PageCount(preview) == pages;
        },
        timeoutMs);
    return found ? preview : nullptr;
}

// Returns without waiting for the job. The mode is chosen by sent messages, so it is in force
// before the posted click is handled. With review true the mode is left as the dialog has it.
HWND User::StartScan(bool review) {
    HWND dialog = ReadyDialog();
    if (!dialog) return nullptr;
    if (!review) ChooseDirectMode(dialog);
    Click(dialog, IDC_SCAN_BUTTON);
    return dialog;
}

HWND User::ScanAndHoldPages(int pages) {
    HWND dialog = ReadyDialog();
    if (!dialog) return nullptr;
    Click(dialog, IDC_SCAN_BUTTON);
    HWND preview = PreviewWithPages(pages);
    // Scan more is awaited separately, since PreviewWithPages only checks the Accept button.
    if (!preview || !WaitUntil([&] { return IsWindowEnabled(GetDlgItem(preview, IDC_SCAN_MORE)) != FALSE; }))
        return nullptr;
    Click(preview, IDC_SCAN_MORE);
    return ReadyDialog();
}

void User::ChooseDirectMode(HWND dialog) { Choose(dialog, IDC_TRANSFER_COMBO, 1, CBN_SELCHANGE); }

// Indexes count from 0, so five entries must precede the first user preset in the combo.
void User::ChooseUserPreset(HWND dialog) { Choose(dialog, IDC_PRESET_COMBO, 5, CBN_SELENDOK); }

void User::ChooseResolution(HWND dialog, int index) { Choose(dialog, IDC_RESOLUTION_COMBO, index, CBN_SELENDOK); }

std::wstring User::ResolutionText(HWND dialog) {
    HWND combo = GetDlgItem(SettingsPanel(dialog), IDC_RESOLUTION_COMBO);
    const LRESULT selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (selected == CB_ERR) return L"";
    wchar_t text[MAX_PATH] = {};
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text));
    return text;
}

// Posting returns at once; a sent click would block this thread for as long as the handler keeps a
// modal window open.
void User::Click(HWND dialog, int id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

bool User::Answers(HWND window) {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerMs, &result) != 0;
}

void User::SelectPage(HWND preview, int index) {
    HWND list = GetDlgItem(preview, IDC_PAGE_LIST);
    LVITEMW item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = 0;
    // Index -1 addresses all items. Clearing them first matters because setting one item would
    // leave other selected pages selected.
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

int User::PageCount(HWND preview) {
    return static_cast<int>(SendDlgItemMessageW(preview, IDC_PAGE_LIST, LVM_GETITEMCOUNT, 0, 0));
}

void User::Screenshot(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = L"";
    GetCurrentDirectoryW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"\\" + name;
    // A failed screenshot is only printed; it does not fail the test.
    printf("screenshot %ls: %s\n", path.c_str(), SaveScreenshot(path) ? "saved" : "FAILED");
}

std::vector<std::string> DeviceClientCalls(const char* prefix) {
    std::vector<std::string> calls;
    for (const std::string& call : DeviceClientInterface::RecordedCalls()) {
        // The match must be at position 0, so "Scan " does not pick up "SetScanConfig ".
        if (call.rfind(prefix, 0) == 0) calls.push_back(call);
    }
    return calls;
}

// Two pages give four notifications: transfer ready, two images in the order of pages, then end.
// With no pages only the first and the last remain.
ScanScript JobScript(const std::vector<std::string>& pages, NotificationType end) {
    ScanScript script;
    script.notifications.push_back({QRL_NOTIFY_XFERREADY, "", 50});
    for (const std::string& page : pages) script.notifications.push_back({QRL_NOTIFY_IMAGEREADY, page, 100});
    script.notifications.push_back({end, "", 100});
    return script;
}

ScanScript FailingScanScript() {
    ScanScript script;
    // Only the result is set; no notification is queued.
    script.result = 1;
    return script;
}

std::wstring Text(UINT id) { return LoadLanguageString(id); }

void MainDialogTest::SetUpTestSuite() {
    if (!g_hLanguageModule) g_hLanguageModule = LoadLibraryW(L"qrlscn_QRL_ENU.dll");
}

void MainDialogTest::SetUp() {
    DeviceClientInterface::ClearRecordedCalls();
    DeviceClientInterface::SetScanScript(ScanScript{});
}

void MainDialogTest::TearDown() {
    CSNMPManager::SetSslResponder(nullptr);
    DeviceClientInterface::SetScanScript(ScanScript{});
    DeviceClientInterface::SetSchemePorts(0, 0);
}
