// Image conversion through WIC: decode the first frame, scale it, encode it in
// the same container into a file beside the original, then replace it.
#include "WICUtility.h"

#include <windows.h>
#include <wincodec.h>

#include <climits>
#include <vector>

#include "WicSupport.h"

namespace {

// The first call only measures: with length -1 the count includes the terminating zero, so "a.jpg"
// gives 6. The result is built from the buffer's pointer and stops at that zero, which leaves 5
// characters. Empty input and a failed conversion both give an empty string.
std::wstring Widen(const std::string& text) {
    if (text.empty()) return std::wstring();
    const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::vector<wchar_t> wide(static_cast<size_t>(length));
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
    return std::wstring(wide.data());
}

// Each step runs only while hr holds success, so the first failure skips the rest and is what the
// caller gets. A failure may leave a partly written target behind; ConvertImage deletes it.
HRESULT WriteScaled(IWICImagingFactory* factory, IWICBitmapDecoder* decoder, IWICBitmapFrameDecode* frame,
                    const std::wstring& target, int factor) {
    UINT width = 0, height = 0;
    HRESULT hr = frame->GetSize(&width, &height);
    if (FAILED(hr)) return hr;
    // The product is formed in 64 bits so that it can be checked before it is narrowed: 70000
    // pixels times 70000 is 4,900,000,000, above UINT_MAX, and is refused instead of wrapping to a
    // small size.
    const UINT64 newWidth = static_cast<UINT64>(width) * factor;
    const UINT64 newHeight = static_cast<UINT64>(height) * factor;
    if (newWidth == 0 || newHeight == 0 || newWidth > UINT_MAX || newHeight > UINT_MAX) return E_INVALIDARG;
    double dpiX = 96.0, dpiY = 96.0;
    // Both values fall back together, so a bad value in one direction never pairs with a real one
    // in the other.
    if (FAILED(frame->GetResolution(&dpiX, &dpiY)) || dpiX <= 0 || dpiY <= 0) dpiX = dpiY = 96.0;

    ComRef<IWICBitmapScaler> scaler;
    hr = factory->CreateBitmapScaler(scaler.put());
    if (SUCCEEDED(hr))
        hr = scaler->Initialize(frame, static_cast<UINT>(newWidth), static_cast<UINT>(newHeight),
                                WICBitmapInterpolationModeFant);
    GUID container = {};
    if (SUCCEEDED(hr)) hr = decoder->GetContainerFormat(&container);
    ComRef<IWICStream> stream;
    if (SUCCEEDED(hr)) hr = factory->CreateStream(stream.put());
    if (SUCCEEDED(hr)) hr = stream->InitializeFromFilename(target.c_str(), GENERIC_WRITE);
    ComRef<IWICBitmapEncoder> encoder;
    if (SUCCEEDED(hr)) hr = factory->CreateEncoder(container, nullptr, encoder.put());
    if (SUCCEEDED(hr)) hr = encoder->Initialize(stream.get(), WICBitmapEncoderNoCache);
    ComRef<IWICBitmapFrameEncode> output;
    if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(output.put(), nullptr);
    // The frame must be initialised before its size, resolution or pixel format can be set.
    if (SUCCEEDED(hr)) hr = output->Initialize(nullptr);
    if (SUCCEEDED(hr)) hr = output->SetSize(static_cast<UINT>(newWidth), static_cast<UINT>(newHeight));
    // Resolution grows with the pixels, so the printed size stays: 1000 pixels at 100 dpi are 10
    // inches, and with factor 2 so are 2000 pixels at 200 dpi.
    if (SUCCEEDED(hr)) hr = output->SetResolution(dpiX * factor, dpiY * factor);
    WICPixelFormatGUID format = {};
    if (SUCCEEDED(hr)) hr = frame->GetPixelFormat(&format);
    // The format is passed by pointer because the encoder may replace it with the nearest one it
    // supports.
    if (SUCCEEDED(hr)) hr = output->SetPixelFormat(&format);
    if (SUCCEEDED(hr)) hr = output->WriteSource(scaler.get(), nullptr);
    // The frame has to be committed before the encoder that contains it.
    if (SUCCEEDED(hr)) hr = output->Commit();
    if (SUCCEEDED(hr)) hr = encoder->Commit();
    return hr;
}

}  // namespace

bool WICUtility::ConvertImage(const std::string& imagePath, int factor) {
    if (factor < 1) return false;
    const std::wstring source = Widen(imagePath);
    if (source.empty()) return false;
    // The temporary file shares the original's folder, so the final move is a rename on one
    // volume.
    const std::wstring converted = source + L".converting";

    // Declared before the factory so that it is destroyed after it: COM must outlive the objects
    // made through it.
    wic::ComScope com;
    ComRef<IWICImagingFactory> factory;
    HRESULT hr = wic::CreateFactory(factory);
    if (FAILED(hr)) return false;
    {
        // The decoder holds the source open: it must be gone before the swap.
        ComRef<IWICBitmapDecoder> decoder;
        hr = factory->CreateDecoderFromFilename(source.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                decoder.put());
        ComRef<IWICBitmapFrameDecode> frame;
        if (SUCCEEDED(hr)) hr = decoder->GetFrame(0, frame.put());
        if (SUCCEEDED(hr)) hr = WriteScaled(factory.get(), decoder.get(), frame.get(), converted, factor);
    }
    // The move is tried only after a complete conversion. Until it succeeds the original is
    // untouched, and either failure removes the temporary file.
    if (FAILED(hr) || !MoveFileExW(converted.c_str(), source.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(converted.c_str());
        return false;
    }
    return true;
}
