// CQRL_ScanDS, the WIA user-interface extension object: what the class factory
// hands to WIA, and what every scan dialog of one DeviceDialog call shares.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <sti.h>
#include <uxtheme.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DeviceBase.h"
#include "WiaInterfaces.h"

class CQRL_Scanner;
// Service objects of the outside modules, shared with the dialogs.
class CSNMPManager;
class UIManager;
class CQRL_DeviceBase;
class DeviceClientInterface;
class TelemetryUtil;
struct QRL_FP_CALLBACK;

// One page of the current page set: the image file and its thumbnail (owned).
struct ScannedImage {
    std::string imagePath;
    HBITMAP thumbnail = nullptr;
};

// Entry points of the visual-styles library, looked up by name in this order.
struct ThemeFunctions {
    HTHEME(WINAPI* openThemeData)(HWND, LPCWSTR) = nullptr;
    HRESULT(WINAPI* drawThemeBackground)(HTHEME, HDC, int, int, const RECT*, const RECT*) = nullptr;
    HRESULT(WINAPI* closeThemeData)(HTHEME) = nullptr;
    HRESULT(WINAPI* drawThemeText)(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*) = nullptr;
    HRESULT(WINAPI* getThemeBackgroundContentRect)(HTHEME, HDC, int, int, const RECT*, RECT*) = nullptr;
};

constexpr size_t kExtensionTextChars = MAX_PATH;

class CQRL_ScanDS : public IWiaUIExtension2 {
public:
    // Reference count 0; the factory adds the first reference.
    CQRL_ScanDS();

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP DeviceDialog(PDEVICEDIALOGDATA2 dialogData) override;
    STDMETHODIMP GetDeviceIcon(BSTR deviceId, HICON* icon, ULONG size) override;

    // WIA item tree (the transfer module does the work).
    HRESULT ReadSessionFolderProperty(DEVICEDIALOGDATA2* dialogData, wchar_t (&folder)[MAX_PATH]);
    HRESULT TransferFeederImage(DEVICEDIALOGDATA2* dialogData, const wchar_t* imagePath);
    HRESULT TransferItemToFile(DEVICEDIALOGDATA2* dialogData, IWiaItem2* item, const wchar_t* imagePath);

    // Still-image side channel and language/resource modules (their modules
    // do the work on this object's members).
    BOOL OpenStillImageDevice();
    HRESULT SetScanFolderOnDevice();
    void ReleaseStillImage();
    int LoadResourceModules();
    void LoadNoProtocolMessage();

    // Unused accessors, kept for the dialogs' shared state.
    CQRL_Scanner* GetScanner() const { return m_scanner; }
    uint8_t IsScanRunning() const { return m_scanRunning; }
    uint8_t IsSessionStopping() const { return m_sessionStopping.load(); }
    uint32_t GetAdvancedFlag() const { return m_advancedFlag; }
    void SetAdvancedFlag(uint32_t flag) { m_advancedFlag = flag; }
    void CopyAdvancedValue1(wchar_t (&buffer)[kExtensionTextChars]) const;
    void CopyAdvancedValue2(wchar_t (&buffer)[kExtensionTextChars]) const;
    void CopyAdvancedValue3(wchar_t (&buffer)[kExtensionTextChars]) const;

    // Reads one registry value; 1 only when the key opened and the value was read.
    static int ReadRegistryValue(HKEY root, const wchar_t* subkey, const wchar_t* valueName, BYTE* data,
                                 DWORD* dataSize);

    // Shared state of the scan dialogs, in this order. Members written by the
    // dialog thread and read by the session thread are atomic.
    std::wstring m_deviceFolder;
    std::atomic<uint32_t> m_reviewMode{1};
    uint32_t m_deviceKeyIndex = 0;
    uint32_t m_isLegacyWindows = 0;
    uint8_t m_freshScan = 0;
    uint8_t m_scanRunning = 0;
    uint8_t m_yvpScanSupport = 0;
    uint8_t m_ippScanSupport = 0;
    IStiDevice* m_pStiDevice = nullptr;
    IStillImage* m_pStillImage = nullptr;
    HIMAGELIST m_thumbnailList = nullptr;
    STI_DEVICE_INFORMATIONW* m_pStiDeviceInfo = nullptr;
    std::atomic<HWND> m_hMainDialog{nullptr};
    HWND m_hSettingsPanel = nullptr;
    HWND m_hDevicePanel = nullptr;
    CQRL_Scanner* m_scanner = nullptr;
    INT_PTR m_lastDialogResult = 0;
    volatile LONG m_refCount = 0;
    uint32_t m_noUserPreset = 1;
    uint32_t m_saveUiLessDefaults = 0;
    std::shared_ptr<CSNMPManager> m_snmpManager;
    std::shared_ptr<UIManager> m_uiManager;
    std::shared_ptr<CQRL_DeviceBase> m_deviceBase;
    std::shared_ptr<DeviceClientInterface> m_deviceClient;
    std::shared_ptr<QRL_FP_CALLBACK> m_notifyCallback;
    std::shared_ptr<TelemetryUtil> m_telemetry;
    uint32_t m_previewReopened = 0;
    int m_imageCount = 0;
    std::wstring m_noProtocolText;
    std::wstring m_noProtocolCaption;
    std::wstring m_pendingPresetName;
    std::map<int, ScannedImage> m_scannedImages;
    std::atomic<uint8_t> m_sessionStopping{0};
    uint32_t m_replaceConfirmed = 0;
    HMODULE m_hThemeLibrary = nullptr;
    HTHEME m_hTheme = nullptr;
    uint32_t m_presetMarkIndex = 0;
    uint32_t m_themeOpen = 0;
    uint32_t m_themeActive = 0;
    wchar_t m_currentPresetName[kExtensionTextChars] = {};
    wchar_t m_advancedValue1[kExtensionTextChars] = {};
    uint32_t m_advancedFlag = 0;
    wchar_t m_advancedValue2[kExtensionTextChars] = {};
    wchar_t m_advancedValue3[kExtensionTextChars] = {};
    ThemeFunctions m_themeFunctions;
    uint32_t m_presetComboFocusDrawn = 0;

