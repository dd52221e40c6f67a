// Still-image side channel to the scanner's driver: opening its STI device,
// the two driver escapes under a device lock, and releasing the interfaces.
#pragma once

#include <windows.h>
#include <sti.h>

#include <string>

// Raw escape codes of the scanner's driver.
constexpr STI_RAW_CONTROL_CODE QRL_ESC_GET_THUMBNAIL = 0x1001;    // in: narrow image path; out: HBITMAP
constexpr STI_RAW_CONTROL_CODE QRL_ESC_SET_SCAN_FOLDER = 0x1002;  // in: UTF-16 device working folder

// Longest wait for the device lock: it serialises the escapes with every
// other user of the device, and a busy device must not stall the dialog long.
constexpr DWORD kStiLockTimeoutMs = 4000;
// Both escapes take their input in a block of this many bytes.
constexpr size_t kStiEscapeBlockBytes = 260;
// Access mode for CreateDevice: status access is enough for escapes.
constexpr DWORD kStiDeviceModeStatus = 1;

// Where the still-image instance comes from. Wine's STI answers E_NOTIMPL to
// the device calls, so tests put a factory of fakes here.
using StillImageFactory = HRESULT (*)(HINSTANCE instance, DWORD version, IStillImageW** stillImage, IUnknown* outer);
// Installs a factory and returns the one it replaces; null restores StiCreateInstanceW.
StillImageFactory SetStillImageFactory(StillImageFactory factory);

// The extension object's still-image members, by reference.
struct StillImageState {
    IStillImageW*& stillImage;
    PSTI_DEVICE_INFORMATIONW& deviceInfo;  // freed with LocalFree
    IStiDevice*& device;
};

// Opens the scanner's device: the one that launched the process, else the
// first listed whose description names our driver. TRUE when open.
BOOL OpenStillImageDevice(StillImageState state);

// Tells the driver the device working folder (at most 129 characters reach it).
HRESULT SetScanFolderOnDevice(StillImageState state, const std::wstring& folder,
                              DWORD lockTimeoutMs = kStiLockTimeoutMs);

// Asks the driver for the thumbnail of a scanned image. Null when it has none,
// when the escape fails or when the device cannot be locked.
HBITMAP GetThumbnailFromDevice(IStiDevice* device, const char* imagePath, DWORD lockTimeoutMs = kStiLockTimeoutMs);

// Releases what OpenStillImageDevice obtained. Below Windows 6 the device
// interface stays held.
void ReleaseStillImage(StillImageState state, bool isLegacyWindows);
