// The streaming of attachments on its own, through the callbacks the runtime
// calls: a kept file, a page whose file cannot be made, the clean-up.
#include "ClientTestSupport.h"
#include "StreamedAttachments.h"
#include "soapScanServiceBindingProxy.h"

#include <gtest/gtest.h>

using namespace clienttest;
using namespace scanclient;

namespace {

// One attachment as the runtime hands it over: opened, written in pieces,
// closed; the binary record then holds the handle, as after resolution.
xsd__base64Binary Stream(soap& context, const std::vector<std::string>& pieces)
{
    void* handle = context.fmimewriteopen(&context, nullptr, "<page@device>", "image/jpeg", nullptr, SOAP_MIME_BINARY);
    EXPECT_NE(handle, nullptr);
    for (const std::string& piece : pieces)
        EXPECT_EQ(context.fmimewrite(&context, handle, piece.data(), piece.size()), SOAP_OK);
    context.fmimewriteclose(&context, handle);
    xsd__base64Binary bytes;
    bytes.__ptr = static_cast<unsigned char*>(handle);
    bytes.__size = 0;
    return bytes;
}

size_t Entries(const fs::path& folder)
{
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

}  // namespace

TEST(StreamedAttachments, TheKeptAttachmentGetsThePagesNameAndEveryOtherOneGoes)
{
    TempFolder folder("stream-keep");
    ScanServiceBindingProxy proxy;
    const fs::path page = folder.path() / "page.jpg";
    {
        StreamedAttachments attachments(&proxy, folder.path().wstring());
        xsd__base64Binary kept = Stream(proxy, {"first ", "second"});
        Stream(proxy, {"not referenced"});
        EXPECT_EQ(Entries(folder.path()), 2u);  // both arrive in temporary files of the job folder

        xsd__base64Binary inlineBytes;
        unsigned char data[] = "inline";
        inlineBytes.__ptr = data;
        EXPECT_TRUE(attachments.Holds(kept));
        EXPECT_FALSE(attachments.Holds(inlineBytes));
        EXPECT_TRUE(attachments.KeepAs(kept, page.wstring()));
        EXPECT_EQ(ReadFile(page), "first second");
    }
    EXPECT_EQ(Entries(folder.path()), 1u);  // the page alone
    EXPECT_EQ(proxy.fmimewriteopen, nullptr);
    EXPECT_EQ(proxy.fmimewrite, nullptr);
    EXPECT_EQ(proxy.fmimewriteclose, nullptr);
    EXPECT_EQ(proxy.user, nullptr);
}

// The reply is still read to its end (the connection stays usable), but the
// page is not kept: the job ends as for any page that cannot be written.
TEST(StreamedAttachments, APageWhoseFileCannotBeCreatedIsReadAndDropped)
{
    TempFolder folder("stream-nofile");
    struct Case { std::wstring jobFolder; const char* what; } cases[] = {
        {(folder.path() / "missing").wstring(), "a job folder that is not there"},
        {L"", "no job folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScanServiceBindingProxy proxy;
        StreamedAttachments attachments(&proxy, c.jobFolder);
        xsd__base64Binary bytes = Stream(proxy, {"lost"});
        EXPECT_TRUE(attachments.Holds(bytes));
        EXPECT_FALSE(attachments.KeepAs(bytes, (folder.path() / "page.jpg").wstring()));
        EXPECT_EQ(Entries(folder.path()), 0u);
    }
}
