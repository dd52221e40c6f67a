// The settings panel's start: the current device and its data, the device
// working folder and its settings files, the preset manager, the combos, the
// defaults, the theme of the preset combo and the tooltip.
#include "SettingsPanelStart.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>

#include "CapabilityLists.h"
#include "DeviceBase.h"
#include "DeviceDefaults.h"
#include "DeviceText.h"
#include "DialogUtilities.h"
#include "LanguageText.h"
#include "Pictures.h"
#include "PresetCombo.h"
#include "PresetFiles.h"
#include "PresetValues.h"
#include "ResourceModules.h"
#include "ScanDialogParams.h"
#include "ScanExtension.h"
#include "SettingsDialogIds.h"
#include "SharedKeyConstants.h"
#include "SNMPManager.h"
#include "SystemQueries.h"
#include "ThemedCombo.h"
#include "UIManager.h"
#include "WiaTransfer.h"

namespace {

// Labels and their language strings, in the panel's order.
const std::pair<int, UINT> kLabels[] = {{IDC_PRESET_LABEL, 104},     {IDC_PAPER_LABEL, 92},  {IDC_SIDES_LABEL, 105},
                                        {IDC_RESOLUTION_LABEL, 108}, {IDC_COLOR_LABEL, 110}, {IDC_ADVANCED_LABEL, 94},
                                        {IDC_TRANSFER_LABEL, 123}};
// Pictures at start, in this order.
const std::pair<int, int> kStartPictures[] = {{IDC_TRANSFER_PICTURE, IDB_TRANSFER_REVIEW},
                                              {IDC_PAPER_PICTURE, IDB_PAPER_AUTO},
                                              {IDC_SIDES_PICTURE, IDB_SIDES_ONE},
                                              {IDC_RESOLUTION_PICTURE, IDB_RES_200},
                                              {IDC_COLOR_PICTURE, IDB_COLOR_AUTO},
                                              {IDC_EXTRA_PICTURE1, IDB_EXTRA1},
                                              {IDC_EXTRA_PICTURE2, IDB_EXTRA2}};
constexpr UINT kStrAdvancedButtonFirst = 94;
constexpr UINT kStrAdvancedButtonSecond = 107;
constexpr UINT kStrAboutTip = 103;
const char* const kTransferModes[] = {"Scan_Preview/Multiples", "Transfer_directly"};
const wchar_t kThemeClass[] = L"COMBOBOX";
const wchar_t kDesktopWindowManager[] = L"dwmapi.dll";

// Appends the keys the panel adds to the device data object's lists once.
void AppendKeys(std::vector<std::string>& list, uint32_t& count, const char* const* keys, size_t keyCount) {
    for (size_t i = 0; i < keyCount; ++i) {
        // A key already in the list is skipped, so starting the panel again over the same device
        // data adds nothing. New keys go to the end: a list holding only Transfer_directly becomes
        // Transfer_directly, Scan_Preview/Multiples, with a count of 2.
        if (std::find(list.begin(), list.end(), keys[i]) == list.end()) list.push_back(keys[i]);
    }
    // The count is kept beside the list and has to match its size, so it is written even when no
    // key was added.
    count = static_cast<uint32_t>(list.size());
}

// The device of the WIA root item, marked in the device list; the list's
// pick wins when it has one.
Device PrepareDevice(CQRL_ScanDS* extension, DEVICEDIALOGDATA2* dialogData) {
    Device device;
    extension->GetDeviceIP(dialogData, device);
    // Without a device data object there is no list to pick from, so the caller gets just what
    // GetDeviceIP filled in.
    if (!extension->m_deviceBase) return device;
    extension->MarkSelectedDevice(device, extension->m_deviceBase.get());
    extension->PickCurrentDevice(extension->m_deviceBase->m_deviceList, device);
    // The model tail is read only now, because the pick above may have put another device in place
    // of the one GetDeviceIP found.
    extension->ApplyModelFlags(WidenBytes(device.modelTail));
    extension->m_deviceBase->InitializeDevBasedata(extension->m_snmpManager.get(), &device);
    if (extension->m_snmpManager) {
        extension->m_snmpManager->DetermineActiveScanProtocol(AnsiToWide(device.address).c_str(), device.scanProtocol,
                                                              extension->m_yvpScanSupport != 0,
                                                              extension->m_ippScanSupport != 0, device.ipVersion);
    }
    extension->m_deviceBase->InitializeResourceData(g_hLanguageModule);
    return device;
}

// The text without its mnemonic marks ("&&" stays one "&").
std::wstring WithoutMnemonic(const std::wstring& text) {
    std::wstring plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size()) ++i;
        plain += text[i];
    }
    return plain;
}

