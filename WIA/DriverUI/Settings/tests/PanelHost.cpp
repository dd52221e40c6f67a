// The settings panel's test host and the driver of its modal dialogs.
#include "PanelHost.h"

#include <commctrl.h>

#include "DeviceBase.h"
#include "ComboItems.h"
#include "ScanExtension.h"
#include "SettingsDialogIds.h"
#include "SettingsPanel.h"
#include "SNMPManager.h"
#include "ResourceIds.h"
#include "ResourceModules.h"
#include "SharedKeyConstants.h"
#include "SystemQueries.h"
#include "TestFiles.h"
#include "WiaTransfer.h"

// Country counts its calls here. Neither Open nor Close sets the count back, so a test has to
// compare with a value it took or set itself.
int PanelHost::s_countryQueries = 0;

namespace {

// How long a driver waits for its dialog before giving up.
constexpr DWORD kDialogWaitMs = 10000;
constexpr DWORD kPollMs = 10;

// The query functions take no arguments, so Prepare leaves their answers in these globals. They
// are shared by the whole process: the host prepared last decides them.
std::wstring g_country;
std::wstring g_appData;

std::wstring Country() {
    ++PanelHost::s_countryQueries;
    return g_country;
}
std::wstring AppData() { return g_appData; }

std::wstring TestData() {
    // The empty wide literal joins the macro's narrow one and makes the whole path wide.
    std::wstring path = L"" KELVO_SETTINGS_TESTDATA;
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return path;
}

const GUID kRootCategory = {0xf193526f, 0x59b8, 0x4a26, {0x98, 0x88, 0xe1, 0x6e, 0x4f, 0x97, 0xce, 0x10}};

}  // namespace

Device OfficeDevice() {
    Device device;
    device.name = L"Kelvo Updated Traditional WIA";
    device.modelTail = "Kelvo Aurivo 7120";
    device.address = "127.0.0.1";
    return device;
}

Device AutoPaperDevice() {
    Device device = OfficeDevice();
    device.modelTail = "Kelvo Corvana B405";
    return device;
}

Device SpecialModelDevice() {
    Device device = OfficeDevice();
    device.isUsb = 1;
    device.usbHardwareId = L"USB\\VID_2F1A&PID_0A01";  // the catalogue's product id 0A01
    device.modelTail = "Kelvo T870 Multifunction Printer";
    return device;
}

bool PanelHost::LoadModules() {
    // The static is set once per process, so a failed load is not tried again; the two resource
    // modules are tried again as long as one is missing.
    static HMODULE self = LoadLibraryW(kExtensionModuleName);
    if (!g_hLanguageModule || !g_hResourceModule) LoadResourceModules();
    InitCommonControls();
    return self && g_hLanguageModule && g_hResourceModule;
}

PanelHost::PanelHost() {
    CreateDirectoryW((appData.Path() + kFolderMaker).c_str(), nullptr);
    // FALSE lets the copy overwrite a ticket that is already there.
    CopyFileW((TestData() + L"\\QRLDefault.xml").c_str(), (appData.Path() + kFolderMaker + L"\\QRLDefault.xml").c_str(),
              FALSE);
    m_root = new FakeWiaItem(kRootCategory);
    m_root->SetText(QRL_IPS_SCAN_FOLDER, device.Path());
    m_dialogData.cbSize = sizeof(m_dialogData);
    m_dialogData.pIWiaItemRoot = m_root;
}

PanelHost::~PanelHost() {
    // Close goes first because the panel was given the address of m_params, which leads to the
    // dialog data and the root item. The default queries are put back next, and the root item is
    // released last.
    Close();
    SetSystemQueries(SystemQueryTable{});
    m_root->Release();
}

void PanelHost::Open(const Device& current, const std::wstring& country) {
    Prepare(current, country);
    CreatePanel();
}

