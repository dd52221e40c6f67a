// Thumbnails through WIC: the first frame of an image file decoded, scaled to
// fit the preview's picture size and copied into a 32-bit DIB section.
#include "ThumbNailUtil.h"

#include <wincodec.h>

#include <algorithm>

#include "WicSupport.h"

namespace {

// The preview shows 140 x 180 pictures; a thumbnail never needs more.
constexpr UINT kThumbnailMaxWidth = 140;
constexpr UINT kThumbnailMaxHeight = 180;

// The largest size of the image's proportions within the thumbnail box
// (never larger than the image, never smaller than one pixel).
void FitIntoBox(UINT width, UINT height, UINT& fitWidth, UINT& fitHeight) {
    const double scale = std::min(
        {1.0, static_cast<double>(kThumbnailMaxWidth) / width, static_cast<double>(kThumbnailMaxHeight) / height});
    fitWidth = std::max(1u, static_cast<UINT>(width * scale + 0.5));
    fitHeight = std::max(1u, static_cast<UINT>(height * scale + 0.5));
}

HBITMAP CopyIntoDibSection(IWICBitmapSource* source, UINT width, UINT height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height);  // top-down, as WIC writes rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return nullptr;
    const UINT stride = width * 4;
    if (FAILED(source->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(bits)))) {
        DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

}  // namespace

int CThumbNailUtil::GetThumbnailData(const std::wstring& imagePath, SIZE& size, HBITMAP& bitmap) {
    if (imagePath.empty()) return -1;
    wic::ComScope com;
    ComRef<IWICImagingFactory> factory;
    if (FAILED(wic::CreateFactory(factory))) return -1;
    ComRef<IWICBitmapDecoder> decoder;
    HRESULT hr = factory->CreateDecoderFromFilename(imagePath.c_str(), nullptr, GENERIC_READ,
                                                    WICDecodeMetadataCacheOnDemand, decoder.put());
    ComRef<IWICBitmapFrameDecode> frame;
    if (SUCCEEDED(hr)) hr = decoder->GetFrame(0, frame.put());
    UINT width = 0, height = 0;
    if (SUCCEEDED(hr)) hr = frame->GetSize(&width, &height);
    if (FAILED(hr) || width == 0 || height == 0) return -1;

    UINT fitWidth = 0, fitHeight = 0;
    FitIntoBox(width, height, fitWidth, fitHeight);
    ComRef<IWICBitmapScaler> scaler;
    hr = factory->CreateBitmapScaler(scaler.put());
    if (SUCCEEDED(hr)) hr = scaler->Initialize(frame.get(), fitWidth, fitHeight, WICBitmapInterpolationModeFant);
    ComRef<IWICFormatConverter> converter;
    if (SUCCEEDED(hr)) hr = factory->CreateFormatConverter(converter.put());
    if (SUCCEEDED(hr))
        hr = converter->Initialize(scaler.get(), GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom);
    if (FAILED(hr)) return -1;
    HBITMAP made = CopyIntoDibSection(converter.get(), fitWidth, fitHeight);
    if (!made) return -1;
    bitmap = made;
    size.cx = static_cast<LONG>(fitWidth);
    size.cy = static_cast<LONG>(fitHeight);
    return 0;
}
