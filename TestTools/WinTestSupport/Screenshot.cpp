// The screen copied with BitBlt into a 32-bit DIB and written as PNG by WIC.
#include "Screenshot.h"

#include <windows.h>
#include <wincodec.h>

#include <initializer_list>

namespace {

bool WritePng(const std::wstring& path, UINT width, UINT height, BYTE* pixels) {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IWICImagingFactory* factory = nullptr;
    IWICBitmap* bitmap = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  reinterpret_cast<void**>(&factory));
    if (SUCCEEDED(hr))
        hr = factory->CreateBitmapFromMemory(width, height, GUID_WICPixelFormat32bppBGR, width * 4, width * height * 4,
                                             pixels, &bitmap);
    if (SUCCEEDED(hr)) hr = factory->CreateStream(&stream);
    if (SUCCEEDED(hr)) hr = stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE);
    if (SUCCEEDED(hr)) hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder);
    if (SUCCEEDED(hr)) hr = encoder->Initialize(stream, WICBitmapEncoderNoCache);
    if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(&frame, nullptr);
    if (SUCCEEDED(hr)) hr = frame->Initialize(nullptr);
    if (SUCCEEDED(hr)) hr = frame->WriteSource(bitmap, nullptr);
    if (SUCCEEDED(hr)) hr = frame->Commit();
    if (SUCCEEDED(hr)) hr = encoder->Commit();
    for (IUnknown* object : std::initializer_list<IUnknown*>{frame, encoder, stream, bitmap, factory}) {
        if (object) object->Release();
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return SUCCEEDED(hr);
}

}  // namespace

bool SaveScreenshot(const std::wstring& path) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP copy = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(screen);
    bool saved = false;
    if (copy && dc) {
        HGDIOBJ previous = SelectObject(dc, copy);
        BitBlt(dc, 0, 0, width, height, screen, 0, 0, SRCCOPY);
        SelectObject(dc, previous);
        GdiFlush();
        saved = WritePng(path, static_cast<UINT>(width), static_cast<UINT>(height), static_cast<BYTE*>(bits));
    }
    if (dc) DeleteDC(dc);
    if (copy) DeleteObject(copy);
    ReleaseDC(nullptr, screen);
    return saved;
}
