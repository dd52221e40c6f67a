// The fake still-image objects. GetDeviceList and GetDeviceInfo hand out
// LocalAlloc blocks, as the system does, so the caller's LocalFree is real.
#include "FakeStillImage.h"

#include <cstdio>
#include <cstring>

// The mingw-w64 declaration of IStillImageW leaves four methods virtual but
// not pure, so its vtable belongs to whoever defines them; the fake does.
STDMETHODIMP IStillImageW::GetDeviceValue(LPWSTR, LPWSTR, LPDWORD, LPBYTE, LPDWORD) { return E_NOTIMPL; }
// These bodies are reached only through a class that does not override them. FakeStillImage
// overrides all four with the same E_NOTIMPL, so a change to one of its answers belongs in the
// header, not here.
STDMETHODIMP IStillImageW::SetDeviceValue(LPWSTR, LPWSTR, DWORD, LPBYTE, DWORD) { return E_NOTIMPL; }
STDMETHODIMP IStillImageW::LaunchApplicationForDevice(LPWSTR, LPWSTR, LPSTINOTIFY) { return E_NOTIMPL; }
STDMETHODIMP IStillImageW::SetupDeviceParameters(PSTI_DEVICE_INFORMATIONW) { return E_NOTIMPL; }

namespace {

// Held without a reference: SetFakeStillImage neither adds nor releases one. The test must keep
// its own reference while the factory can be called, and set null before the object goes away.
FakeStillImage* g_fakeStillImage = nullptr;

// Both fakes answer for IUnknown alone; another IID gets E_NOINTERFACE and a null pointer. The
// plain conversion of self to void* fits because each fake has a single interface base.
// FakeWiaItem has several and must cast.
template <class Object>
HRESULT AnswerQuery(Object* self, REFIID riid, LPVOID* ppvObj) {
    if (!ppvObj) return E_POINTER;
    *ppvObj = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown)) return E_NOINTERFACE;
    *ppvObj = self;
    self->AddRef();
    return S_OK;
}

// One STI_DEVICE_INFORMATIONW with its description text behind it in one block.
void FillInfo(STI_DEVICE_INFORMATIONW& info, const FakeStiListedDevice& device, wchar_t* descriptionSpace) {
    info.dwSize = sizeof(info);
    info.DeviceType = StiDeviceTypeScanner;
    // Keeps at most STI_MAX_INTERNAL_NAME_LENGTH - 1 characters and ends them with a null. A
    // longer name would come back shortened and then no longer match in GetDeviceInfo, which
    // compares the full name.
    lstrcpynW(info.szDeviceInternalName, device.internalName.c_str(), STI_MAX_INTERNAL_NAME_LENGTH);
    // This copy has no bound, so the caller must have reserved DescriptionChars(device) wide
    // characters here.
    wcscpy(descriptionSpace, device.description.c_str());
    // The pointer leads into the caller's block, so the description is valid only until that block
    // is freed.
    info.pszDeviceDescription = descriptionSpace;
}

// Counts the terminator too: a description of 7 characters takes 8.
size_t DescriptionChars(const FakeStiListedDevice& device) { return device.description.size() + 1; }

}  // namespace

