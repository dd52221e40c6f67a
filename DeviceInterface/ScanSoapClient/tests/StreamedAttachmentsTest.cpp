// The streaming of attachments on its own, through the callbacks the runtime
// calls: which attachment gets a file, a page whose file cannot be made, the
// clean-up.
#include "ClientTestSupport.h"
#include "StreamedAttachments.h"
#include "soapScanServiceBindingProxy.h"

#include <gtest/gtest.h>

using namespace clienttest;
using namespace scanclient;

namespace {

// One attachment as the runtime hands it over: opened, written in pieces,
// closed; the binary record then holds the handle, as after resolution.
xsd__base64Binary Stream(soap& context, const std::vector<std::string>& pieces, const char* id = "<page@device>") {
    void* handle = context.fmimewriteopen(&context, nullptr, id, "image/jpeg", nullptr, SOAP_MIME_BINARY);
    EXPECT_NE(handle, nullptr);
    for (const std::string& piece : pieces)
        EXPECT_EQ(context.fmimewrite(&context, handle, piece.data(), piece.size()), SOAP_OK);
    context.fmimewriteclose(&context, handle);
    xsd__base64Binary bytes;
    bytes.__ptr = static_cast<unsigned char*>(handle);
    bytes.__size = 0;
    return bytes;
}

size_t Entries(const fs::path& folder) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// The body's reference to an attachment, as the runtime queues it while it
// reads the body (it frees its own entries; this one lives on the stack).
struct QueuedReference {
    QueuedReference(soap& context, const char* href) : m_context(context) {
        m_entry.next = nullptr;
        m_entry.ptr = &m_ptr;
        m_entry.size = &m_size;
        m_entry.id = const_cast<char*>(href);
        m_entry.type = &m_type;
        m_entry.options = &m_options;
        context.xlist = &m_entry;
    }
    ~QueuedReference() { m_context.xlist = nullptr; }

    soap& m_context;
    soap_xlist m_entry{};
    unsigned char* m_ptr = nullptr;
    int m_size = 0;
    char* m_type = nullptr;
    char* m_options = nullptr;
};

}  // namespace

// Behind the body (where the runtime reads them), only the attachment the
// body refers to gets a file; a stray one is read without any.
TEST(StreamedAttachments, BehindTheBodyOnlyTheReferredAttachmentGetsAFile) {
    TempFolder folder("stream-keep");
    ScanServiceBindingProxy proxy;
    const fs::path page = folder.path() / "page.jpg";
    {
        StreamedAttachments attachments(&proxy, folder.path().wstring());
        proxy.part = SOAP_END;
        QueuedReference reference(proxy, "cid:page@device");
        xsd__base64Binary stray = Stream(proxy, {"not referenced"}, "<other@device>");
        xsd__base64Binary kept = Stream(proxy, {"first ", "second"}, "<page@device>");
        Stream(proxy, {"no name"}, nullptr);
        EXPECT_EQ(Entries(folder.path()), 1u);  // the referred page alone has a temporary file

        xsd__base64Binary inlineBytes;
        unsigned char data[] = "inline";
        inlineBytes.__ptr = data;
        EXPECT_TRUE(attachments.Holds(kept));
        EXPECT_TRUE(attachments.Holds(stray));
        EXPECT_FALSE(attachments.Holds(inlineBytes));
        std::wstring strayPath = (folder.path() / "stray.jpg").wstring(), pagePath = page.wstring();
        unsigned long error = 0;
        EXPECT_FALSE(attachments.KeepAsNew(stray, strayPath, error));
        EXPECT_TRUE(attachments.KeepAsNew(kept, pagePath, error));
        EXPECT_EQ(pagePath, page.wstring());
        EXPECT_EQ(ReadFile(page), "first second");
    }
    EXPECT_EQ(FolderNames(folder.path()), std::vector<std::string>{"page.jpg"});
    EXPECT_EQ(proxy.fmimewriteopen, nullptr);
    EXPECT_EQ(proxy.fmimewrite, nullptr);
    EXPECT_EQ(proxy.fmimewriteclose, nullptr);
    EXPECT_EQ(proxy.user, nullptr);
}

// Before the body nothing says which attachment is the page: the first one
// gets a file, every later one none.
TEST(StreamedAttachments, BeforeTheBodyTheFirstAttachmentAloneGetsAFile) {
    TempFolder folder("stream-before");
    ScanServiceBindingProxy proxy;
    {
        StreamedAttachments attachments(&proxy, folder.path().wstring());
        proxy.part = SOAP_BEGIN_RECV;
        xsd__base64Binary first = Stream(proxy, {"first"}, "<a@device>");
        for (int i = 0; i < 100; ++i) Stream(proxy, {"x"}, "<b@device>");
        EXPECT_EQ(Entries(folder.path()), 1u);
        std::wstring path = (folder.path() / "page.jpg").wstring();
        unsigned long error = 0;
        EXPECT_TRUE(attachments.KeepAsNew(first, path, error));
    }
    EXPECT_EQ(ReadFile(folder.path() / "page.jpg"), "first");
}

// The reply is still read to its end (the connection stays usable), but the
// page is not kept: the job ends as for any page that cannot be written.
TEST(StreamedAttachments, APageWhoseFileCannotBeCreatedIsReadAndDropped) {
    TempFolder folder("stream-nofile");
    struct Case {
        std::wstring jobFolder;
        const char* what;
    } cases[] = {
        {(folder.path() / "missing").wstring(), "a job folder that is not there"},
        {L"", "no job folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScanServiceBindingProxy proxy;
        StreamedAttachments attachments(&proxy, c.jobFolder);
        proxy.part = SOAP_BEGIN_RECV;
        xsd__base64Binary bytes = Stream(proxy, {"lost"});
        EXPECT_TRUE(attachments.Holds(bytes));
        std::wstring path = (folder.path() / "page.jpg").wstring();
        unsigned long error = 0;
        EXPECT_FALSE(attachments.KeepAsNew(bytes, path, error));
        EXPECT_EQ(Entries(folder.path()), 0u);
    }
}
