// Pins the generated type numbers: 17 ... 28 double as the scan client's job
// status codes, and the rest keep the registry stable for stored fault logs.
#include <gtest/gtest.h>

#include "soapH.h"

namespace {

struct NumberRow {
    const char* name;
    // The value the binding has now, against the literal it must keep; the name serves only the
    // failure message.
    int generated;
    int expected;
};

#define ROW(type, number) \
    { #type, SOAP_TYPE_##type, number }

// The job status codes: any shift here changes what the client reports.
const NumberRow kStatusCodes[] = {
    ROW(scnsvc__OperationNotAllowedForRemoteClients, 17),
    ROW(scnsvc__IncorrectJobToken, 18),
    ROW(scnsvc__JobTicketInvalidXML, 19),
    ROW(scnsvc__JobTicketValidationFailed, 20),
    ROW(scnsvc__InvalidStateException, 21),
    ROW(scnsvc__DeviceBusy, 22),
    ROW(scnsvc__NoSuchJobTemplate, 23),
    ROW(scnsvc__InvalidTemplate, 24),
    ROW(scnsvc__ScannerJammed, 25),
    ROW(scnsvc__JobCancelled, 26),
    ROW(scnsvc__NoSuchJob, 27),
    ROW(scnsvc__InternalServerError, 28),
};

const NumberRow kOtherNumbers[] = {
    ROW(int, 1),
    ROW(byte, 3),
    ROW(string, 4),
    ROW(_QName, 6),
    ROW(xsd__base64Binary, 8),
    ROW(unsignedInt, 9),
    ROW(unsignedByte, 10),
    ROW(PointerTounsignedByte, 11),
    ROW(scnsvc__base64Binary, 12),
    ROW(scnsvc__GetFileResponseType, 13),
    ROW(scnsvc__InterfaceVersionType, 14),
    ROW(scnsvc__GetInterfaceVersionResponseType, 15),
    ROW(scnsvc__InitiateScanResponseType, 16),
    ROW(scnsvc__ImageFile, 29),
    ROW(scnsvc__InvalidTemplateName, 30),
    ROW(scnsvc__TooManyEmailAddresses, 31),
    ROW(scnsvc__InvalidEmailAddress, 32),
    ROW(scnsvc__CouldNotSendEmail, 33),
    ROW(scnsvc__EmailAddressDomainNotAllowed, 34),
    ROW(_scnsvc__GetInterfaceVersionRequest, 35),
    ROW(_scnsvc__InitiateScanWithTemplateRequest, 36),
    ROW(_scnsvc__InitiateScanWithTicketRequest, 37),
    ROW(_scnsvc__GetImageFileRequest, 38),
    ROW(_scnsvc__GetImageFileResponse, 39),
    ROW(std__string, 40),
    ROW(scnsvc__ticketString, 41),
    ROW(scnsvc__ScanTemplateIDType, 42),
    ROW(scnsvc__NameType, 43),
    ROW(scnsvc__ImageFileStatusType, 44),
    ROW(scnsvc__JobIdType, 45),
    ROW(scnsvc__TokenType, 46),
    ROW(_scnsvc__contentType, 47),
    ROW(short, 49),
    ROW(PointerToscnsvc__InterfaceVersionType, 50),
    ROW(PointerToscnsvc__base64Binary, 51),
    ROW(bool, 52),
    ROW(PointerToscnsvc__TokenType, 53),
    ROW(PointerToscnsvc__ticketString, 54),
    ROW(PointerToscnsvc__ImageFile, 55),
    ROW(PointerToscnsvc__ImageFileStatusType, 56),
    ROW(PointerTo_scnsvc__contentType, 57),
    ROW(_scnsvc__GetInterfaceVersionResponse, 58),
    ROW(_scnsvc__ImageFileStatus, 59),
    ROW(_scnsvc__InitiateScanWithTemplateResponse, 60),
    ROW(_scnsvc__InitiateScanWithTicketResponse, 61),
    ROW(_scnsvc__GetFileResponseArgs, 62),
    ROW(_scnsvc__OperationNotAllowedForRemoteClients, 63),
    ROW(_scnsvc__InternalServerError, 74),
    ROW(_scnsvc__InvalidTemplateName, 75),
    ROW(_scnsvc__TooManyEmailAddresses, 76),
    ROW(_scnsvc__InvalidEmailAddress, 77),
    ROW(_scnsvc__CouldNotSendEmail, 78),
    ROW(_scnsvc__EmailAddressDomainNotAllowed, 79),
    ROW(SOAP_ENV__Detail, 80),
    ROW(PointerTo_scnsvc__CouldNotSendEmail, 81),
    ROW(PointerTo_scnsvc__DeviceBusy, 82),
    ROW(PointerTo_scnsvc__OperationNotAllowedForRemoteClients, 95),
    ROW(PointerTo_scnsvc__TooManyEmailAddresses, 97),
    ROW(PointerTo_scnsvc__GetInterfaceVersionRequest, 100),
    ROW(__scnsvc__GetInterfaceVersion, 103),
    ROW(PointerTo_scnsvc__InitiateScanWithTemplateRequest, 104),
    ROW(__scnsvc__InitiateScanJobWithTemplate, 107),
    ROW(PointerTo_scnsvc__InitiateScanWithTicketRequest, 108),
    ROW(__scnsvc__InitiateScanJob, 110),
    ROW(PointerTo_scnsvc__GetImageFileRequest, 111),
    ROW(__scnsvc__GetImageFile, 114),
    ROW(__scnsvc__GetInterfaceVersion_, 116),
    ROW(__scnsvc__InitiateScanJobWithTemplate_, 118),
    ROW(__scnsvc__InitiateScanJob_, 120),
    ROW(__scnsvc__GetImageFile_, 122),
    ROW(SOAP_ENV__Header, 123),
    ROW(SOAP_ENV__Code, 124),
    ROW(SOAP_ENV__Reason, 126),
    ROW(SOAP_ENV__Fault, 127),
};

#undef ROW

TEST(TypeNumbers, FaultClassesAreTheJobStatusCodes) {
    for (const NumberRow& row : kStatusCodes) EXPECT_EQ(row.expected, row.generated) << row.name;
}

TEST(TypeNumbers, OtherTypesKeepTheirNumbers) {
    for (const NumberRow& row : kOtherNumbers) EXPECT_EQ(row.expected, row.generated) << row.name;
}

TEST(TypeNumbers, FaultElementsFollowTheirClassesInOrder) {
    // 63 ... 74 hold the classes 17 ... 28, one to one.
    EXPECT_EQ(SOAP_TYPE__scnsvc__OperationNotAllowedForRemoteClients - 46,
              SOAP_TYPE_scnsvc__OperationNotAllowedForRemoteClients);
    EXPECT_EQ(SOAP_TYPE__scnsvc__DeviceBusy - 46, SOAP_TYPE_scnsvc__DeviceBusy);
    EXPECT_EQ(SOAP_TYPE__scnsvc__InternalServerError - 46, SOAP_TYPE_scnsvc__InternalServerError);
}

TEST(TypeNumbers, ObjectsReportTheirClassNumber) {
    scnsvc__DeviceBusy busy;
    scnsvc__InternalServerError internal;
    _scnsvc__InitiateScanWithTicketResponse ticketResponse;  // the element typedef of 16
    _scnsvc__GetImageFileRequest request;
    EXPECT_EQ(22, busy.soap_type());
    EXPECT_EQ(28, internal.soap_type());
    EXPECT_EQ(16, ticketResponse.soap_type());
    EXPECT_EQ(38, request.soap_type());
}

}  // namespace
