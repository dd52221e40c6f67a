// The generated type registry: creating and deleting objects by type number,
// and reading or writing an element whose type is known only at run time.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ReplyFixtures.h"
#include "soapH.h"

namespace bindingtest {
namespace {

class Registry : public ::testing::Test {
protected:
    void SetUp() override {
        ctx = soap_new1(SOAP_XML_STRICT);
        soap_set_namespaces(ctx, namespaces);
    }
    void TearDown() override {
        soap_destroy(ctx);
        soap_end(ctx);
        soap_free(ctx);
    }

    // Starts reading xml, in which {{NS}} stands for the service namespace.
    void Read(std::string xml) {
        for (size_t at; (at = xml.find("{{NS}}")) != std::string::npos;) xml.replace(at, 6, kServiceNamespace);
        input.clear();
        input.str(xml);
        ctx->is = &input;
        ASSERT_EQ(SOAP_OK, soap_begin_recv(ctx));
    }

    std::string Write(const void* object, const char* tag, int type) {
        std::ostringstream out;
        ctx->os = &out;
        soap_begin_send(ctx);
        EXPECT_EQ(SOAP_OK, soap_putelement(ctx, object, tag, -1, type));
        soap_end_send(ctx);
        ctx->os = nullptr;
        return out.str();
    }

    struct soap* ctx = nullptr;
    std::istringstream input;
};

TEST_F(Registry, InitiateResponseElementsInstantiateTheirType) {
    for (int element :
         {SOAP_TYPE__scnsvc__InitiateScanWithTemplateResponse, SOAP_TYPE__scnsvc__InitiateScanWithTicketResponse}) {
        void* object = soap_instantiate(ctx, element, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, object) << element;
        EXPECT_EQ(16, static_cast<scnsvc__InitiateScanResponseType*>(object)->soap_type());
        EXPECT_EQ(ctx, static_cast<scnsvc__InitiateScanResponseType*>(object)->soap);
    }
}

TEST_F(Registry, TextTypesAreRegisteredAsPlainStrings) {
    void* text = soap_instantiate(ctx, SOAP_TYPE_scnsvc__ticketString, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, text);
    ASSERT_NE(nullptr, ctx->clist);
    EXPECT_EQ(text, ctx->clist->ptr);
    EXPECT_EQ(SOAP_TYPE_std__string, ctx->clist->type);
}

TEST_F(Registry, NumbersWithoutAnObjectTypeInstantiateNothing) {
    // 5 the raw-XML text, 48 the context pointer, 125 a pointer, 128 past the end.
    for (int number : {5, 48, 125, 128, 0, -1}) {
        ctx->error = SOAP_OK;
        EXPECT_EQ(nullptr, soap_instantiate(ctx, number, nullptr, nullptr, nullptr)) << number;
        EXPECT_EQ(SOAP_OK, ctx->error) << number;
    }
}

TEST_F(Registry, DeletingNothingSucceedsButAnUnknownTypeIsAnError) {
    soap_clist entry{};
    entry.size = -1;
    for (int number : {SOAP_TYPE_scnsvc__DeviceBusy, SOAP_TYPE_unsignedInt, 500}) {
        entry.type = number;
        entry.ptr = nullptr;
        EXPECT_EQ(SOAP_OK, soap_fdelete(ctx, &entry)) << number;
    }
    unsigned int value = 0;
    entry.type = SOAP_TYPE_unsignedInt;
    entry.ptr = &value;
    EXPECT_EQ(SOAP_ERR, soap_fdelete(ctx, &entry));
}

TEST_F(Registry, NoTypeDerivesFromAnother) {
    EXPECT_EQ(0, soap_fbase(SOAP_TYPE_scnsvc__DeviceBusy, SOAP_TYPE_scnsvc__DeviceBusy));
    EXPECT_EQ(0, soap_fbase(SOAP_TYPE__scnsvc__DeviceBusy, SOAP_TYPE_scnsvc__DeviceBusy));
}

TEST_F(Registry, CopiesAResolvedObjectMemberWise) {
    scnsvc__base64Binary bytes;
    scnsvc__ImageFile source, target;
    source.Name = "a.jpg";
    source.Bytes = &bytes;
    soap_finsert(ctx, SOAP_TYPE_scnsvc__ImageFile, SOAP_TYPE_scnsvc__ImageFile, &target, 0, &source, nullptr);
    EXPECT_EQ("a.jpg", target.Name);
    EXPECT_EQ(&bytes, target.Bytes);
}

struct ElementCase {
    const char* xml;
    int expectedType;
};

// The registry chooses by xsi:type where there is one, which is how the otherwise unknown element
// x is read as JobIdType or as a string. The remaining rows are chosen by element name and
// namespace.
const ElementCase kElementCases[] = {
    // A fault element without xsi:type is read as its class.
    {"<k:DeviceBusy xmlns:k=\"{{NS}}\"/>", SOAP_TYPE_scnsvc__DeviceBusy},
    {"<k:ImageFileStatus xmlns:k=\"{{NS}}\">NoReadyImages</k:ImageFileStatus>", SOAP_TYPE__scnsvc__ImageFileStatus},
    {"<x xmlns:k=\"{{NS}}\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"k:JobIdType\">7</x>",
     SOAP_TYPE_scnsvc__JobIdType},
    {"<x xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
     "xsi:type=\"xsd:string\">7</x>",
     SOAP_TYPE_std__string},
    {"<k:GetImageFileResponse xmlns:k=\"{{NS}}\"/>", SOAP_TYPE__scnsvc__GetImageFileResponse},
};

TEST_F(Registry, ElementDispatchReportsTheTypeItRead) {
    for (const ElementCase& row : kElementCases) {
        Read(row.xml);
        int type = 0;
        void* object = soap_getelement(ctx, nullptr, &type);
        EXPECT_NE(nullptr, object) << row.xml << " error " << ctx->error;
        EXPECT_EQ(row.expectedType, type) << row.xml;
        if (type == SOAP_TYPE__scnsvc__ImageFileStatus && object)
            EXPECT_EQ("NoReadyImages", *static_cast<std::string*>(object));
        soap_end_recv(ctx);
    }
}

TEST_F(Registry, ElementDispatchRejectsAnUnknownElement) {
    Read("<o:Other xmlns:o=\"urn:example:other\"/>");
    int type = 0;
    EXPECT_EQ(nullptr, soap_getelement(ctx, nullptr, &type));
    EXPECT_EQ(SOAP_TAG_MISMATCH, ctx->error);
}

TEST_F(Registry, RequestElementsAreWrittenUnderTheirOwnName) {
    _scnsvc__GetImageFileRequest request;
    request.JobID = "7";
    const std::string xml = Write(&request, "anything", SOAP_TYPE__scnsvc__GetImageFileRequest);
    EXPECT_NE(std::string::npos, xml.find("<scnsvc:GetImageFileRequest")) << xml;
    EXPECT_EQ(std::string::npos, xml.find("anything")) << xml;
}

TEST_F(Registry, RecordsAreWrittenAsAnEmptyElementNamedByTheTag) {
    SOAP_ENV__Detail detail;
    const std::string xml = Write(&detail, "tag", SOAP_TYPE_SOAP_ENV__Detail);
    // After the XML declaration: <tag xmlns:...="..."/>, nothing inside.
    const size_t start = xml.find("<tag");
    ASSERT_NE(std::string::npos, start) << xml;
    EXPECT_EQ(xml.find('>', start) - 1, xml.find("/>", start)) << xml;
}

}  // namespace
}  // namespace bindingtest