void PanelHost::Prepare(const Device& current, const std::wstring& country) {
    Close();
    g_country = country;
    // appDataKnown is read here, so a test must change it before Prepare or Open. An empty path
    // stands for an unknown folder.
    g_appData = appDataKnown ? appData.Path() : std::wstring();
    SystemQueryTable table;
    table.localeCountry = &Country;
    table.commonAppDataFolder = &AppData;
    // The queries are installed before the extension object is made, so questions asked while it
    // is being built already get the test's answers.
    SetSystemQueries(table);

    extension = new CQRL_ScanDS();
    // This reference is the one that Close releases.
    extension->AddRef();
    extension->m_deviceBase = std::make_shared<CQRL_DeviceBase>();
    extension->m_deviceBase->m_deviceList = {current};
    extension->m_snmpManager = std::make_shared<CSNMPManager>();
    host = CreateWindowExW(0, L"STATIC", L"Settings panel host", WS_POPUP | WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN,
                           40, 40, 440, 420, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    extension->m_hMainDialog = host;
    m_params = ScanDialogParams{&m_dialogData, extension};
}

void PanelHost::CreatePanel() {
    // Prepare must have run, as the host window and the parameters come from it. Between the two
    // calls a test can still change the extension object.
    panel = CreateDialogParamW(g_hResourceModule, MAKEINTRESOURCEW(IDD_SETTINGS_PANEL), host, SettingsPanelProc,
                               reinterpret_cast<LPARAM>(&m_params));
}

void PanelHost::Close() {
    // The windows go while the extension object is still held, since their procedures may use it
    // as they are destroyed. The pointers are then cleared, so a second Close does nothing.
    if (panel) DestroyWindow(panel);
    if (host) DestroyWindow(host);
    panel = host = nullptr;
    if (extension) extension->Release();
    extension = nullptr;
}

void PanelHost::Choose(int controlId, int index) {
    HWND combo = GetDlgItem(panel, controlId);
    // CB_SETCURSEL tells the parent nothing, so the notice a user's choice would cause is sent by
    // hand.
    SendMessageW(combo, CB_SETCURSEL, index, 0);
    const WORD code = controlId == IDC_TRANSFER_COMBO ? CBN_SELCHANGE : CBN_SELENDOK;
    SendMessageW(panel, WM_COMMAND, MAKEWPARAM(controlId, code), reinterpret_cast<LPARAM>(combo));
}

bool PanelHost::ChooseText(int controlId, const std::wstring& text) {
    const std::vector<std::wstring> items = Items(controlId);
    // The first item with the text wins; without a match nothing is chosen and nothing is sent.
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] == text) {
            Choose(controlId, static_cast<int>(i));
            return true;
        }
    }
    return false;
}

std::wstring PanelHost::Selected(int controlId) const {
    std::wstring text;
    GetSelectedComboText(panel, controlId, text);
    return text;
}

std::vector<std::wstring> PanelHost::Items(int controlId) const {
    std::vector<std::wstring> items;
    // A count of CB_ERR is -1, so the loop does not run and the list stays empty.
    const LRESULT count = SendDlgItemMessageW(panel, controlId, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        std::wstring text;
        GetComboItemText(nullptr, panel, controlId, i, text);
        items.push_back(text);
    }
    return items;
}

DialogDriver::DialogDriver(std::wstring title, std::function<void(HWND)> fn)
    : m_title(std::move(title)), m_fn(std::move(fn)) {
    // The thread is started in the body, when all the members have their first values, because Run
    // reads them at once.
    m_thread = CreateThread(nullptr, 0, &DialogDriver::Run, this, 0, nullptr);
}

DialogDriver::~DialogDriver() {
    // The flag ends the search for a dialog, but steps already begun are waited for without limit:
    // they often refer to the test's local variables.
    m_stop = true;
    WaitForSingleObject(m_thread, INFINITE);
    CloseHandle(m_thread);
}

bool DialogDriver::Ran() {
    WaitForSingleObject(m_thread, kDialogWaitMs);
    return m_ran;
}

DWORD WINAPI DialogDriver::Run(LPVOID self) {
    DialogDriver* driver = static_cast<DialogDriver*>(self);
    for (DWORD waited = 0; waited < kDialogWaitMs && !driver->m_stop; waited += kPollMs) {
        // #32770 is the system's class for dialogs and message boxes. Waiting until the window is
        // visible lets WM_INITDIALOG finish before the steps begin.
        HWND dialog = FindWindowW(L"#32770", driver->m_title.c_str());
        if (dialog && IsWindowVisible(dialog)) {
            driver->m_fn(dialog);
            // Set after the steps, so that true means they have ended and not just begun.
            driver->m_ran = true;
            return 0;
        }
        Sleep(kPollMs);
    }
    return 1;
}

void TypeText(HWND dialog, int editId, const std::wstring& text) {
    HWND edit = GetDlgItem(dialog, editId);
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // WM_SETTEXT clears the edit's modified flag; setting it again makes the text count as typed.
    SendMessageW(edit, EM_SETMODIFY, TRUE, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(editId, EN_CHANGE), reinterpret_cast<LPARAM>(edit));
}

void PressKey(HWND panel, HWND window, UINT virtualKey) {
    PostMessageW(window, WM_KEYDOWN, virtualKey, 1);
    // The value is a repeat count of 1 with the two top bits set: the key was down before and is
    // now going up.
    PostMessageW(window, WM_KEYUP, virtualKey, 0xC0000001);
    MSG message;
    // The loop runs until the queue is empty. If the key opens a modal dialog, the call that
    // handles the key does not return before that dialog has ended.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (IsDialogMessageW(panel, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void Click(HWND dialog, int buttonId) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, buttonId)));
}

std::wstring ControlText(HWND dialog, int id) {
    // Text of MAX_PATH characters or more is cut to fit.
    wchar_t text[MAX_PATH] = {};
    GetDlgItemTextW(dialog, id, text, MAX_PATH);
    return text;
}