    // Devices, addresses and protocol (Devices/).
    // Appends the installed devices (imaging-device class key) in registry
    // order; network devices only when their names resolved within one
    // bounded wait for all, and their address is usable and answers an echo.
    void GetDeviceInfo(std::vector<Device>& list);
    // Fills current from the WIA root item's description, address and name.
    void GetDeviceIP(DEVICEDIALOGDATA2* dialogData, Device& current);
    IPVersion GetIPVersion(const char* host);
    void MarkSelectedDevice(const Device& current, CQRL_DeviceBase* base);
    void PickCurrentDevice(const std::vector<Device>& list, Device& current);
    // True when the device answered one echo (any reply; its status is only logged).
    bool CheckDeviceActive(std::string address);
    void LookupDeviceIP(const char* host, std::string& address);
    void LookupDeviceIPv6(const char* host, std::string& address);
    // Chooses the device's URL scheme. True when it got "http://" or
    // "https://" (or is a USB device, which needs none); false for
    // "NoConnectivity" or when the service objects are missing.
    bool UpdateDeviceHTTPorHTTPSProtocol(Device& device);
    // The base URL into the device's address and, once, before the paths of
    // config. False (nothing changed) for a network device without a scheme.
    bool BuildDeviceBaseUrl(Device& device, DeviceBaseConfig& config);
    // The no-protocol message (language strings 136 and 21), OK only.
    void ShowNoConnectivityMessage(HWND owner);
    // Makes the device client for a copy of current that this object owns
    // for as long as the client lives.
    DeviceClientInterface* CreateDeviceClient(const Device& current);
    std::wstring GetPrinterMimicPath(std::wstring model);
    std::wstring GetModelFromHardwareId(std::wstring text);
    std::wstring GetSslSysObjectId(std::wstring model);
    void ApplyModelFlags(std::wstring model);
    // True when a catalogue row names the device's model: its model text, or
    // for a USB device its hardware id in upper case (as the panel asks).
    bool IsModelInCatalogue(const Device& device);
    // The device the device client was made for. The client holds it too: a
    // job's client may outlive this object (see JobKeeper.h).
    std::shared_ptr<Device> m_currentDevice;

    // Settings panel and presets (Settings/).
    uint32_t m_collectPass = 0;  // the SettingsCollectPass that CollectControlSettings runs

    // Preview dialog and page thumbnails (Preview/).
    // Set when an opening of the preview has tried to open the still-image
    // device; the thumbnail loader tries once per opening, not at every tick.
    uint8_t m_previewStillImageTried = 0;

    // Main scan dialog (MainDialog/).
    // Makes presetFile the selected preset and shows its values in the
    // settings panel's combos and its name in the preset combo.
    static void SelectPresetInPanel(HWND panel, const std::wstring& presetFile, CQRL_ScanDS* extension);
    // Shown over the dialog while m_scanRunning is set.
    HCURSOR m_hBusyCursor = nullptr;
    // Set once the dialog's start made the device client, the session and
    // the panels: Scan does nothing before.
    uint8_t m_startCompleted = 0;
    // What DeviceDialog reports for a dialog that ended in failure.
    HRESULT m_dialogFailure = S_OK;
    // Set (manual reset) once the open dialog is ending: the waits of its
    // start and of a job's submission end on it at once, leaving their
    // threads to end on their own.
    HANDLE m_dialogEndingEvent = nullptr;

private:
    // Only the final Release destroys the object.
    virtual ~CQRL_ScanDS();
};