STDMETHODIMP FakeStiDevice::QueryInterface(REFIID riid, LPVOID* ppvObj) { return AnswerQuery(this, riid, ppvObj); }
STDMETHODIMP_(ULONG) FakeStiDevice::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_refCount)); }
STDMETHODIMP_(ULONG) FakeStiDevice::Release() {
    // The new count goes into a local because m_refCount no longer exists after the delete.
    const LONG count = InterlockedDecrement(&m_refCount);
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

// The call and its input are recorded before m_escapeResult is looked at, so a test can also check
// an escape that was made to fail. The function code is recorded but not examined: each code gets
// the same thumbnail answer.
STDMETHODIMP FakeStiDevice::Escape(STI_RAW_CONTROL_CODE EscapeFunction, LPVOID lpInData, DWORD cbInDataSize,
                                   LPVOID pOutData, DWORD dwOutDataSize, LPDWORD pdwActualData) {
    // The longest line, with eight hex digits and two ten-digit numbers, is 40 characters and a
    // terminator.
    char line[64];
    std::snprintf(line, sizeof(line), "Escape(0x%lx,%lu,%lu)", static_cast<unsigned long>(EscapeFunction),
                  static_cast<unsigned long>(cbInDataSize), static_cast<unsigned long>(dwOutDataSize));
    m_calls.push_back(line);
    const BYTE* in = static_cast<const BYTE*>(lpInData);
    // With a null input both ends are null and the vector becomes empty, whatever cbInDataSize
    // says.
    m_lastInput.assign(in, in ? in + cbInDataSize : in);
    if (FAILED(m_escapeResult)) return m_escapeResult;
    // An output buffer too small for a handle is left alone, as is *pdwActualData, and the call
    // still returns m_escapeResult.
    if (pOutData && dwOutDataSize >= sizeof(HBITMAP)) {
        std::memcpy(pOutData, &m_thumbnail, sizeof(HBITMAP));
        if (pdwActualData) *pdwActualData = sizeof(HBITMAP);
    }
    return m_escapeResult;
}

STDMETHODIMP FakeStiDevice::LockDevice(DWORD dwTimeOut) {
    m_calls.push_back("Lock(" + std::to_string(dwTimeOut) + ")");
    // A refused lock stays in the call list but does not change m_locked.
    if (FAILED(m_lockResult)) return m_lockResult;
    m_locked = true;
    return S_OK;
}

STDMETHODIMP FakeStiDevice::UnLockDevice() {
    m_calls.push_back("Unlock");
    m_locked = false;
    return S_OK;
}

FakeStillImage::~FakeStillImage() {
    // The object owns the reference behind m_device. A new device starts at 1, CreateDevice raises
    // it to 2, the caller's Release brings it back to 1, and this one ends it.
    if (m_device) m_device->Release();
}

STDMETHODIMP FakeStillImage::QueryInterface(REFIID riid, LPVOID* ppvObj) { return AnswerQuery(this, riid, ppvObj); }
STDMETHODIMP_(ULONG) FakeStillImage::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_refCount)); }
STDMETHODIMP_(ULONG) FakeStillImage::Release() {
    const LONG count = InterlockedDecrement(&m_refCount);
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

STDMETHODIMP FakeStillImage::GetDeviceList(DWORD, DWORD, DWORD* pdwItemsReturned, LPVOID* ppBuffer) {
    if (!pdwItemsReturned || !ppBuffer) return E_POINTER;
    *pdwItemsReturned = 0;
    *ppBuffer = nullptr;
    // Both outputs are already cleared here, so a caller sees no items and no block after a
    // failure.
    if (FAILED(m_listResult)) return m_listResult;
    size_t textChars = 0;
    for (const auto& device : m_devices) textChars += DescriptionChars(device);
    const size_t infoBytes = sizeof(STI_DEVICE_INFORMATIONW) * m_devices.size();
    // One block holds the array of structures first and the texts after it. Descriptions of 4 and
    // 6 characters need 5 + 7 = 12 wide characters, plus one spare. The spare keeps the size above
    // zero for an empty list, which succeeds with a count of 0 and a block to free.
    auto* block = static_cast<BYTE*>(LocalAlloc(LPTR, infoBytes + textChars * sizeof(wchar_t) + sizeof(wchar_t)));
    if (!block) return E_OUTOFMEMORY;
    auto* infos = reinterpret_cast<STI_DEVICE_INFORMATIONW*>(block);
    auto* text = reinterpret_cast<wchar_t*>(block + infoBytes);
    for (size_t i = 0; i < m_devices.size(); ++i) {
        FillInfo(infos[i], m_devices[i], text);
        // Steps past the text and its terminator, to where the next description begins.
        text += DescriptionChars(m_devices[i]);
    }
    *pdwItemsReturned = static_cast<DWORD>(m_devices.size());
    *ppBuffer = block;
    return S_OK;
}

STDMETHODIMP FakeStillImage::GetDeviceInfo(LPWSTR pwszDeviceName, LPVOID* ppBuffer) {
    if (!ppBuffer) return E_POINTER;
    *ppBuffer = nullptr;
    // A null name is recorded and looked up as an empty one.
    const std::wstring name = pwszDeviceName ? pwszDeviceName : L"";
    m_infoRequests.push_back(name);
    for (const auto& device : m_devices) {
        // The comparison is exact, including case, and the first match wins.
        if (device.internalName != name) continue;
        auto* block = static_cast<BYTE*>(
            LocalAlloc(LPTR, sizeof(STI_DEVICE_INFORMATIONW) + DescriptionChars(device) * sizeof(wchar_t)));
        if (!block) return E_OUTOFMEMORY;
        auto* info = reinterpret_cast<STI_DEVICE_INFORMATIONW*>(block);
        FillInfo(*info, device, reinterpret_cast<wchar_t*>(block + sizeof(STI_DEVICE_INFORMATIONW)));
        *ppBuffer = block;
        return S_OK;
    }
    return STIERR_INVALID_DEVICE_NAME;
}

STDMETHODIMP FakeStillImage::CreateDevice(LPWSTR pwszDeviceName, DWORD dwMode, PSTIDEVICE* pDevice, LPUNKNOWN) {
    if (!pDevice) return E_POINTER;
    *pDevice = nullptr;
    // Name and mode are kept even when no device is set and the call fails. The name is not
    // compared with m_devices: m_device is handed out for each name.
    m_createdName = pwszDeviceName ? pwszDeviceName : L"";
    m_createdMode = dwMode;
    if (!m_device) return STIERR_INVALID_DEVICE_NAME;
    m_device->AddRef();
    *pDevice = m_device;
    return S_OK;
}

STDMETHODIMP FakeStillImage::GetSTILaunchInformation(LPWSTR pwszDeviceName, DWORD* pdwEventCode, LPWSTR pwszEventName) {
    if (!m_launchedByEvent) return STIERR_GENERIC;
    // The name is cut to MAX_PATH - 1 characters, and the caller's buffer must have room for it.
    // Each of the three outputs may be null and is then skipped.
    if (pwszDeviceName) lstrcpynW(pwszDeviceName, m_launchDeviceName.c_str(), MAX_PATH);
    if (pdwEventCode) *pdwEventCode = 0;
    if (pwszEventName) pwszEventName[0] = L'\0';
    return S_OK;
}

void SetFakeStillImage(FakeStillImage* instance) { g_fakeStillImage = instance; }

HRESULT FakeStillImageFactory(HINSTANCE, DWORD, IStillImageW** stillImage, IUnknown*) {
    if (!stillImage) return E_POINTER;
    *stillImage = nullptr;
    if (!g_fakeStillImage) return STIERR_NOT_INITIALIZED;
    // This reference belongs to the caller, who must release it; the test's own stays untouched.
    g_fakeStillImage->AddRef();
    *stillImage = g_fakeStillImage;
    return S_OK;
}
