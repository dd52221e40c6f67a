// Reading device replies through the proxy: one table row per canned reply,
// with the error number the call must give and what the response or the
// fault record must hold afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "LoopbackHttpServer.h"
#include "ProxyCalls.h"
#include "ReplyFixtures.h"

namespace bindingtest {
namespace {

using Check = void (*)(ScanServiceBindingProxy&, const Responses&);

// One row of the table. fixture also becomes the test's name, so it has to be unique and made of
// letters, digits and underscores, as GoogleTest demands.
struct ReplyCase {
    const char* fixture;  // under testdata/replies/, without ".http"
    Op op;
    int expected;  // error number of the call
    Check check;   // further expectations, or nullptr
};

// Constructing std::string from NULL is undefined, and the fault accessors may return NULL; the
// substitute text keeps searching and printing possible.
std::string Text(const char* s) { return s ? std::string(s) : std::string("(null)"); }

bool NoRawDetail(const char* detail) { return detail == nullptr || *detail == '\0'; }

// The length comes from __size, so zero bytes inside an image are kept. A NULL __ptr, as from a
// self-closing element, gives an empty string.
std::string Bytes(const xsd__base64Binary& b) {
    return b.__ptr ? std::string(reinterpret_cast<const char*>(b.__ptr), b.__size) : std::string();
}

// A fault the runtime had to make up because the device's could not be read.
void ExpectRuntimeMadeFault(ScanServiceBindingProxy& p, const Responses&) {
    // ASSERT_NE leaves only this helper, which is enough to keep the lines below from following a
    // NULL pointer.
    ASSERT_NE(nullptr, p.fault);
    ASSERT_NE(nullptr, p.fault->SOAP_ENV__Code);
    EXPECT_STREQ("SOAP-ENV:Sender", p.fault->SOAP_ENV__Code->SOAP_ENV__Value);
    // A detail here would mean that part of the device's own fault had been kept.
    EXPECT_EQ(nullptr, p.fault->SOAP_ENV__Detail);
}

// Shared by the rows fault_device_busy and fault_under_http_200: the same fault record is expected
// from both, and both calls give SOAP_SVR_FAULT.
void ExpectDeviceBusyFault(ScanServiceBindingProxy& p, const Responses&) {
    ASSERT_NE(nullptr, p.fault);
    ASSERT_NE(nullptr, p.fault->SOAP_ENV__Code);
    EXPECT_STREQ("SOAP-ENV:Receiver", p.fault->SOAP_ENV__Code->SOAP_ENV__Value);
    EXPECT_STREQ("scnsvc:DeviceBusy", p.soap_fault_subcode());
    EXPECT_STREQ("Device is busy", p.soap_fault_string());
    ASSERT_NE(nullptr, p.fault->SOAP_ENV__Detail);
    // A detail element the binding knows is read into a member of its own, so it shows as a
    // non-null pointer while the raw text stays empty.
    EXPECT_NE(nullptr, p.fault->SOAP_ENV__Detail->scnsvc__DeviceBusy_);
    // The runtime leaves "" rather than NULL when nothing was kept raw.
    EXPECT_TRUE(NoRawDetail(p.fault->SOAP_ENV__Detail->__any));
    EXPECT_TRUE(NoRawDetail(p.soap_fault_detail()));
}

// expected holds either a SOAP_ constant or an HTTP status; even 200 is an error number here,
// since success is SOAP_OK. Boundary rows come in pairs: a JobID of 255 characters passes and one
// of 256 gives SOAP_LENGTH. Rows are independent, because the test builds a new server, proxy and
// response set for each. The checks are lambdas without captures, which is what lets them convert
// to the function pointer Check.
const ReplyCase kReplyCases[] = {
    // InitiateScanWithTicketResponse: occurrences, lengths, strictness.
    {"ticket_ok", Op::InitiateScanJob, SOAP_OK,
     [](ScanServiceBindingProxy& p, const Responses& r) {
         EXPECT_EQ("job-0001", r.ticket.JobID);
         // A plain success leaves neither a fault nor a header behind.
         EXPECT_EQ(nullptr, p.fault);
         EXPECT_EQ(nullptr, p.header);
     }},
    {"ticket_default_namespace", Op::InitiateScanJob, SOAP_OK,
     [](ScanServiceBindingProxy&, const Responses& r) { EXPECT_EQ("job-0002", r.ticket.JobID); }},
    {"ticket_no_jobid", Op::InitiateScanJob, SOAP_OCCURS, nullptr},
    {"ticket_jobid_self_closing", Op::InitiateScanJob, SOAP_OK,
     [](ScanServiceBindingProxy&, const Responses& r) { EXPECT_EQ("", r.ticket.JobID); }},
    {"ticket_jobid_empty_pair", Op::InitiateScanJob, SOAP_LENGTH, nullptr},
    {"ticket_jobid_255", Op::InitiateScanJob, SOAP_OK,
     [](ScanServiceBindingProxy&, const Responses& r) { EXPECT_EQ(255u, r.ticket.JobID.size()); }},
    {"ticket_jobid_256", Op::InitiateScanJob, SOAP_LENGTH, nullptr},
    {"ticket_jobid_255_after_entities", Op::InitiateScanJob, SOAP_OK,
     [](ScanServiceBindingProxy&, const Responses& r) { EXPECT_EQ('&', r.ticket.JobID.back()); }},
    {"ticket_jobid_whitespace_kept", Op::InitiateScanJob, SOAP_OK,
     [](ScanServiceBindingProxy&, const Responses& r) { EXPECT_EQ(" job ", r.ticket.JobID); }},
    {"ticket_jobid_child_element", Op::InitiateScanJob, SOAP_OK,
     [](ScanServiceBindingProxy&, const Responses& r) { EXPECT_EQ("a<b>c</b>", r.ticket.JobID); }},
    {"ticket_two_jobids", Op::InitiateScanJob, SOAP_TAG_MISMATCH, nullptr},
    {"ticket_unknown_child", Op::InitiateScanJob, SOAP_TAG_MISMATCH, nullptr},
    {"ticket_child_other_namespace", Op::InitiateScanJob, SOAP_TAG_MISMATCH, nullptr},
    {"ticket_service_element_misplaced", Op::InitiateScanJob, SOAP_TAG_MISMATCH, nullptr},
    {"ticket_jobid_other_namespace", Op::InitiateScanJob, SOAP_TAG_MISMATCH, nullptr},
    // A response element of another service version is no response at all.
    {"ticket_other_version_namespace", Op::InitiateScanJob, 200, ExpectRuntimeMadeFault},
    {"ticket_soap11", Op::InitiateScanJob, SOAP_OK,
     [](ScanServiceBindingProxy& p, const Responses& r) {
         EXPECT_EQ("job-0011", r.ticket.JobID);
         // version is 1 for SOAP 1.1 and 2 for SOAP 1.2; the reader follows the envelope it
         // receives, without being told.
         EXPECT_EQ(1, p.version);
     }},
    {"ticket_trailing_body_element", Op::InitiateScanJob, SOAP_END_TAG, nullptr},
    // SOAP 1.1 allows independent elements after the response: known ones
    // are read and dropped; an unknown one sends the runtime down its fault
    // path, which reports the HTTP status with a fault of its own.
    {"ticket_soap11_trailing_known", Op::InitiateScanJob, SOAP_OK,
     [](ScanServiceBindingProxy&, const Responses& r) { EXPECT_EQ("a", r.ticket.JobID); }},
    {"ticket_soap11_trailing_unknown", Op::InitiateScanJob, 200,
     [](ScanServiceBindingProxy& p, const Responses&) {
         ASSERT_NE(nullptr, p.fault);
         // Under SOAP 1.1 the code is the plain text faultcode, not the nested SOAP_ENV__Code, and
         // Client takes the place of Sender.
         EXPECT_STREQ("SOAP-ENV:Client", p.fault->faultcode);
     }},
    {"empty_body", Op::InitiateScanJob, SOAP_OK,
     [](ScanServiceBindingProxy& p, const Responses& r) {
         // An empty body counts as success, so SOAP_OK alone does not prove that there is a job:
         // JobID can be empty.
         EXPECT_EQ("", r.ticket.JobID);
         EXPECT_EQ(nullptr, p.fault);
     }},
    {"other_body_element", Op::InitiateScanJob, 200, ExpectRuntimeMadeFault},

    // SOAP header entries.
    {"header_must_understand", Op::InitiateScanJob, SOAP_MUSTUNDERSTAND, nullptr},
    {"header_must_understand_other_role", Op::InitiateScanJob, SOAP_OK,
     [](ScanServiceBindingProxy& p, const Responses& r) {
         EXPECT_EQ("a", r.ticket.JobID);
         // The entry is addressed to another role, so its mustUnderstand does not end the call as
         // in the row before; the header object is still created.
         EXPECT_NE(nullptr, p.header);
     }},
    {"header_plain_entry", Op::InitiateScanJob, SOAP_OK, nullptr},
    {"header_empty", Op::InitiateScanJob, SOAP_OK,
     [](ScanServiceBindingProxy& p, const Responses&) { EXPECT_NE(nullptr, p.soap_header()); }},
    {"header_envelope_namespace_entry", Op::InitiateScanJob, SOAP_TAG_MISMATCH, nullptr},

    // SOAP 1.2 and 1.1 faults.
    {"fault_device_busy", Op::InitiateScanJob, SOAP_SVR_FAULT, ExpectDeviceBusyFault},
    {"fault_under_http_200", Op::InitiateScanJob, SOAP_SVR_FAULT, ExpectDeviceBusyFault},
    {"fault_sender_no_job", Op::GetImageFile, SOAP_CLI_FAULT,
     [](ScanServiceBindingProxy& p, const Responses&) {
         // The subcode names the actual reason; the error number only says that the fault is put
         // down to the sender.
         EXPECT_STREQ("scnsvc:NoSuchJob", p.soap_fault_subcode());
         EXPECT_STREQ("No such job", p.soap_fault_string());
     }},
    // The runtime classifies the code by its literal prefix: any prefix but
    // SOAP-ENV gives SOAP_FAULT, although the stored texts are normalised.
    {"fault_other_prefixes", Op::InitiateScanJob, SOAP_FAULT,
     [](ScanServiceBindingProxy& p, const Responses&) {
         ASSERT_NE(nullptr, p.fault);
         // The stored code reads the same as in fault_device_busy although the call returned
         // SOAP_FAULT, so the subcode tells a caller more about the cause than the error number
         // does.
         EXPECT_STREQ("SOAP-ENV:Receiver", p.fault->SOAP_ENV__Code->SOAP_ENV__Value);
         EXPECT_STREQ("scnsvc:DeviceBusy", p.soap_fault_subcode());
     }},
    {"fault_subcode_foreign_namespace", Op::InitiateScanJob, SOAP_SVR_FAULT,
     [](ScanServiceBindingProxy& p, const Responses&) {
         // A namespace without a prefix in the binding's table is written out as its quoted URI in
         // front of the local name.
         EXPECT_STREQ("\"urn:example:vendor\":PaperOut", p.soap_fault_subcode());
     }},
    {"fault_no_subcode", Op::InitiateScanJob, SOAP_SVR_FAULT,
     [](ScanServiceBindingProxy& p, const Responses&) {
         ASSERT_NE(nullptr, p.fault->SOAP_ENV__Code);
         EXPECT_EQ(nullptr, p.fault->SOAP_ENV__Code->SOAP_ENV__Subcode);
         // Asked twice: NULL both times, and the reader creates nothing.
         EXPECT_EQ(nullptr, p.soap_fault_subcode());
         EXPECT_EQ(nullptr, p.soap_fault_subcode());
         EXPECT_EQ(nullptr, p.fault->SOAP_ENV__Code->SOAP_ENV__Subcode);
         EXPECT_STREQ("Internal", p.soap_fault_string());
         // The order matters from here: the record has no detail until soap_fault_detail is
         // called, and that call creates an empty one while still returning NULL. Unlike the
         // subcode accessor, it changes the record it reads.
         EXPECT_EQ(nullptr, p.fault->SOAP_ENV__Detail);
         EXPECT_EQ(nullptr, p.soap_fault_detail());
         EXPECT_NE(nullptr, p.fault->SOAP_ENV__Detail);
     }},
    {"fault_unknown_detail", Op::InitiateScanJob, SOAP_SVR_FAULT,
     [](ScanServiceBindingProxy& p, const Responses&) {
         // An element the binding has no type for is kept as raw XML; the search looks for parts
         // of it, so the exact serialised form does not matter.
         const std::string detail = Text(p.soap_fault_detail());
         EXPECT_NE(std::string::npos, detail.find("Diag")) << detail;
         EXPECT_NE(std::string::npos, detail.find("code 7")) << detail;
         // Zero means that no typed value was read into the detail.
         EXPECT_EQ(0, p.fault->SOAP_ENV__Detail->__type);
     }},
    {"fault_detail_fault_and_unknown", Op::InitiateScanJob, SOAP_SVR_FAULT,
     [](ScanServiceBindingProxy& p, const Responses&) {
         // Known and unknown elements can share one detail: the first fills its typed member, the
         // second stays in the raw text.
         EXPECT_NE(nullptr, p.fault->SOAP_ENV__Detail->scnsvc__DeviceBusy_);
         EXPECT_NE(std::string::npos, Text(p.soap_fault_detail()).find("Diag"));
     }},
    {"fault_detail_email", Op::InitiateScanJob, SOAP_CLI_FAULT,
     [](ScanServiceBindingProxy& p, const Responses&) {
         ASSERT_NE(nullptr, p.fault->SOAP_ENV__Detail->scnsvc__InvalidEmailAddress_);
         EXPECT_EQ("a@b", p.fault->SOAP_ENV__Detail->scnsvc__InvalidEmailAddress_->EmailAddress);
     }},
    // Unreadable faults: the call reports the HTTP status and the fault
    // record is the runtime's own.
    {"fault_detail_two_unknown", Op::InitiateScanJob, 500, ExpectRuntimeMadeFault},
    {"fault_detail_repeated_fault_and_unknown", Op::InitiateScanJob, 500, ExpectRuntimeMadeFault},
    {"fault_detail_email_missing", Op::InitiateScanJob, 500, ExpectRuntimeMadeFault},
    {"fault_detail_fault_with_child", Op::InitiateScanJob, 500, ExpectRuntimeMadeFault},
    {"fault_two_reason_texts", Op::InitiateScanJob, 500, ExpectRuntimeMadeFault},
    {"fault_unknown_child", Op::InitiateScanJob, 500, ExpectRuntimeMadeFault},
    // A Fault with no code at all is taken for the device's own failure.
    {"fault_self_closing", Op::InitiateScanJob, SOAP_SVR_FAULT,
     [](ScanServiceBindingProxy& p, const Responses&) {
         // The fault record exists but is empty, and the accessors have to cope with the missing
         // code and reason by returning NULL.
         ASSERT_NE(nullptr, p.fault);
         EXPECT_EQ(nullptr, p.soap_fault_string());
         EXPECT_EQ(nullptr, p.soap_fault_subcode());
     }},
    {"fault_version_mismatch", Op::InitiateScanJob, SOAP_VERSIONMISMATCH, nullptr},
    {"fault_must_understand", Op::InitiateScanJob, SOAP_MUSTUNDERSTAND, nullptr},
    {"fault_soap11", Op::GetImageFile, SOAP_SVR_FAULT,
     [](ScanServiceBindingProxy& p, const Responses&) {
         EXPECT_EQ(1, p.version);
         // SOAP 1.1 has no subcodes; the accessor gives the faultcode instead, so the specific
         // cause has to be taken from the detail.
         EXPECT_STREQ("SOAP-ENV:Server", p.soap_fault_subcode());
         EXPECT_STREQ("Scanner jammed", p.soap_fault_string());
         // For SOAP 1.1 the detail hangs on the member detail; SOAP_ENV__Detail is the one for
         // SOAP 1.2.
         ASSERT_NE(nullptr, p.fault->detail);
         EXPECT_NE(nullptr, p.fault->detail->scnsvc__ScannerJammed_);
         EXPECT_TRUE(NoRawDetail(p.soap_fault_detail()));
     }},
    {"fault_soap11_client", Op::InitiateScanJob, SOAP_CLI_FAULT,
     [](ScanServiceBindingProxy& p, const Responses&) {
         EXPECT_STREQ("SOAP-ENV:Client", p.soap_fault_subcode());
         EXPECT_STREQ("Bad ticket", p.soap_fault_string());
     }},

    // HTTP statuses.
    {"http_404_html", Op::InitiateScanJob, 404, nullptr},
    {"http_500_empty", Op::InitiateScanJob, 500, nullptr},
    {"http_503_soap_ok", Op::InitiateScanJob, 503, nullptr},
    {"http_200_not_xml", Op::InitiateScanJob, 200, nullptr},

    // GetImageFileResponse.
    {"image_inline", Op::GetImageFile, SOAP_OK,
     [](ScanServiceBindingProxy&, const Responses& r) {
         ASSERT_NE(nullptr, r.image.Image);
         EXPECT_EQ("scan0001.jpg", r.image.Image->Name);
         ASSERT_NE(nullptr, r.image.Image->Bytes);
         EXPECT_EQ("Hello, scanner!", Bytes(r.image.Image->Bytes->__item));
         // id would name the attachment the bytes came from; inline content has none.
         EXPECT_EQ(nullptr, r.image.Image->Bytes->__item.id);
         EXPECT_EQ(nullptr, r.image.Image->Bytes->contentType);
         ASSERT_NE(nullptr, r.image.ImageFileStatus);
         EXPECT_EQ("FileReturned", *r.image.ImageFileStatus);
     }},
    {"image_status_first", Op::GetImageFile, SOAP_OK,
     [](ScanServiceBindingProxy&, const Responses& r) {
         // Finding both members shows that the reader accepts the status ahead of the image.
         ASSERT_NE(nullptr, r.image.Image);
         ASSERT_NE(nullptr, r.image.ImageFileStatus);
     }},
    {"image_self_closing_response", Op::GetImageFile, SOAP_OK,
     [](ScanServiceBindingProxy&, const Responses& r) {
         // The response's children are optional, so a successful call may leave both pointers NULL
         // and callers must test them before use.
         EXPECT_EQ(nullptr, r.image.Image);
         EXPECT_EQ(nullptr, r.image.ImageFileStatus);
     }},
    {"image_no_more_images", Op::GetImageFile, SOAP_OK,
     [](ScanServiceBindingProxy&, const Responses& r) {
         // A missing image is not an error here: the end of a job is told by the status text, with
         // SOAP_OK.
         EXPECT_EQ(nullptr, r.image.Image);
         EXPECT_EQ("NoMoreImagesForJob", *r.image.ImageFileStatus);
     }},
    {"image_nil", Op::GetImageFile, SOAP_OK,
     [](ScanServiceBindingProxy&, const Responses& r) {
         EXPECT_EQ(nullptr, r.image.Image);
         EXPECT_EQ("NoReadyImages", *r.image.ImageFileStatus);
     }},
    {"image_bytes_self_closing", Op::GetImageFile, SOAP_OK,
     [](ScanServiceBindingProxy&, const Responses& r) {
         ASSERT_NE(nullptr, r.image.Image);
         ASSERT_NE(nullptr, r.image.Image->Bytes);
         // Bytes itself is present but holds no data, which differs from the next rows, where a
         // missing or nil Bytes fails with SOAP_OCCURS.
         EXPECT_EQ(nullptr, r.image.Image->Bytes->__item.__ptr);
         EXPECT_EQ(0, r.image.Image->Bytes->__item.__size);
     }},
    {"image_no_bytes", Op::GetImageFile, SOAP_OCCURS, nullptr},
    {"image_bytes_nil", Op::GetImageFile, SOAP_OCCURS, nullptr},
    {"image_no_name", Op::GetImageFile, SOAP_OCCURS, nullptr},
    {"image_name_empty_pair", Op::GetImageFile, SOAP_LENGTH, nullptr},
    {"image_content_type_2", Op::GetImageFile, SOAP_LENGTH, nullptr},
    {"image_content_type_3", Op::GetImageFile, SOAP_OK,
     [](ScanServiceBindingProxy&, const Responses& r) {
         ASSERT_NE(nullptr, r.image.Image->Bytes->contentType);
         // Three characters is the shortest contentType accepted: a/b passes, while the
         // two-character row above gives SOAP_LENGTH.
         EXPECT_EQ("a/b", *r.image.Image->Bytes->contentType);
     }},
    {"image_status_300", Op::GetImageFile, SOAP_OK, nullptr},
    {"image_status_301", Op::GetImageFile, SOAP_LENGTH, nullptr},
    {"image_status_unlisted", Op::GetImageFile, SOAP_OK,
     [](ScanServiceBindingProxy&, const Responses& r) { EXPECT_EQ("SomethingNew", *r.image.ImageFileStatus); }},
    {"image_two_images", Op::GetImageFile, SOAP_TAG_MISMATCH, nullptr},
    {"image_name_latin1", Op::GetImageFile, SOAP_OK,
     [](ScanServiceBindingProxy&, const Responses& r) { EXPECT_EQ("B\xE4r.jpg", r.image.Image->Name); }},
    // Characters above U+00FF keep only their low byte (U+0141, U+20AC).
    {"image_name_above_latin1", Op::GetImageFile, SOAP_OK,
     [](ScanServiceBindingProxy&, const Responses& r) { EXPECT_EQ("\x41\xAC.jpg", r.image.Image->Name); }},
    {"image_bytes_xsi_type_bad", Op::GetImageFile, SOAP_TYPE, nullptr},
    {"image_mtom", Op::GetImageFile, SOAP_OK,
     [](ScanServiceBindingProxy&, const Responses& r) {
         ASSERT_NE(nullptr, r.image.Image);
         const xsd__base64Binary& item = r.image.Image->Bytes->__item;
         // The whole attachment is compared, zero bytes included, since Bytes goes by __size.
         EXPECT_EQ(ReadTestFile("replies/image_mtom_attachment.bin"), Bytes(item));
         // type is the content type of the MIME part, not the contentType attribute tested above.
         EXPECT_STREQ("image/jpeg", item.type);
         EXPECT_EQ("scan0002.jpg", r.image.Image->Name);
     }},
    {"image_mtom_unresolved", Op::GetImageFile, SOAP_MIME_HREF, nullptr},

    // GetInterfaceVersionResponse.
    {"version_ok", Op::GetInterfaceVersion, SOAP_OK,
     [](ScanServiceBindingProxy&, const Responses& r) {
         ASSERT_NE(nullptr, r.version.Version);
         // Three different values, so that members read into each other's places would show.
         EXPECT_EQ(1, r.version.Version->MajorVersion);
         EXPECT_EQ(2, r.version.Version->MinorVersion);
         EXPECT_EQ(3, r.version.Version->Revision);
     }},
    {"version_members_reordered", Op::GetInterfaceVersion, SOAP_OK,
     [](ScanServiceBindingProxy&, const Responses& r) { EXPECT_EQ(3, r.version.Version->Revision); }},
    {"version_blanks", Op::GetInterfaceVersion, SOAP_OK,
     [](ScanServiceBindingProxy&, const Responses& r) { EXPECT_EQ(3, r.version.Version->MajorVersion); }},
    {"version_decimal", Op::GetInterfaceVersion, SOAP_TYPE, nullptr},
    {"version_too_large", Op::GetInterfaceVersion, SOAP_TYPE, nullptr},
    {"version_empty_value", Op::GetInterfaceVersion, SOAP_EMPTY, nullptr},
    {"version_two_members", Op::GetInterfaceVersion, SOAP_OCCURS, nullptr},
    {"version_missing", Op::GetInterfaceVersion, SOAP_OCCURS, nullptr},
    {"version_nil", Op::GetInterfaceVersion, SOAP_OCCURS, nullptr},
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const ReplyCase& row, std::ostream* os) { *os << row.fixture; }

class ProxyReply : public ::testing::TestWithParam<ReplyCase> {};

// Serves one canned reply from a loopback server, makes the row's call against it and compares the
// error number before the row's own check looks at the content.
TEST_P(ProxyReply, GivesTheErrorNumberAndContent) {
    const ReplyCase& row = GetParam();
    const loopback::HttpResponse reply = LoadReply(std::string("replies/") + row.fixture + ".http");
    // The handler refers to reply, which is declared first and so outlives the server.
    loopback::LoopbackHttpServer server([&](const loopback::HttpRequest&) { return reply; });

    ScanServiceBindingProxy proxy;
    Responses responses;
    const int result = Call(proxy, row.op, server.url(kServicePath), responses);

    EXPECT_EQ(row.expected, result) << row.fixture << " (" << OpName(row.op) << ")";
    // The number returned and the one left in the context have to agree.
    EXPECT_EQ(row.expected, proxy.error);
    // Runs while proxy is alive, because pointers in the responses and the fault record refer to
    // memory that its context manages.
    if (row.check) row.check(proxy, responses);
    server.stop();
}

// The lambda makes the fixture the last part of the name, as in
// Fixtures/ProxyReply.GivesTheErrorNumberAndContent/ticket_ok, so that one row can be run alone
// with a filter.
INSTANTIATE_TEST_SUITE_P(Fixtures, ProxyReply, ::testing::ValuesIn(kReplyCases),
                         [](const ::testing::TestParamInfo<ReplyCase>& info) {
                             return std::string(info.param.fixture);
                         });

}  // namespace
}  // namespace bindingtest
