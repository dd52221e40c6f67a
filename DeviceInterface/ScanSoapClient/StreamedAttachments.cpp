// Streaming of MTOM attachments into temporary files of the job folder
// through the runtime's MIME write callbacks.
#include "StreamedAttachments.h"

#include "ClientLog.h"
#include "FileSystem.h"
#include "TextConversion.h"
#include "soapH.h"

#include <new>

namespace scanclient {
namespace {

// Temporary names: hidden, and never one of the image patterns the WIA side
// cleans up ("*.jpg", "*.tmb", "*.tif").
const char* const kTempPrefix = ".kelvo-page-";
const char* const kTempSuffix = ".part";

}  // namespace

struct StreamedAttachments::File {
    std::string tempPath;  // "" when no file could be made
    int fd = -1;
    bool failed = false;  // some bytes did not reach the disk
    bool kept = false;
};

namespace {

// Closes the temporary file once; a failed close means a page not on disk.
void CloseTemp(StreamedAttachments::File& file)
{
    if (file.fd >= 0 && !platform::CloseFile(file.fd))
        file.failed = true;
    file.fd = -1;
}

}  // namespace

// The runtime calls these during the exchange, on the exchange's thread.
struct AttachmentCallbacks {
    static void* Open(struct soap* context, void*, const char*, const char*, const char*, enum soap_mime_encoding)
    {
        auto* self = static_cast<StreamedAttachments*>(context->user);
        try {
            auto file = std::make_unique<StreamedAttachments::File>();
            if (!self->folder_.empty())
                file->fd = platform::CreateUniqueFile(self->folder_, kTempPrefix, kTempSuffix, file->tempPath);
            // A page that cannot be created is read to its end and dropped,
            // and ends the job like any page that cannot be written.
            file->failed = file->fd < 0;
            self->files_.push_back(std::move(file));
            return self->files_.back().get();
        } catch (const std::bad_alloc&) {
            context->error = SOAP_EOM;
            return nullptr;
        }
    }

    static int Write(struct soap*, void* handle, const char* data, size_t size)
    {
        auto* file = static_cast<StreamedAttachments::File*>(handle);
        if (!file->failed && !platform::WriteToFile(file->fd, data, size))
            file->failed = true;
        return SOAP_OK;
    }

    static void Close(struct soap*, void* handle) { CloseTemp(*static_cast<StreamedAttachments::File*>(handle)); }
};

StreamedAttachments::StreamedAttachments(struct soap* context, const std::wstring& jobFolder)
    : context_(context), previousUser_(context->user)
{
    std::string narrow;
    if (!jobFolder.empty() && platform::WideToNarrow(jobFolder, narrow))
        folder_ = narrow;
    context_->user = this;
    context_->fmimewriteopen = &AttachmentCallbacks::Open;
    context_->fmimewrite = &AttachmentCallbacks::Write;
    context_->fmimewriteclose = &AttachmentCallbacks::Close;
}

StreamedAttachments::~StreamedAttachments()
{
    context_->fmimewriteopen = nullptr;
    context_->fmimewrite = nullptr;
    context_->fmimewriteclose = nullptr;
    context_->user = previousUser_;
    for (const auto& file : files_) {
        CloseTemp(*file);
        if (!file->kept && !file->tempPath.empty())
            platform::RemoveFile(file->tempPath);
    }
}

StreamedAttachments::File* StreamedAttachments::Find(const xsd__base64Binary& bytes) const
{
    for (const auto& file : files_)
        if (static_cast<const void*>(bytes.__ptr) == file.get())
            return file.get();
    return nullptr;
}

bool StreamedAttachments::Holds(const xsd__base64Binary& bytes) const { return Find(bytes) != nullptr; }

bool StreamedAttachments::KeepAs(const xsd__base64Binary& bytes, const std::wstring& path)
{
    File* file = Find(bytes);
    std::string narrowPath;
    if (file == nullptr || !platform::WideToNarrow(path, narrowPath))
        return false;
    CloseTemp(*file);
    if (file->failed || file->tempPath.empty())
        return false;
    if (!platform::ReplaceFile(file->tempPath, narrowPath))
        return false;
    file->kept = true;
    return true;
}

}  // namespace scanclient
