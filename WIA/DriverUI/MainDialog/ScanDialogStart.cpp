// The main scan dialog's start: the window shown busy, the service objects,
// the current device and its protocol, the device client with its addresses,
// the run event, the session and the two panels. Scan becomes usable only
// when all of it worked.
#include <windows.h>
#include <strsafe.h>

#include <algorithm>
#include <memory>

#include "AddressLookup.h"
#include "DeviceBase.h"
#include "DeviceClientInterface.h"
#include "DevicePanel.h"
#include "DeviceText.h"
#include "DialogUtilities.h"
#include "LanguageText.h"
#include "MainDialogSteps.h"
#include "MessageWait.h"
#include "PictureButtons.h"
#include "PreviewDialog.h"
#include "ResourceIds.h"
#include "ResourceModules.h"
#include "ScanDialogIds.h"
#include "ScanExtension.h"
#include "ScanSession.h"
#include "SettingsPanel.h"
#include "SharedKeyConstants.h"
#include "SNMPManager.h"
#include "SystemQueries.h"
#include "TelemetryUtil.h"

namespace {

// The scan service's endpoint path below the device's base URL.
constexpr wchar_t kScanServicePath[] = L"/webservices/ScanService/2";

// Longest text of the unsupported-model message.
constexpr size_t kMessageTextChars = MAX_PATH;

// Where the two panels sit in the dialog, in dialog units.
constexpr RECT kSettingsPanelPlace = {8, 26, 0, 0};
constexpr RECT kDevicePanelPlace = {274, 26, 0, 0};

void MakeServiceObjects(CQRL_ScanDS* extension) {
    extension->m_deviceBase = std::make_shared<CQRL_DeviceBase>();
    extension->m_snmpManager = std::make_shared<CSNMPManager>();
    extension->m_notifyCallback = std::make_shared<QRL_FP_CALLBACK>(QRL_FP_CALLBACK{nullptr, nullptr});
    extension->m_telemetry = std::make_shared<TelemetryUtil>();
}

// The maker's folder under the common application data; kept as it was when
// the system cannot name that folder.
void SetSettingsFolder(CQRL_ScanDS* extension) {
    const std::wstring common = GetCommonAppDataFolder();
    if (common.empty() || common.size() >= MAX_PATH) return;
    CreateDirectoryW(common.c_str(), nullptr);
    extension->m_deviceBase->m_config.settingsFolder = common + kFolderMaker;
}

// The current device; listed tells whether it is an entry of the device
// list (installed and reached) rather than the WIA root item's own record.
Device CurrentDevice(CQRL_ScanDS* extension, DEVICEDIALOGDATA2* dialogData, bool& listed) {
    Device device;
    extension->GetDeviceIP(dialogData, device);
    extension->MarkSelectedDevice(device, extension->m_deviceBase.get());
    const std::vector<Device>& list = extension->m_deviceBase->m_deviceList;
    listed = list.size() == 1 ||
             std::any_of(list.begin(), list.end(), [](const Device& entry) { return entry.isSelected != 0; });
    extension->PickCurrentDevice(list, device);
    return device;
}

// The device client with the device's base URL, service endpoint and
// settings folder. False, with nothing handed to the client, when the device
// has no base URL: the scheme came out "NoConnectivity".
bool PrepareDeviceClient(CQRL_ScanDS* extension, const Device& picked) {
    DeviceClientInterface* client = extension->CreateDeviceClient(picked);
    client->InitExceptionStrings(g_hLanguageModule);
    Device& device = *extension->m_currentDevice;
    // Its verdict is the scheme, which the base URL is built from.
    extension->UpdateDeviceHTTPorHTTPSProtocol(device);
    DeviceBaseConfig config = extension->m_deviceBase->m_config;
    if (!extension->BuildDeviceBaseUrl(device, config)) return false;
    if (device.isUsb)
        client->SetScanConfig(NarrowLow8(device.name), NarrowLow8(device.usbHardwareId), config.settingsFolder);
    else
        client->SetScanConfig(device.address, config.scanServicePath, config.settingsFolder);
    return true;
}

// No device data for the current device: a listed device of a model the
// catalogue lacks was reached, but cannot be scanned from; otherwise no
// scanner was found.
void ReportNoDeviceData(CQRL_ScanDS* extension, HWND dialog, const Device& device, bool listed) {
    if (listed && !extension->IsModelInCatalogue(device)) {
        const std::wstring model = device.isUsb ? device.usbHardwareId : WidenBytes(device.modelTail);
        wchar_t text[kMessageTextChars] = {};
        StringCchPrintfW(text, kMessageTextChars, LoadLanguageString(kStrModelNotSupportedFormat).c_str(),
                         model.c_str());
        MessageBoxW(dialog, text, LoadLanguageString(kStrMessageCaption).c_str(), MB_ICONERROR);
        return;
    }
    MessageBoxW(dialog, LoadLanguageString(kStrNoDeviceText).c_str(), LoadLanguageString(kStrNoDeviceCaption).c_str(),
                MB_ICONERROR);
}

void TrackRunEvent(CQRL_ScanDS* extension) {
    const wchar_t* context = IsCurrentUserAdmin() == TRUE ? L"Admin" : L"User";
    extension->m_telemetry->TrackRunEvent({{L"RunContext", context}, {L"UserType", context}});
}

void SetButtonIcon(CQRL_ScanDS* extension, HWND dialog, int id, UINT pictureId) {
    HICON icon = nullptr;
    if (LoadPngResource(extension, icon, pictureId))
        SendDlgItemMessageW(dialog, id, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    // A direct-mode job holds the dialog's controls disabled.
    KeepPictureWhileDisabled(GetDlgItem(dialog, id));
}

void SetUpControls(CQRL_ScanDS* extension, HWND dialog) {
    extension->LoadResourceModules();
    SetWindowTextW(dialog, kScanDialogTitle);
    extension->m_saveUiLessDefaults = 0;
    if (HICON big = LoadIconW(g_hResourceModule, MAKEINTRESOURCEW(IDI_SCANNER)))
        SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SetDlgItemTextW(dialog, IDC_SHOW_PAGES_BUTTON, LoadLanguageString(kStrShowPagesLabel).c_str());
    SetDlgItemTextW(dialog, IDC_SCAN_BUTTON, LoadLanguageString(kStrScanLabel).c_str());
    ShowWindow(GetDlgItem(dialog, IDC_SHOW_PAGES_BUTTON), SW_HIDE);
    SetButtonIcon(extension, dialog, IDC_ABOUT_BUTTON, IDB_ABOUT_BUTTON);
    SetButtonIcon(extension, dialog, IDC_LOGO_BUTTON, IDB_LOGO_BUTTON);
    CenterOnScreen(extension, dialog);
}

HWND CreatePanel(HWND dialog, UINT templateId, DLGPROC procedure, ScanDialogParams* params, RECT place) {
    HWND panel = CreateDialogParamW(g_hResourceModule, MAKEINTRESOURCEW(templateId), dialog, procedure,
                                    reinterpret_cast<LPARAM>(params));
    if (!panel) return nullptr;
    MapDialogRect(dialog, &place);
    SetWindowPos(panel, nullptr, place.left, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return panel;
}

// The start's first part: what Scan needs of the dialog and the device.
void ResetDialogState(CQRL_ScanDS* extension, HWND dialog) {
    ResetScanDialogEnding();
    g_scanMoreRequested = 0;
    extension->m_freshScan = 1;
    extension->m_hMainDialog = dialog;
    // Left set by an earlier dialog's job, it would mislead this one.
    extension->m_scanRunning = 0;
    extension->m_startCompleted = 0;
    extension->m_dialogFailure = S_OK;
    if (!extension->m_hBusyCursor) extension->m_hBusyCursor = LoadCursorW(nullptr, IDC_WAIT);
    EnableWindow(GetDlgItem(dialog, IDC_SCAN_BUTTON), FALSE);
}

}  // namespace

BOOL RunDialogStart(HWND dialog, ScanDialogParams* params) {
    g_scanDialogParams = params;
    g_scanExtension = params ? params->extension : nullptr;
    CQRL_ScanDS* extension = g_scanExtension;
    if (!extension) return FALSE;
    ResetDialogState(extension, dialog);
    // The window is up, busy, before the devices are asked: their lookups,
    // echoes and probes may take seconds, and it answers all the while. The
    // user may close it meanwhile; the start then goes no further.
    SetUpControls(extension, dialog);
    ShowWindow(dialog, SW_SHOW);
    UpdateWindow(dialog);
    BusyCursor busy;
    MakeServiceObjects(extension);
    extension->GetDeviceInfo(extension->m_deviceBase->m_deviceList);
    extension->m_deviceBase->m_config.scanServicePath = WideToAnsi(kScanServicePath);
    SetSettingsFolder(extension);

    bool listed = false;
    Device device = CurrentDevice(extension, params->dialogData, listed);
    if (IsScanDialogEnding()) return TRUE;
    // Without a protocol the dialog stays open, without panels or session:
    // the user can only close it.
    // The WIA item's own record, when its address text names no usable
    // address (no installed device matched it): it cannot be reached, no
    // other device is taken in its place, and the text goes to no module.
    if (!device.isUsb && CanonicalNumericAddress(device.address).empty()) {
        extension->ShowNoConnectivityMessage(dialog);
        return FALSE;
    }
    if (!DetectScanProtocol(extension, device)) return FALSE;
    extension->m_deviceBase->InitializeResourceData(g_hLanguageModule);
    bool reached = true;
    if (extension->m_deviceBase->InitializeDevBasedata(extension->m_snmpManager.get(), &device) == 1)
        reached = PrepareDeviceClient(extension, device);
    if (IsScanDialogEnding()) return TRUE;
    // Likewise without connectivity: the user hears it, and Scan stays unusable.
    if (!reached) {
        extension->ShowNoConnectivityMessage(dialog);
        return FALSE;
    }
    TrackRunEvent(extension);
    extension->m_scanner->InitializeScanner(OnSessionNotification, params);

    if (!extension->m_deviceBase->m_deviceAvailable) {
        ReportNoDeviceData(extension, dialog, device, listed);
        extension->m_scanner->StopScanner();
        extension->m_dialogFailure = kWiaNoDeviceAvailable;
        EndScanDialog(dialog, kScanDialogFailed);
        return TRUE;
    }
    extension->m_hSettingsPanel =
        CreatePanel(dialog, IDD_SETTINGS_PANEL, SettingsPanelProc, params, kSettingsPanelPlace);
    extension->m_hDevicePanel = CreatePanel(dialog, IDD_DEVICE_PANEL, DevicePanelProc, params, kDevicePanelPlace);
    extension->m_startCompleted = 1;
    EnableScanButton(extension, dialog);
    return TRUE;
}

bool DetectScanProtocol(CQRL_ScanDS* extension, Device& device) {
    extension->ApplyModelFlags(WidenBytes(device.modelTail));
    extension->m_snmpManager->DetermineActiveScanProtocol(AnsiToWide(device.address).c_str(), device.scanProtocol,
                                                          extension->m_yvpScanSupport != 0,
                                                          extension->m_ippScanSupport != 0, device.ipVersion);
    if (device.scanProtocol != SCAN_INTERFACE_NONE) return true;
    extension->LoadNoProtocolMessage();
    MessageBoxW(nullptr, extension->m_noProtocolText.c_str(), extension->m_noProtocolCaption.c_str(), MB_OK);
    return false;
}
