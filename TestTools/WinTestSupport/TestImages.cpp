// One-colour test pictures through WIC: 24-bit BGR rows handed to the encoder
// of the chosen container.
#include "TestImages.h"

#include <wincodec.h>

#include <vector>

namespace {

template <class T>
void ReleaseIf(T* p) {
    if (p) p->Release();
}

}  // namespace

bool WriteTestImage(const std::wstring& path, const GUID& container, UINT width, UINT height, TestColour colour,
                    double dpi) {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IWICImagingFactory* factory = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  reinterpret_cast<void**>(&factory));
    if (SUCCEEDED(hr)) hr = factory->CreateStream(&stream);
    if (SUCCEEDED(hr)) hr = stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE);
    if (SUCCEEDED(hr)) hr = factory->CreateEncoder(container, nullptr, &encoder);
    if (SUCCEEDED(hr)) hr = encoder->Initialize(stream, WICBitmapEncoderNoCache);
    if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(&frame, nullptr);
    if (SUCCEEDED(hr)) hr = frame->Initialize(nullptr);
    if (SUCCEEDED(hr)) hr = frame->SetSize(width, height);
    if (SUCCEEDED(hr)) hr = frame->SetResolution(dpi, dpi);
    WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
    if (SUCCEEDED(hr)) hr = frame->SetPixelFormat(&format);
    if (SUCCEEDED(hr) && !IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) hr = E_UNEXPECTED;
    const UINT stride = width * 3;
    std::vector<BYTE> pixels;
    if (SUCCEEDED(hr)) {
        pixels.reserve(static_cast<size_t>(stride) * height);
        for (UINT i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {colour.blue, colour.green, colour.red});
        hr = frame->WritePixels(height, stride, static_cast<UINT>(pixels.size()), pixels.data());
    }
    if (SUCCEEDED(hr)) hr = frame->Commit();
    if (SUCCEEDED(hr)) hr = encoder->Commit();
    ReleaseIf(frame);
    ReleaseIf(encoder);
    ReleaseIf(stream);
    ReleaseIf(factory);
    if (SUCCEEDED(com)) CoUninitialize();
    return SUCCEEDED(hr);
}
