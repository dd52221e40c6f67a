// CQRL_ScanDS: COM identity and reference counting of the extension object,
// its DeviceDialog entry and its clean-up when WIA lets go of it.
#include "ScanExtension.h"

#include <strsafe.h>

#include "JobKeeper.h"
#include "ModuleLock.h"
#include "ResourceModules.h"
#include "ScanSession.h"
#include "StillImageDevice.h"
#include "WiaTransfer.h"

CQRL_ScanDS::CQRL_ScanDS()
    : m_scanner(new CQRL_Scanner()), m_dialogEndingEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

CQRL_ScanDS::~CQRL_ScanDS() {
    m_sessionStopping = 0;
    if (m_hThemeLibrary) FreeLibrary(m_hThemeLibrary);
    m_hThemeLibrary = nullptr;
    m_hTheme = nullptr;
    m_themeOpen = 0;
    m_themeActive = 0;
    m_themeFunctions = ThemeFunctions{};

    ReleaseStillImage();

    if (m_scanner) {
        m_scanner->CleanUp(m_deviceFolder);
        delete m_scanner;
        m_scanner = nullptr;
    }

    for (auto& page : m_scannedImages) {
        if (page.second.thumbnail) DeleteObject(page.second.thumbnail);
    }
    m_scannedImages.clear();
    if (m_dialogEndingEvent) CloseHandle(m_dialogEndingEvent);
    m_dialogEndingEvent = nullptr;
    m_noProtocolText.clear();
    m_noProtocolCaption.clear();
    m_pendingPresetName.clear();
    // The order in which the outside modules expect to be let go of.
    m_telemetry.reset();
    m_notifyCallback.reset();
    m_deviceClient.reset();
    m_deviceBase.reset();
    m_uiManager.reset();
    m_snmpManager.reset();
    // Jobs that have ended are let go now; a job still running keeps its
    // callback record and client until its last notification.
    ReleaseEndedJobs();
}

STDMETHODIMP CQRL_ScanDS::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_IWiaUIExtension2) return E_NOINTERFACE;
    *ppv = static_cast<IWiaUIExtension2*>(this);
    AddRef();
    return S_OK;
}

// The object holds one module lock from its first reference to its last. The
// lock goes with the increment that reached 1, so two threads adding the
// first references at once cannot both (or neither) take it.
STDMETHODIMP_(ULONG) CQRL_ScanDS::AddRef() {
    const LONG count = InterlockedIncrement(&m_refCount);
    if (count == 1) LockModule();
    return count;
}

STDMETHODIMP_(ULONG) CQRL_ScanDS::Release() {
    const LONG count = InterlockedDecrement(&m_refCount);
    if (count == 0) {
        delete this;
        UnlockModule();
    }
    return count;
}

STDMETHODIMP CQRL_ScanDS::GetDeviceIcon(BSTR, HICON*, ULONG) { return E_NOTIMPL; }

HRESULT CQRL_ScanDS::ReadSessionFolderProperty(DEVICEDIALOGDATA2* dialogData, wchar_t (&folder)[MAX_PATH]) {
    return ::ReadSessionFolderProperty(dialogData, folder);
}

HRESULT CQRL_ScanDS::TransferFeederImage(DEVICEDIALOGDATA2* dialogData, const wchar_t* imagePath) {
    return ::TransferFeederImage(dialogData, imagePath);
}

HRESULT CQRL_ScanDS::TransferItemToFile(DEVICEDIALOGDATA2* dialogData, IWiaItem2* item, const wchar_t* imagePath) {
    return ::TransferItemToFile(dialogData, item, imagePath);
}

BOOL CQRL_ScanDS::OpenStillImageDevice() {
    return ::OpenStillImageDevice({m_pStillImage, m_pStiDeviceInfo, m_pStiDevice});
}

HRESULT CQRL_ScanDS::SetScanFolderOnDevice() {
    return ::SetScanFolderOnDevice({m_pStillImage, m_pStiDeviceInfo, m_pStiDevice}, m_deviceFolder);
}

void CQRL_ScanDS::ReleaseStillImage() {
    ::ReleaseStillImage({m_pStillImage, m_pStiDeviceInfo, m_pStiDevice}, m_isLegacyWindows != 0);
}

int CQRL_ScanDS::LoadResourceModules() { return ::LoadResourceModules(); }

void CQRL_ScanDS::LoadNoProtocolMessage() { ::LoadNoProtocolMessage(m_noProtocolText, m_noProtocolCaption); }

void CQRL_ScanDS::CopyAdvancedValue1(wchar_t (&buffer)[kExtensionTextChars]) const {
    StringCchCopyW(buffer, kExtensionTextChars, m_advancedValue1);
}

void CQRL_ScanDS::CopyAdvancedValue2(wchar_t (&buffer)[kExtensionTextChars]) const {
    StringCchCopyW(buffer, kExtensionTextChars, m_advancedValue2);
}

void CQRL_ScanDS::CopyAdvancedValue3(wchar_t (&buffer)[kExtensionTextChars]) const {
    StringCchCopyW(buffer, kExtensionTextChars, m_advancedValue3);
}

int CQRL_ScanDS::ReadRegistryValue(HKEY root, const wchar_t* subkey, const wchar_t* valueName, BYTE* data,
                                   DWORD* dataSize) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    const LONG status = RegQueryValueExW(key, valueName, nullptr, nullptr, data, dataSize);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? 1 : 0;
}
