// Image attachments (MTOM) of one reply streamed into the job folder as they
// arrive, so that a page is never held whole in memory.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct soap;
class xsd__base64Binary;

namespace scanclient {

// For one exchange on a context: each attachment goes into a temporary file
// of the job folder; the caller keeps the page's file under its name once the
// reply is complete and valid; every other temporary file goes at the end.
class StreamedAttachments {
public:
    // Installs the runtime's MIME write callbacks. Without a job folder the
    // attachments are read and dropped.
    StreamedAttachments(struct soap* context, const std::wstring& jobFolder);
    // Takes the callbacks off and removes every temporary file not kept.
    ~StreamedAttachments();
    StreamedAttachments(const StreamedAttachments&) = delete;
    StreamedAttachments& operator=(const StreamedAttachments&) = delete;

    // True when these bytes arrived as a streamed attachment: the runtime
    // then holds our handle in __ptr, not the data.
    bool Holds(const xsd__base64Binary& bytes) const;
    // Moves the attachment's file to `path`, replacing a file of that name.
    // False, and its temporary file gone, when it could not be written or moved.
    bool KeepAs(const xsd__base64Binary& bytes, const std::wstring& path);

    struct File;

private:
    File* Find(const xsd__base64Binary& bytes) const;

    struct soap* context_;
    void* previousUser_;
    std::string folder_;
    std::vector<std::unique_ptr<File>> files_;

    friend struct AttachmentCallbacks;
};

}  // namespace scanclient
