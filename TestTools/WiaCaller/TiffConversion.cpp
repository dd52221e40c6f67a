// Decode and encode in memory: the page never touches the disk between the
// driver's file and the application's stream. The encoder keeps the page's
// pixel format and resolution, so the TIFF shows exactly the decoded page.
#include "TiffConversion.h"

#include <wincodec.h>

#include "WicSupport.h"

namespace {

// The decoded frame written as the one frame of a TIFF into `target`.
HRESULT EncodeFrameAsTiff(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, IStream* target) {
    ComRef<IWICBitmapEncoder> encoder;
    HRESULT hr = factory->CreateEncoder(GUID_ContainerFormatTiff, nullptr, encoder.put());
    if (SUCCEEDED(hr)) hr = encoder->Initialize(target, WICBitmapEncoderNoCache);
    ComRef<IWICBitmapFrameEncode> page;
    if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(page.put(), nullptr);
    if (SUCCEEDED(hr)) hr = page->Initialize(nullptr);
    UINT width = 0, height = 0;
    if (SUCCEEDED(hr)) hr = frame->GetSize(&width, &height);
    if (SUCCEEDED(hr)) hr = page->SetSize(width, height);
    double dpiX = 0, dpiY = 0;
    if (SUCCEEDED(hr) && SUCCEEDED(frame->GetResolution(&dpiX, &dpiY)) && dpiX > 0 && dpiY > 0)
        hr = page->SetResolution(dpiX, dpiY);
    WICPixelFormatGUID format = {};
    if (SUCCEEDED(hr)) hr = frame->GetPixelFormat(&format);
    // The encoder may answer with the nearest format it writes; WriteSource
    // then converts to it.
    if (SUCCEEDED(hr)) hr = page->SetPixelFormat(&format);
    if (SUCCEEDED(hr)) hr = page->WriteSource(frame, nullptr);
    if (SUCCEEDED(hr)) hr = page->Commit();
    if (SUCCEEDED(hr)) hr = encoder->Commit();
    return hr;
}

HRESULT StreamBytes(IStream* stream, std::string& bytes) {
    STATSTG facts = {};
    HRESULT hr = stream->Stat(&facts, STATFLAG_NONAME);
    if (FAILED(hr)) return hr;
    bytes.resize(static_cast<size_t>(facts.cbSize.QuadPart));
    LARGE_INTEGER start = {};
    hr = stream->Seek(start, STREAM_SEEK_SET, nullptr);
    ULONG read = 0;
    if (SUCCEEDED(hr) && !bytes.empty()) hr = stream->Read(&bytes[0], static_cast<ULONG>(bytes.size()), &read);
    if (SUCCEEDED(hr) && read != bytes.size()) hr = E_FAIL;
    return hr;
}

}  // namespace

TiffConversion ConvertToTiff(const std::string& imageBytes) {
    TiffConversion made;
    ComRef<IWICImagingFactory> factory;
    HRESULT hr = wic::CreateFactory(factory);
    ComRef<IWICStream> source;
    if (SUCCEEDED(hr)) hr = factory->CreateStream(source.put());
    // WIC reads the caller's buffer in place; it outlives the decoder here.
    if (SUCCEEDED(hr))
        hr = source->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(imageBytes.data())),
                                          static_cast<DWORD>(imageBytes.size()));
    ComRef<IWICBitmapDecoder> decoder;
    if (SUCCEEDED(hr))
        hr = factory->CreateDecoderFromStream(source.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.put());
    ComRef<IWICBitmapFrameDecode> frame;
    if (SUCCEEDED(hr)) hr = decoder->GetFrame(0, frame.put());
    if (SUCCEEDED(hr)) hr = frame->GetSize(&made.width, &made.height);
    ComRef<IStream> target;
    if (SUCCEEDED(hr)) hr = CreateStreamOnHGlobal(nullptr, TRUE, target.put());
    if (SUCCEEDED(hr)) hr = EncodeFrameAsTiff(factory.get(), frame.get(), target.get());
    if (SUCCEEDED(hr)) hr = StreamBytes(target.get(), made.tiff);
    made.result = hr;
    if (FAILED(hr)) made.tiff.clear();
    return made;
}
