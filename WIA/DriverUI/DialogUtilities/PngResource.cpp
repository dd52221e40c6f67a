// PNG pictures of the resource module turned into GDI bitmaps and icons
// through GDI+, decoded from a copy of the resource in global memory.
#include "DialogUtilities.h"

#include <objidl.h>
#include <gdiplus.h>

#include <cstring>

#include "ResourceModules.h"

namespace {

using namespace Gdiplus;

// GDI+ for the length of one picture: the dialogs load pictures rarely, and
// a process-wide start-up would need a shutdown nobody owns.
class GdiplusScope {
public:
    GdiplusScope() {
        GdiplusStartupInput input;
        m_ok = GdiplusStartup(&m_token, &input, nullptr) == Ok;
    }
    ~GdiplusScope() {
        if (m_ok) GdiplusShutdown(m_token);
    }
    bool ok() const { return m_ok; }

private:
    ULONG_PTR m_token = 0;
    bool m_ok = false;
};

// The resource's bytes in a fixed global block of their own; null when the
// resource is missing or empty or no memory is left.
HGLOBAL CopyPngResource(UINT id) {
    if (!g_hResourceModule) return nullptr;
    HRSRC resource = FindResourceW(g_hResourceModule, MAKEINTRESOURCEW(id), kPngResourceType);
    if (!resource) return nullptr;
    const DWORD size = SizeofResource(g_hResourceModule, resource);
    HGLOBAL loaded = size ? LoadResource(g_hResourceModule, resource) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) return nullptr;
    HGLOBAL copy = GlobalAlloc(0, size);
    if (!copy) return nullptr;
    std::memcpy(copy, data, size);  // a fixed block's handle is its address
    return copy;
}

// Decodes PNG id and hands the GDI+ bitmap to make; true only when make made
// its handle.
template <class Make>
bool WithDecodedPng(UINT id, Make make) {
    HGLOBAL memory = CopyPngResource(id);
    if (!memory) return false;
    bool made = false;
    {
        GdiplusScope gdiplus;
        IStream* stream = nullptr;
        // The stream must not free the block: it is freed below, after the
        // stream is gone, since the stream reads from it until released.
        if (gdiplus.ok() && SUCCEEDED(CreateStreamOnHGlobal(memory, FALSE, &stream))) {
            GpBitmap* bitmap = nullptr;
            if (DllExports::GdipCreateBitmapFromStream(stream, &bitmap) == Ok && bitmap) {
                made = make(bitmap);
                DllExports::GdipDisposeImage(bitmap);
            }
            stream->Release();
        }
    }
    GlobalFree(memory);
    return made;
}

}  // namespace

int LoadPngResource(CQRL_ScanDS*, HBITMAP& bitmap, UINT id) {
    const bool made = WithDecodedPng(id, [&](GpBitmap* decoded) {
        HBITMAP handle = nullptr;
        if (DllExports::GdipCreateHBITMAPFromBitmap(decoded, &handle, kPngBackgroundArgb) != Ok || !handle)
            return false;
        bitmap = handle;
        return true;
    });
    return made ? 1 : 0;
}

int LoadPngResource(CQRL_ScanDS*, HICON& icon, UINT id) {
    const bool made = WithDecodedPng(id, [&](GpBitmap* decoded) {
        HICON handle = nullptr;
        if (DllExports::GdipCreateHICONFromBitmap(decoded, &handle) != Ok || !handle) return false;
        icon = handle;
        return true;
    });
    return made ? 1 : 0;
}
