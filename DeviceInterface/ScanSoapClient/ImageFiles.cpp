// Image reply helpers shared by the threaded and the synchronous requests.
#include "ImageFiles.h"

#include "ClientLog.h"
#include "ImageFileName.h"
#include "ImageStatus.h"
#include "PageFile.h"
#include "Paths.h"
#include "StreamedAttachments.h"
#include "TextConversion.h"
#include "soapH.h"

namespace scanclient {

ReplyStatus StatusOf(const _scnsvc__GetImageFileResponse& response) {
    if (response.ImageFileStatus == nullptr) return ReplyStatus::Unknown;
    const std::string& status = *response.ImageFileStatus;
    if (status == kFileReturned) return ReplyStatus::FileReturned;
    if (status == kNoMoreImagesForJob) return ReplyStatus::NoMoreImages;
    if (status == kNoReadyImages) return ReplyStatus::NoReadyImages;
    return ReplyStatus::Unknown;
}

std::wstring ImagePath(const std::wstring& jobFolder, const scnsvc__ImageFile& image) {
    return jobFolder + LocalImageName(image.Name);
}

bool WritePageFile(std::wstring& path, const char* data, size_t size, PageWriteFailure& failure) {
    failure = PageWriteFailure{};
    std::string narrowPath;
    if (!platform::WideToNarrow(path, narrowPath)) return false;
    // The page's name may already stand for an earlier page or a link someone
    // planted in the folder: the page goes into a file of its own and takes
    // a free name once complete, never writing through or over another.
    size_t separator = narrowPath.find_last_of(platform::kPathSeparator);
    std::string folder = separator == std::string::npos ? "." : narrowPath.substr(0, separator);
    PageFile page;
    page.Create(folder);
    if (data != nullptr && size > 0) page.Append(data, size);
    if (!page.KeepAsNew(narrowPath)) {  // no part of a page is left when it fails
        failure.error = page.error();
        return false;
    }
    return platform::NarrowToWide(narrowPath, path);
}

bool StoreImage(StreamedAttachments& attachments, const scnsvc__ImageFile& image, std::wstring& path,
                PageWriteFailure& failure) {
    failure = PageWriteFailure{};
    if (image.Bytes != nullptr && attachments.Holds(image.Bytes->__item))
        return attachments.KeepAsNew(image.Bytes->__item, path, failure.error);
    return WritePageFile(path, ImageData(image), static_cast<size_t>(ImageSize(image)), failure);
}

const char* ImageData(const scnsvc__ImageFile& image) {
    return image.Bytes ? reinterpret_cast<const char*>(image.Bytes->__item.__ptr) : nullptr;
}

int ImageSize(const scnsvc__ImageFile& image) {
    return image.Bytes && image.Bytes->__item.__ptr ? image.Bytes->__item.__size : 0;
}

}  // namespace scanclient
