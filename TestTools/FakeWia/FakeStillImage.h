// Still-image instance and device for tests: a device list to choose from,
// and a device that records every lock, escape and unlock in order.
#pragma once

#include <windows.h>
#include <sti.h>

#include <string>
#include <vector>

class FakeStiDevice : public IStiDevice {
public:
    FakeStiDevice() = default;

    // What the test reads back: "Lock(4000)", "Escape(0x1002,260,0)", "Unlock".
    std::vector<std::string> m_calls;
    std::vector<BYTE> m_lastInput;  // the input block of the last escape
    // A failure code here makes LockDevice return it without setting m_locked. A success code
    // other than S_OK is not passed on: the lock then returns S_OK.
    HRESULT m_lockResult = S_OK;
    // Returned as it stands, success codes included. On a failure code the output buffer is not
    // written.
    HRESULT m_escapeResult = S_OK;
    // Only the handle value is copied out; the fake never deletes the bitmap, and repeated escapes
    // give the same handle.
    HBITMAP m_thumbnail = nullptr;  // answer of the thumbnail escape
    // Tells whether the last successful lock was followed by an unlock. It is a flag, not a count:
    // two locks and one unlock leave it false.
    bool m_locked = false;
    // A plain read for checking leaks: a test that holds the only remaining reference sees 1.
    LONG RefCount() const { return m_refCount; }

    STDMETHODIMP QueryInterface(REFIID riid, LPVOID* ppvObj) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP Initialize(HINSTANCE, LPCWSTR, DWORD, DWORD) override { return S_OK; }
    STDMETHODIMP GetCapabilities(PSTI_DEV_CAPS) override { return E_NOTIMPL; }
    STDMETHODIMP GetStatus(PSTI_DEVICE_STATUS) override { return E_NOTIMPL; }
    STDMETHODIMP DeviceReset() override { return E_NOTIMPL; }
    STDMETHODIMP Diagnostic(LPSTI_DIAG) override { return E_NOTIMPL; }
    STDMETHODIMP Escape(STI_RAW_CONTROL_CODE EscapeFunction, LPVOID lpInData, DWORD cbInDataSize, LPVOID pOutData,
                        DWORD dwOutDataSize, LPDWORD pdwActualData) override;
    STDMETHODIMP GetLastError(LPDWORD) override { return E_NOTIMPL; }
    STDMETHODIMP LockDevice(DWORD dwTimeOut) override;
    STDMETHODIMP UnLockDevice() override;
    STDMETHODIMP RawReadData(LPVOID, LPDWORD, LPOVERLAPPED) override { return E_NOTIMPL; }
    STDMETHODIMP RawWriteData(LPVOID, DWORD, LPOVERLAPPED) override { return E_NOTIMPL; }
    STDMETHODIMP RawReadCommand(LPVOID, LPDWORD, LPOVERLAPPED) override { return E_NOTIMPL; }
    STDMETHODIMP RawWriteCommand(LPVOID, DWORD, LPOVERLAPPED) override { return E_NOTIMPL; }
    STDMETHODIMP Subscribe(LPSTISUBSCRIBE) override { return E_NOTIMPL; }
    STDMETHODIMP GetLastNotificationData(LPSTINOTIFY) override { return E_NOTIMPL; }
    STDMETHODIMP UnSubscribe() override { return E_NOTIMPL; }
    STDMETHODIMP GetLastErrorInfo(STI_ERROR_INFO*) override { return E_NOTIMPL; }

private:
    // Private, so that the object can live only on the heap and end only through Release; a local
    // variable or an outside delete does not compile.
    virtual ~FakeStiDevice() = default;
    // The creator holds this first reference without calling AddRef.
    LONG m_refCount = 1;
};

// One entry of the device list. GetDeviceList and GetDeviceInfo both build their structure from
// it, so the two give the same data for a device.
struct FakeStiListedDevice {
    // The key that GetDeviceInfo searches by; with duplicates only the first entry is found.
    std::wstring internalName;
    std::wstring description;
};

class FakeStillImage : public IStillImageW {
public:
    FakeStillImage() = default;

    // Set up by the test.
    bool m_launchedByEvent = false;  // GetSTILaunchInformation succeeds
    std::wstring m_launchDeviceName;
    std::vector<FakeStiListedDevice> m_devices;
    HRESULT m_listResult = S_OK;
    FakeStiDevice* m_device = nullptr;  // what CreateDevice hands out (with a reference)
    // Read back.
    std::vector<std::wstring> m_infoRequests;  // names given to GetDeviceInfo
    std::wstring m_createdName;
    DWORD m_createdMode = 0;
    LONG RefCount() const { return m_refCount; }

    STDMETHODIMP QueryInterface(REFIID riid, LPVOID* ppvObj) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP Initialize(HINSTANCE, DWORD) override { return S_OK; }
    STDMETHODIMP GetDeviceList(DWORD dwType, DWORD dwFlags, DWORD* pdwItemsReturned, LPVOID* ppBuffer) override;
    STDMETHODIMP GetDeviceInfo(LPWSTR pwszDeviceName, LPVOID* ppBuffer) override;
    STDMETHODIMP CreateDevice(LPWSTR pwszDeviceName, DWORD dwMode, PSTIDEVICE* pDevice, LPUNKNOWN punkOuter) override;
    STDMETHODIMP GetDeviceValue(LPWSTR, LPWSTR, LPDWORD, LPBYTE, LPDWORD) override { return E_NOTIMPL; }
    STDMETHODIMP SetDeviceValue(LPWSTR, LPWSTR, DWORD, LPBYTE, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetSTILaunchInformation(LPWSTR pwszDeviceName, DWORD* pdwEventCode, LPWSTR pwszEventName) override;
    STDMETHODIMP RegisterLaunchApplication(LPWSTR, LPWSTR) override { return E_NOTIMPL; }
    STDMETHODIMP UnregisterLaunchApplication(LPWSTR) override { return E_NOTIMPL; }
    STDMETHODIMP EnableHwNotifications(LPCWSTR, WINBOOL) override { return E_NOTIMPL; }
    STDMETHODIMP GetHwNotificationState(LPCWSTR, WINBOOL*) override { return E_NOTIMPL; }
    STDMETHODIMP RefreshDeviceBus(LPCWSTR) override { return E_NOTIMPL; }
    STDMETHODIMP LaunchApplicationForDevice(LPWSTR, LPWSTR, LPSTINOTIFY) override { return E_NOTIMPL; }
    STDMETHODIMP SetupDeviceParameters(PSTI_DEVICE_INFORMATIONW) override { return E_NOTIMPL; }
    STDMETHODIMP WriteToErrorLog(DWORD, LPCWSTR) override { return E_NOTIMPL; }

private:
    // Releases m_device, so a test that wants to read the device's records afterwards needs a
    // reference of its own on it.
    virtual ~FakeStillImage();
    LONG m_refCount = 1;
};

// The instance the fake factory hands out, with a reference; null makes the
// factory fail as a machine without still-image support would.
void SetFakeStillImage(FakeStillImage* instance);
// The instance handle, version and outer object are ignored, so no version is refused. A null
// stillImage gives E_POINTER.
HRESULT FakeStillImageFactory(HINSTANCE instance, DWORD version, IStillImageW** stillImage, IUnknown* outer);
