// The page of one reply streamed into the job folder as it arrives, whether
// it comes as an attachment (MTOM) or inline as base64 text, so that a page
// is never held whole in memory.
#pragma once

#include "InlineBase64.h"
#include "PageFile.h"

#include <memory>
#include <string>
#include <vector>

struct soap;
class xsd__base64Binary;

namespace scanclient {

// For one exchange on a context. A reply carries one image: only the
// attachment the body refers to gets a temporary file of the job folder (or,
// while the body is not read yet, the first attachment only); every other
// one is read and dropped without a file. The caller keeps the page's file
// under its name once the reply is complete and valid; every other temporary
// file goes at the end.
class StreamedAttachments : private scanbinding::Base64Sink {
public:
    // Installs the runtime's MIME write callbacks and the base64 sink.
    // Without a job folder the page is read and dropped.
    StreamedAttachments(struct soap* context, const std::wstring& jobFolder);
    // Takes the callbacks off and removes every temporary file not kept.
    ~StreamedAttachments() override;
    StreamedAttachments(const StreamedAttachments&) = delete;
    StreamedAttachments& operator=(const StreamedAttachments&) = delete;

    // True when these bytes were streamed here: the runtime then holds our
    // handle in __ptr, not the data.
    bool Holds(const xsd__base64Binary& bytes) const;
    // Moves the page's file to `path`, or to the first free numbered form of
    // that name, which `path` then names; nothing standing there is replaced.
    // False, and its temporary file gone, when it could not be written or
    // moved, or when the bytes were dropped; `error` then holds the system's
    // reason (0 when there is none).
    bool KeepAsNew(const xsd__base64Binary& bytes, std::wstring& path, unsigned long& error);

private:
    PageFile* Find(const xsd__base64Binary& bytes) const;
    // A new page file; nullptr (the context's error set) when memory runs out.
    PageFile* NewFile(struct soap* context);
    bool WantsAttachment(struct soap* context, const char* id);

    void* OpenValue(struct soap* context) override;
    void WriteValue(void* handle, const char* data, size_t size) override;
    void CloseValue(void* handle) override;

    struct soap* m_context;
    void* m_previousUser;
    std::string m_folder;
    std::vector<std::unique_ptr<PageFile>> m_files;
    PageFile m_dropped;  // the one handle of everything that gets no file
    bool m_fileBeforeBody = false;
    bool m_inlineValue = false;

    friend struct AttachmentCallbacks;
};

}  // namespace scanclient
