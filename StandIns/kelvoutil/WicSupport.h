// The small COM pieces the stand-ins of this folder share: COM kept
// initialised for one call, the imaging factory.
#pragma once

#include <windows.h>
#include <wincodec.h>

#include "ComRef.h"

namespace wic {

// Keeps COM initialised on this thread for one call, whatever model the
// caller's thread already uses.
class ComScope {
public:
    ComScope() : m_hr(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        if (SUCCEEDED(m_hr)) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    HRESULT m_hr;
};

inline HRESULT CreateFactory(ComRef<IWICImagingFactory>& factory) {
    return CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                            reinterpret_cast<void**>(factory.put()));
}

}  // namespace wic
