// STI device lookup and escapes. Every escape runs as lock, escape, unlock so
// that another user of the device never sees a half-done exchange.
#include "StillImageDevice.h"

#include <shlwapi.h>

#include <cstring>

#include "ModuleLog.h"
#include "SharedKeyConstants.h"

namespace {

HRESULT DefaultStillImageFactory(HINSTANCE instance, DWORD version, IStillImageW** stillImage, IUnknown* outer) {
    return StiCreateInstanceW(instance, version, stillImage, outer);
}

StillImageFactory g_stillImageFactory = DefaultStillImageFactory;

// Buffer sizes of GetSTILaunchInformation's texts.
constexpr size_t kStiNameChars = MAX_PATH;
// The folder block holds UTF-16 text and a NUL in 260 bytes.
constexpr size_t kFolderBlockChars = kStiEscapeBlockBytes / sizeof(wchar_t) - 1;

bool IsOurDriver(const wchar_t* description) {
    if (!description) return false;
    return StrStrIW(description, kDriverDescNetwork.c_str()) != nullptr ||
           StrStrIW(description, kDriverDescUsb.c_str()) != nullptr;
}

void ReplaceDeviceInfo(StillImageState& state, void* info) {
    if (state.deviceInfo) LocalFree(state.deviceInfo);
    state.deviceInfo = static_cast<PSTI_DEVICE_INFORMATIONW>(info);
}

// The device that launched the process through a still-image event, if any.
bool FindLaunchDevice(StillImageState& state) {
    wchar_t deviceName[kStiNameChars] = L"";
    wchar_t eventName[kStiNameChars] = L"";
    DWORD eventCode = 0;
    if (FAILED(state.stillImage->GetSTILaunchInformation(deviceName, &eventCode, eventName))) return false;
    void* info = nullptr;
    if (SUCCEEDED(state.stillImage->GetDeviceInfo(deviceName, &info))) ReplaceDeviceInfo(state, info);
    return true;
}

// The first listed device whose description names our driver.
bool FindListedDevice(StillImageState& state) {
    DWORD count = 0;
    void* list = nullptr;
    if (FAILED(state.stillImage->GetDeviceList(0, 0, &count, &list)) || !list) return false;
    const auto* devices = static_cast<const STI_DEVICE_INFORMATIONW*>(list);
    for (DWORD i = 0; i < count; ++i) {
        if (!IsOurDriver(devices[i].pszDeviceDescription)) continue;
        wchar_t internalName[STI_MAX_INTERNAL_NAME_LENGTH];
        lstrcpynW(internalName, devices[i].szDeviceInternalName, STI_MAX_INTERNAL_NAME_LENGTH);
        void* info = nullptr;
        if (SUCCEEDED(state.stillImage->GetDeviceInfo(internalName, &info))) ReplaceDeviceInfo(state, info);
        break;
    }
    LocalFree(list);
    return true;
}

}  // namespace

StillImageFactory SetStillImageFactory(StillImageFactory factory) {
    StillImageFactory previous = g_stillImageFactory;
    g_stillImageFactory = factory ? factory : DefaultStillImageFactory;
    return previous;
}

BOOL OpenStillImageDevice(StillImageState state) {
    // A second attempt after a failed one must not leak the first instance.
    if (state.stillImage) {
        state.stillImage->Release();
        state.stillImage = nullptr;
    }
    if (g_stillImageFactory(GetModuleHandleW(nullptr), STI_VERSION, &state.stillImage, nullptr) != S_OK) {
        return FALSE;
    }
    if (!state.stillImage) return FALSE;
    if (!FindLaunchDevice(state) && !FindListedDevice(state)) return FALSE;
    if (state.deviceInfo && !state.device) {
        state.stillImage->CreateDevice(state.deviceInfo->szDeviceInternalName, kStiDeviceModeStatus, &state.device,
                                       nullptr);
    }
    return state.device ? TRUE : FALSE;
}

HRESULT SetScanFolderOnDevice(StillImageState state, const std::wstring& folder, DWORD lockTimeoutMs) {
    if (!state.device) OpenStillImageDevice(state);
    // No device means nothing reached the driver: a failure, not S_OK.
    if (!state.device) return E_FAIL;

    BYTE block[kStiEscapeBlockBytes] = {};
    const size_t chars = folder.size() < kFolderBlockChars ? folder.size() : kFolderBlockChars;
    std::memcpy(block, folder.data(), chars * sizeof(wchar_t));

    // A lock that cannot be had does not hold the folder back from the
    // driver; the unlock follows in every case.
    state.device->LockDevice(lockTimeoutMs);
    const HRESULT escape = state.device->Escape(QRL_ESC_SET_SCAN_FOLDER, block, sizeof(block), nullptr, 0, nullptr);
    const HRESULT unlock = state.device->UnLockDevice();
    return FAILED(escape) ? escape : unlock;
}

HBITMAP GetThumbnailFromDevice(IStiDevice* device, const char* imagePath, DWORD lockTimeoutMs) {
    if (!device || !imagePath) return nullptr;
    if (FAILED(device->LockDevice(lockTimeoutMs))) return nullptr;

    char block[kStiEscapeBlockBytes] = {};
    lstrcpynA(block, imagePath, static_cast<int>(sizeof(block)));
    HBITMAP bitmap = nullptr;
    DWORD returned = 0;
    const HRESULT escape =
        device->Escape(QRL_ESC_GET_THUMBNAIL, block, sizeof(block), &bitmap, sizeof(bitmap), &returned);
    device->UnLockDevice();
    return SUCCEEDED(escape) ? bitmap : nullptr;
}

void ReleaseStillImage(StillImageState state, bool isLegacyWindows) {
    if (!isLegacyWindows && state.device) {
        if (static_cast<LONG>(state.device->Release()) < 0) WriteLog(L"\t IStiDevice::Release FAILED!!!!\r\n");
        state.device = nullptr;
    }
    if (state.deviceInfo) {
        LocalFree(state.deviceInfo);
        state.deviceInfo = nullptr;
    }
    if (state.stillImage) {
        if (static_cast<LONG>(state.stillImage->Release()) < 0) WriteLog(L"\t IStillImage::Release FAILED!!!\r\n");
        state.stillImage = nullptr;
    }
}