void SetTexts(CQRL_ScanDS* extension, HWND panel) {
    for (const auto& picture : kStartPictures) SetPicture(extension, panel, picture.first, picture.second);
    for (const auto& label : kLabels) SetDlgItemTextW(panel, label.first, LoadLanguageString(label.second).c_str());
    // The label above the button carries the letter that reaches the button;
    // the same letter on the button too would make the key ambiguous.
    const std::wstring button = WithoutMnemonic(LoadLanguageString(kStrAdvancedButtonFirst)) + L"\r\n\r\n" +
                                WithoutMnemonic(LoadLanguageString(kStrAdvancedButtonSecond));
    SetDlgItemTextW(panel, IDC_ADVANCED_BUTTON, button.c_str());
}

// The working folder, its settings files and the preset manager.
std::vector<std::wstring> PreparePresets(CQRL_ScanDS* extension, HWND panel, DEVICEDIALOGDATA2* dialogData) {
    std::vector<std::wstring> names;
    // Without this folder no settings files are prepared and the names stay empty, but the manager
    // below is still created, so later steps find one.
    const std::wstring appData = GetCommonAppDataFolder();
    if (!appData.empty()) {
        wchar_t folder[MAX_PATH] = L"";
        if (dialogData && SUCCEEDED(ReadSessionFolderProperty(dialogData, folder))) extension->m_deviceFolder = folder;
        PreparedSettingsFiles prepared = PrepareSettingsFiles(appData + kFolderMaker, extension->m_deviceFolder);
        if (prepared.uiSettingsCreated) {
            // The flag is raised before ApplyDeviceDefaults runs. The combos are not filled at
            // this point; StartSettingsPanel applies the defaults again after filling them.
            extension->m_saveUiLessDefaults = 1;
            ApplyDeviceDefaults(extension, panel);
        }
        names = std::move(prepared.fileNames);
    }
    // Each start gets a fresh manager, so presets held from an earlier start do not linger in it.
    extension->m_uiManager = std::make_shared<UIManager>();
    // The load must come before FillPresetCombo, which offers only those names the manager holds a
    // record for.
    extension->m_uiManager->LoadPresets(names, extension->m_deviceFolder);
    RefreshPresetDisplayTexts(extension, extension->m_uiManager.get());
    return names;
}

void StartTheming(CQRL_ScanDS* extension, HWND panel) {
    // Cleared first, so the test below sees what LoadThemeFunctions found and not a value left
    // from an earlier start.
    extension->m_themeActive = 0;
    LoadThemeFunctions(extension);
    if (extension->m_themeActive && extension->m_themeFunctions.openThemeData)
        extension->m_hTheme = extension->m_themeFunctions.openThemeData(panel, kThemeClass);
    // The library is loaded only to learn whether it is present: nothing is called in it, and the
    // reference is given back at the end.
    HMODULE dwm = LoadLibraryW(kDesktopWindowManager);
    // Subclass id 0 belongs to the themed look; WatchPresetComboKeys uses id 1, so both procedures
    // can sit on the same combo. The extension pointer travels as reference data and must stay
    // valid while the subclass is installed.
    if (dwm && extension->m_hTheme)
        SetWindowSubclass(GetDlgItem(panel, IDC_PRESET_COMBO), PresetComboSubclassProc, 0,
                          reinterpret_cast<DWORD_PTR>(extension));
    if (dwm) FreeLibrary(dwm);
}

}  // namespace

void StartSettingsPanel(CQRL_ScanDS* extension, HWND panel, DEVICEDIALOGDATA2* dialogData) {
    extension->m_hSettingsPanel = panel;
    Device device = PrepareDevice(extension, dialogData);
    LoadResourceModules();
    SetTexts(extension, panel);
    const std::vector<std::wstring> names = PreparePresets(extension, panel, dialogData);

    if (CQRL_DeviceBase* data = extension->m_deviceBase.get()) {
        // Added before FillPresetCombo, which asks this same device data object for the display
        // texts of the action keys.
        AppendKeys(data->m_presetActionList, data->m_presetActionCount, kPresetActionKeys,
                   std::size(kPresetActionKeys));
        AppendKeys(data->m_transferModeList, data->m_transferModeCount, kTransferModes, std::size(kTransferModes));
    }
    // Builds the fixed items first and the user presets after them, then selects the defaults;
    // with no names only the fixed items appear.
    FillPresetCombo(extension, panel, names);
    WatchPresetComboKeys(panel);
    FillCapabilityCombos(extension, panel, device);
    SendDlgItemMessageW(panel, IDC_TRANSFER_COMBO, CB_SETCURSEL, 0, 0);
    extension->m_isLegacyWindows = IsLegacyWindows() ? 1 : 0;
    // Runs after the combos have their items, since a default can only be selected in a list that
    // holds it.
    ApplyDeviceDefaults(extension, panel);
    StartTheming(extension, panel);
    AddToolTip(extension, IDC_ABOUT_TIP, panel, LoadLanguageString(kStrAboutTip).c_str());
}
