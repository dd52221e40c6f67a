// Streaming of a reply's page into a temporary file of the job folder: the
// runtime's MIME write callbacks for attachments, the binding's base64 sink
// for inline text.
#include "StreamedAttachments.h"

#include "TextConversion.h"
#include "soapH.h"

#include <new>

namespace scanclient {

// The runtime calls these during the exchange, on the exchange's thread.
struct AttachmentCallbacks {
    static void* Open(struct soap* context, void*, const char* id, const char*, const char*, enum soap_mime_encoding) {
        auto* self = static_cast<StreamedAttachments*>(context->user);
        if (!self->WantsAttachment(context, id)) return &self->m_dropped;
        return self->NewFile(context);
    }

    static int Write(struct soap* context, void* handle, const char* data, size_t size) {
        static_cast<StreamedAttachments*>(context->user)->WriteValue(handle, data, size);
        return SOAP_OK;
    }

    static void Close(struct soap* context, void* handle) {
        static_cast<StreamedAttachments*>(context->user)->CloseValue(handle);
    }
};

StreamedAttachments::StreamedAttachments(struct soap* context, const std::wstring& jobFolder)
    : m_context(context), m_previousUser(context->user) {
    std::string narrow;
    if (!jobFolder.empty() && platform::WideToNarrow(jobFolder, narrow)) m_folder = narrow;
    m_context->user = this;
    m_context->fmimewriteopen = &AttachmentCallbacks::Open;
    m_context->fmimewrite = &AttachmentCallbacks::Write;
    m_context->fmimewriteclose = &AttachmentCallbacks::Close;
    // Without the sink (no memory for it) inline pages are decoded into
    // memory as the runtime does it: slower, but still written safely.
    scanbinding::SetBase64Sink(m_context, this);
}

StreamedAttachments::~StreamedAttachments() {
    scanbinding::SetBase64Sink(m_context, nullptr);
    m_context->fmimewriteopen = nullptr;
    m_context->fmimewrite = nullptr;
    m_context->fmimewriteclose = nullptr;
    m_context->user = m_previousUser;
    // Each page file not kept removes its temporary file as it goes.
}

// Once the body is read (the runtime reads the attachments behind it at the
// end of the message), its reference names the one attachment wanted; the
// runtime takes a reference off its list when it resolves it, so a second
// attachment of the same name is dropped too. Before the body nothing is
// known: the first attachment is kept in case the body names it.
bool StreamedAttachments::WantsAttachment(struct soap* context, const char* id) {
    if (context->part != SOAP_END) {
        if (m_fileBeforeBody) return false;
        m_fileBeforeBody = true;
        return true;
    }
    if (id == nullptr) return false;
    for (const soap_xlist* reference = context->xlist; reference; reference = reference->next)
        if (reference->id && soap_match_cid(context, reference->id, id) == 0) return true;
    return false;
}

PageFile* StreamedAttachments::NewFile(struct soap* context) {
    try {
        auto file = std::make_unique<PageFile>();
        // A page that cannot be created is read to its end and dropped, and
        // ends the job like any page that cannot be written.
        file->Create(m_folder);
        m_files.push_back(std::move(file));
        return m_files.back().get();
    } catch (const std::bad_alloc&) {
        context->error = SOAP_EOM;
        return nullptr;
    }
}

// A reply is read strictly and holds one image element: a second inline
// value would be a reader's fault, and gets no file either.
void* StreamedAttachments::OpenValue(struct soap* context) {
    if (m_inlineValue) return &m_dropped;
    m_inlineValue = true;
    return NewFile(context);
}

void StreamedAttachments::WriteValue(void* handle, const char* data, size_t size) {
    if (handle != &m_dropped) static_cast<PageFile*>(handle)->Append(data, size);
}

void StreamedAttachments::CloseValue(void* handle) {
    if (handle != &m_dropped) static_cast<PageFile*>(handle)->Close();
}

PageFile* StreamedAttachments::Find(const xsd__base64Binary& bytes) const {
    const void* handle = bytes.__ptr;
    if (handle == &m_dropped) return const_cast<PageFile*>(&m_dropped);
    for (const auto& file : m_files)
        if (handle == file.get()) return file.get();
    return nullptr;
}

bool StreamedAttachments::Holds(const xsd__base64Binary& bytes) const { return Find(bytes) != nullptr; }

bool StreamedAttachments::KeepAsNew(const xsd__base64Binary& bytes, std::wstring& path, unsigned long& error) {
    error = 0;
    PageFile* file = Find(bytes);
    std::string narrowPath;
    if (file == nullptr || file == &m_dropped || !platform::WideToNarrow(path, narrowPath)) return false;
    if (!file->KeepAsNew(narrowPath)) {
        error = file->error();
        return false;
    }
    return platform::NarrowToWide(narrowPath, path);
}

}  // namespace scanclient
