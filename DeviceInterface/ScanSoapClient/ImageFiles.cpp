// Image reply helpers shared by the threaded and the synchronous requests.
#include "ImageFiles.h"

#include "ClientLog.h"
#include "ImageFileName.h"
#include "ImageStatus.h"
#include "StreamedAttachments.h"
#include "TextConversion.h"
#include "soapH.h"

namespace scanclient {

// The texts are compared exactly. A missing status and an unfamiliar one both give Unknown, so
// callers need no null check.
ReplyStatus StatusOf(const _scnsvc__GetImageFileResponse& response)
{
    if (response.ImageFileStatus == nullptr)
        return ReplyStatus::Unknown;
    const std::string& status = *response.ImageFileStatus;
    if (status == kFileReturned)
        return ReplyStatus::FileReturned;
    if (status == kNoMoreImagesForJob)
        return ReplyStatus::NoMoreImages;
    if (status == kNoReadyImages)
        return ReplyStatus::NoReadyImages;
    return ReplyStatus::Unknown;
}

// On failure path is left as it was. The name is appended without a separator, so jobFolder must
// already end with one. A device name "a/10:42.jpg" gives jobFolder followed by "1042.jpg".
bool ImagePath(const std::wstring& jobFolder, const scnsvc__ImageFile& image, std::wstring& path)
{
    std::string localName;
    std::wstring wideName;
    if (!LocalImageName(image.Name, localName)) {
        Log(L"Error: Refused image file name from device");
        return false;
    }
    if (!platform::NarrowToWide(localName, wideName)) {
        Log(L"Error: Image file name cannot be converted");
        return false;
    }
    path = jobFolder + wideName;
    return true;
}

// Data that attachments already holds is kept under path; otherwise the caller's writeInline does
// the writing, and its result is returned.
bool StoreImage(StreamedAttachments& attachments, const scnsvc__ImageFile& image, const std::wstring& path,
                const std::function<bool()>& writeInline)
{
    if (image.Bytes != nullptr && attachments.Holds(image.Bytes->__item))
        return attachments.KeepAs(image.Bytes->__item, path);
    return writeInline();
}

// The bytes are not NUL-terminated text; read them only together with ImageSize.
const char* ImageData(const scnsvc__ImageFile& image)
{
    return image.Bytes ? reinterpret_cast<const char*>(image.Bytes->__item.__ptr) : nullptr;
}

// Gives 0 for a null data pointer whatever size is recorded, so it agrees with ImageData returning
// null.
int ImageSize(const scnsvc__ImageFile& image)
{
    return image.Bytes && image.Bytes->__item.__ptr ? image.Bytes->__item.__size : 0;
}

}  // namespace scanclient
