// Test pictures through WIC: rows of pixels handed to the encoder of the
// chosen container.
#include "TestImages.h"

#include <wincodec.h>

#include <vector>

#include "ComRef.h"

namespace {

// The encoding itself, inside COM: its interfaces go when it returns.
HRESULT EncodePixels(const std::wstring& path, const GUID& container, UINT width, UINT height, const GUID& pixelFormat,
                     UINT stride, BYTE* pixels, double dpi) {
    ComRef<IWICImagingFactory> factory;
    ComRef<IWICBitmap> bitmap;
    ComRef<IWICStream> stream;
    ComRef<IWICBitmapEncoder> encoder;
    ComRef<IWICBitmapFrameEncode> frame;
    // From here on each step runs only if the ones before it succeeded, so hr ends up holding the
    // first failure.
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  factory.put_void());
    // The bitmap takes its own copy of the pixels; stride * height is the size of the caller's
    // buffer in bytes.
    if (SUCCEEDED(hr))
        hr = factory->CreateBitmapFromMemory(width, height, pixelFormat, stride, stride * height, pixels, bitmap.put());
    if (SUCCEEDED(hr)) hr = bitmap->SetResolution(dpi, dpi);
    if (SUCCEEDED(hr)) hr = factory->CreateStream(stream.put());
    if (SUCCEEDED(hr)) hr = stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE);
    if (SUCCEEDED(hr)) hr = factory->CreateEncoder(container, nullptr, encoder.put());
    if (SUCCEEDED(hr)) hr = encoder->Initialize(stream.get(), WICBitmapEncoderNoCache);
    if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(frame.put(), nullptr);
    if (SUCCEEDED(hr)) hr = frame->Initialize(nullptr);
    if (SUCCEEDED(hr)) hr = frame->SetResolution(dpi, dpi);
    // Neither size nor pixel format was set on the frame, so WriteSource takes both from the
    // bitmap, choosing the nearest format the container supports. The null rectangle means the
    // whole picture.
    if (SUCCEEDED(hr)) hr = frame->WriteSource(bitmap.get(), nullptr);
    // The order matters: the frame is committed first, then the encoder, which finishes the file.
    if (SUCCEEDED(hr)) hr = frame->Commit();
    if (SUCCEEDED(hr)) hr = encoder->Commit();
    return hr;
}

}  // namespace

bool WritePixelsAsImage(const std::wstring& path, const GUID& container, UINT width, UINT height,
                        const GUID& pixelFormat, UINT stride, BYTE* pixels, double dpi) {
    // Fails if the thread already runs COM in another apartment mode. COM is usable then all the
    // same, so the result only decides whether there is a call to balance with CoUninitialize;
    // S_FALSE, for COM already initialised in this mode, counts as one.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const HRESULT hr = EncodePixels(path, container, width, height, pixelFormat, stride, pixels, dpi);
    if (SUCCEEDED(com)) CoUninitialize();
    return SUCCEEDED(hr);
}

bool WriteTestImage(const std::wstring& path, const GUID& container, UINT width, UINT height, TestColour colour,
                    double dpi) {
    // Rows are packed without padding: a width of 5 gives 15 bytes, where a GDI bitmap would round
    // up to 16. WIC goes by the stride it is given.
    const UINT stride = width * 3;
    std::vector<BYTE> pixels;
    pixels.reserve(static_cast<size_t>(stride) * height);
    // The 24bppBGR format stores blue first, hence the order of the three bytes.
    for (UINT i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {colour.blue, colour.green, colour.red});
    return WritePixelsAsImage(path, container, width, height, GUID_WICPixelFormat24bppBGR, stride, pixels.data(), dpi);
}

HBITMAP CreateTopDownDib32(int width, int height, void** bits) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory; a positive one would store the picture
    // bottom row first.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // With DIB_RGB_COLORS no DC is needed. The system allocates the pixel memory, which stays
    // valid until the caller deletes the bitmap; on failure the result is null.
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}
