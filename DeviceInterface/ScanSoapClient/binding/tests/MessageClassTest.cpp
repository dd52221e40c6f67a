// The generated message classes: defaults, copying, ownership of what their
// pointers refer to, and the names they write themselves under.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "soapH.h"

namespace bindingtest {
namespace {

// The members first get values other than their defaults, so that a soap_default which skipped one
// of them would be noticed.
TEST(MessageClasses, SoapDefaultEmptiesTextClearsPointersAndBindsTheContext) {
    struct soap* ctx = soap_new();
    std::string token = "t";
    _scnsvc__InitiateScanWithTemplateRequest request;
    request.ScanTemplateID = "template";
    request.IsFromTemplatePool = true;
    request.Token = &token;
    request.soap_default(ctx);
    EXPECT_EQ("", request.ScanTemplateID);
    EXPECT_FALSE(request.IsFromTemplatePool);
    // Just the pointer is dropped: token is a stack object, which soap_default must not delete.
    EXPECT_EQ(nullptr, request.Token);
    EXPECT_EQ(ctx, request.soap);

    scnsvc__InterfaceVersionType version;
    version.MajorVersion = version.MinorVersion = version.Revision = 5;
    version.soap_default(ctx);
    EXPECT_EQ(0, version.MajorVersion + version.MinorVersion + version.Revision);
    soap_free(ctx);
}

// Declaring these const without an initialiser compiles only because the classes initialise
// themselves on construction.
TEST(MessageClasses, ConstructedObjectsAreUnbound) {
    const _scnsvc__GetImageFileRequest request;
    EXPECT_EQ(nullptr, request.soap);
    EXPECT_EQ(nullptr, request.Token);
    const xsd__base64Binary bytes;
    EXPECT_EQ(nullptr, bytes.__ptr);
    EXPECT_EQ(0, bytes.__size);
}

TEST(MessageClasses, CopyingAnImageFileSharesItsBytes) {
    scnsvc__base64Binary bytes;
    scnsvc__ImageFile original;
    original.Name = "scan0001.jpg";
    original.Bytes = &bytes;
    // The copy is shallow: Bytes holds the same address in both objects, so neither may be treated
    // as its sole owner.
    const scnsvc__ImageFile copy(original);
    EXPECT_EQ("scan0001.jpg", copy.Name);
    EXPECT_EQ(&bytes, copy.Bytes);
}

TEST(MessageClasses, DeletingAResponseLeavesWhatItPointsTo) {
    scnsvc__ImageFile image;  // on the stack: a delete through the response would crash
    image.Name = "kept";
    auto* response = new _scnsvc__GetImageFileResponse;
    response->Image = &image;
    delete response;
    EXPECT_EQ("kept", image.Name);
}

TEST(MessageClasses, PutWithoutTagUsesTheTypeNameNotTheResponseElement) {
    struct soap* ctx = soap_new();
    soap_set_namespaces(ctx, namespaces);
    std::ostringstream out;
    ctx->os = &out;
    scnsvc__GetInterfaceVersionResponseType response;
    soap_begin_send(ctx);
    // With a null tag the class supplies the element name itself. The suffix Type in the text
    // looked for below tells the type name from that of the response element.
    EXPECT_EQ(SOAP_OK, response.soap_put(ctx, nullptr, nullptr));
    // Ending the message flushes the context's buffer to out, so the text is read after this call.
    soap_end_send(ctx);
    EXPECT_NE(std::string::npos, out.str().find("<scnsvc:GetInterfaceVersionResponseType")) << out.str();
    // A required member without a value still shows as an empty element.
    EXPECT_NE(std::string::npos, out.str().find("<scnsvc:Version/>")) << out.str();
    soap_free(ctx);
}

TEST(MessageClasses, SerializingARequestWithoutTokenRegistersNothing) {
    struct soap* ctx = soap_new();
    _scnsvc__GetImageFileRequest request;
    soap_begin(ctx);
    // With Token null there is no string behind it to visit; the test asks that this leaves no
    // error.
    request.soap_serialize(ctx);
    EXPECT_EQ(SOAP_OK, ctx->error);
    soap_free(ctx);
}

TEST(MessageClasses, AllocReturnsAnUnmanagedDefaultObject) {
    const scnsvc__DeviceBusy busy;
    // busy only serves to reach soap_alloc. The new object carries no context that would free it,
    // so the test deletes it.
    scnsvc__DeviceBusy* made = busy.soap_alloc();
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(nullptr, made->soap);
    EXPECT_EQ(SOAP_TYPE_scnsvc__DeviceBusy, made->soap_type());
    delete made;
}

}  // namespace
}  // namespace bindingtest
