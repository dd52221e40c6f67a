// The library's own functions, through its static copy: the fault mapping by
// subcode, the error categories and their report, transport-class errors,
// safe image names and the token settings.
#include "ClientSettings.h"
#include "ClientTestSupport.h"
#include "ErrorCodeDictionary.h"
#include "FaultMapping.h"
#include "ImageFileName.h"
#include "LibraryState.h"
#include "soapH.h"

#include <gtest/gtest.h>

#include <clocale>

#include <stdexcept>

using namespace clienttest;
using namespace scanclient;

namespace {

// A SOAP 1.2 fault record as the runtime leaves it after reading a reply.
struct FaultRecord {
    // Calls the library's functions directly with fault records built in memory, and compares the
    // status, the alert flag, the notifications, the boxes and the log lines they leave. The
    // global switchProtocolFlag outlives each call, so a test resets it before reading it back. A
    // dictionary and the own-interface argument decide whether a box can appear, and BoxScript
    // answers it. FaultRecord points to its own members, so it must not be copied or moved. The
    // LocalImageName tests depend on the process locale and set it first.
    explicit FaultRecord(const char* subcodeText, int detailType = 0, bool withDetail = false) {
        code.SOAP_ENV__Value = const_cast<char*>("SOAP-ENV:Receiver");
        // A null text gives a fault that has a code but no subcode hooked up.
        if (subcodeText) {
            subcode.SOAP_ENV__Value = const_cast<char*>(subcodeText);
            code.SOAP_ENV__Subcode = &subcode;
        }
        fault.SOAP_ENV__Code = &code;
        // The detail is hooked up only on request, because a fault without one and a fault with a
        // detail of type 0 are separate cases.
        if (withDetail) {
            detail.__type = detailType;
            fault.SOAP_ENV__Detail = &detail;
        }
    }
    SOAP_ENV__Fault fault;
    SOAP_ENV__Code code;
    SOAP_ENV__Code subcode;
    SOAP_ENV__Detail detail;
};

std::shared_ptr<CErrorCodeDictionary> Dictionary() {
    auto dictionary = std::make_shared<CErrorCodeDictionary>();
    dictionary->InitExceptionStrings(LanguageModule());
    return dictionary;
}

}  // namespace

TEST(MapSoapFaultToStatus, TheFirstKnownNameInTheSubcodeDecides) {
    // boxText is the number of the expected text, or -1 when no box may appear; alert is the value
    // the call must leave in its output. The search skips three characters: "ab:DeviceBusy" leaves
    // "DeviceBusy", and "scnsvc:DeviceBusy" leaves "svc:DeviceBusy", which still contains the
    // name.
    struct Case {
        const char* subcode;
        int status;
        int boxText;
        bool alert;
    } cases[] = {
        {"scnsvc:DeviceBusy", 22, -1, true},
        {"ab:DeviceBusy", 22, -1, true},  // any three characters before the name
        {"scnsvc:IncorrectJobToken", 18, 1, false},
        {"scnsvc:InternalServerError", 28, -1, true},
        {"scnsvc:InvalidStateException", 21, 18, false},
        {"scnsvc:InvalidTemplate", 24, 17, false},
        {"scnsvc:InvalidTemplateName", 24, 17, false},  // contains InvalidTemplate
        {"scnsvc:JobCancelled", 26, -1, true},
        {"scnsvc:JobTicketInvalidXML", 19, 16, false},
        {"scnsvc:JobTicketValidationFailed", 20, 19, false},
        {"scnsvc:NoSuchJobTemplate", 23, 21, false},  // before NoSuchJob
        {"scnsvc:NoSuchJob", 27, 20, false},
        {"scnsvc:OperationNotAllowedForRemoteClients", 17, 22, false},
        {"scnsvc:InvalidURL", 28, -1, true},
        {"scnsvc:FailToProcessRequest", 28, -1, true},
        {"\"urn:other:ns\":NoSuchJob", 27, 20, false},
        {"scnsvc:DeviceBusy scnsvc:NoSuchJob", 22, -1, true},  // table order, not text order
    };
    auto dictionary = Dictionary();
    for (const Case& c : cases) {
        BoxScript boxes;
        NotificationRecorder recorder;
        FaultRecord record(c.subcode);
        // Preset to the opposite of the expected value, so the call has to write the flag for the
        // check to pass.
        bool alert = !c.alert;
        switchProtocolFlag = 0;

        SCOPED_TRACE(c.subcode);
        EXPECT_EQ(MapSoapFaultToStatus(recorder.callback(), &record.fault, 0, &alert, dictionary.get(), 1), c.status);
        EXPECT_EQ(alert, c.alert);
        // A recognised name means the device understood the request, so the protocol flag stays
        // clear, unlike for the unknown names in the next test.
        EXPECT_EQ(switchProtocolFlag, 0);
        // Closing the progress display is the only notification, whether or not a box follows.
        EXPECT_EQ(recorder.codes(), std::vector<int>{QRL_NOTIFY_CLOSEPROGRESS});
        // In this table the two ways of telling the user exclude each other: a status explained by
        // a box clears the alert flag, and one without a box sets it.
        if (c.boxText < 0) {
            EXPECT_TRUE(boxes.shown().empty());
        } else {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].text, ErrorText(c.boxText));
            EXPECT_EQ(boxes.shown()[0].caption, ErrorText(8));
            EXPECT_EQ(boxes.shown()[0].style, MB_OK | MB_TOPMOST);
        }
    }
}

// With no known name, the detail's type becomes the status if it belongs to the fault table, as 22
// does, and otherwise the status is -1. Both flags are set even when the detail gives a usable
// status.
TEST(MapSoapFaultToStatus, AFaultWithoutAKnownNameSetsBothFlags) {
    struct Case {
        const char* subcode;
        bool withDetail;
        int detailType;
        int status;
    } cases[] = {
        {"DeviceBusy", false, 0, -1},       // no prefix: "iceBusy" is searched
        {"DeviceBusy", true, 0, -1},        // a detail without a recognised element
        {"scnsvc:PaperLow", true, 31, -1},  // a detail type outside the fault table
        {"scnsvc:PaperLow", true, 3, -1},   // xsd:byte's type is "no more images": never success
        {"scnsvc:PaperLow", true, 22, 22},  // a detail of the fault table's types
        {nullptr, false, 0, -1},            // no subcode at all
        {"abc", true, 17, 17},              // exactly three characters: nothing left
    };
    for (const Case& c : cases) {
        FaultRecord record(c.subcode, c.detailType, c.withDetail);
        bool alert = false;
        // The previous row has left the flag at 1, so without this reset the check below would
        // prove nothing.
        switchProtocolFlag = 0;
        SCOPED_TRACE(c.subcode ? c.subcode : "(none)");
        EXPECT_EQ(MapSoapFaultToStatus(nullptr, &record.fault, 0, &alert, nullptr, 1), c.status);
        EXPECT_TRUE(alert);
        EXPECT_EQ(switchProtocolFlag, 1);
    }
    // Code is absent here, so it must be tested before the subcode is reached. The outcome equals
    // that of an unknown name.
    SOAP_ENV__Fault soap11;  // SOAP 1.1: no Code
    bool alert = false;
    switchProtocolFlag = 0;
    EXPECT_EQ(MapSoapFaultToStatus(nullptr, &soap11, 0, &alert, nullptr, 1), -1);
    EXPECT_TRUE(alert);
    EXPECT_EQ(switchProtocolFlag, 1);
}

TEST(MapSoapFaultToStatus, ASubcodeOfTwoCharactersThrowsOutOfRange) {
    FaultRecord record("ab");
    bool alert = false;
    // The search begins three characters in, which lies past the end of "ab". "abc" is the
    // shortest subcode that still gives a status.
    EXPECT_THROW(MapSoapFaultToStatus(nullptr, &record.fault, 0, &alert, nullptr, 1), std::out_of_range);
}

TEST(MapSoapFaultToStatus, NoFaultNoOwnInterfaceAndNoDictionary) {
    LogCapture log;
    bool alert = true;
    // A null fault also gives -1 but clears the alert flag, whereas a fault record without a known
    // name sets it.
    EXPECT_EQ(MapSoapFaultToStatus(nullptr, nullptr, 0, &alert, nullptr, 1), -1);
    EXPECT_FALSE(alert);

    CScanSoapClient client;  // the library's logger comes with the first client
    EXPECT_EQ(MapSoapFaultToStatus(nullptr, nullptr, 0, &alert, nullptr, 1), -1);
    EXPECT_TRUE(log.Contains("Soap fault structure invalid"));

    BoxScript boxes;
    NotificationRecorder recorder;
    FaultRecord token("scnsvc:IncorrectJobToken");
    switchProtocolFlag = 0;
    auto dictionary = Dictionary();
    // With the own interface off, the status 18 and its box are replaced by 1022 and a connection
    // failure notification. The dictionary is given, so the missing box is due to the last
    // argument alone.
    EXPECT_EQ(MapSoapFaultToStatus(recorder.callback(), &token.fault, 0, &alert, dictionary.get(), 0), 1022);
    EXPECT_EQ(recorder.codes(), std::vector<int>{QRL_NOTIFY_CONNFAILURE});
    EXPECT_FALSE(alert);
    EXPECT_EQ(switchProtocolFlag, 0);

    FaultRecord jam("scnsvc:ScannerJammed");
    // The question cannot be shown without texts, so the result is 26, the same as if the user had
    // cancelled.
    EXPECT_EQ(MapSoapFaultToStatus(nullptr, &jam.fault, 0, &alert, nullptr, 1), 26);  // no dictionary: no box
    EXPECT_TRUE(boxes.shown().empty());
}

TEST(MapSoapFaultToStatus, ScannerJammedAsksRetryOrCancel) {
    auto dictionary = Dictionary();
    // This is the one fault here whose status depends on the user: Retry gives 25 and Cancel gives
    // 26.
    struct Case {
        int answer;
        int status;
    } cases[] = {{IDRETRY, 25}, {IDCANCEL, 26}};
    for (const Case& c : cases) {
        BoxScript boxes;
        boxes.Answer({c.answer});
        FaultRecord jam("kx:ScannerJammed");
        bool alert = true;
        EXPECT_EQ(MapSoapFaultToStatus(nullptr, &jam.fault, 0, &alert, dictionary.get(), 1), c.status);
        // The user has already been asked, so no separate alert is wanted for either answer.
        EXPECT_FALSE(alert);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].caption, ErrorText(11));
        EXPECT_EQ(boxes.shown()[0].style, MB_RETRYCANCEL | MB_TOPMOST);
    }
}

TEST(ReportSoapError, EachErrorIsReportedByItsCategory) {
    // A null logText marks an error without a category, for which the call returns 0 and not 1.
    // boxText is then the number of a general text, or -1 when no box appears, which is the case
    // for error 0 alone.
    struct Case {
        int error;
        const char* logText;
        int boxText;
    } cases[] = {
        {3, "Error :: soap xml error....", 15},
        {9, "Error :: soap xml error....", 15},
        {45, "Error :: soap xml error....", 15},
        {53, "Error :: soap xml error....", 15},
        {1, "Error :: soap soap error....", 12},
        {12, "Error :: soap soap error....", 12},
        {41, "Error :: soap soap error....", 12},
        {-1, "Error :: soap tcp error....", 23},
        {28, "Error :: soap tcp error....", 23},
        {30, "Error :: soap ssl error....", 13},
        {14, "Error :: soap http error....", 14},
        {29, "Error :: soap http error....", 14},
        {404, "Error :: soap http error....", 14},
        {599, "Error :: soap http error....", 14},
        // No category: still a box that says what happened (the result stays 0).
        {0, nullptr, -1},
        {10, nullptr, 0},
        {20, nullptr, 5},
        {27, nullptr, 0},
        {31, nullptr, 7},
        {36, nullptr, 10},
        {38, nullptr, 10},
        {47, nullptr, 0},
        {600, nullptr, 0},
        {-2, nullptr, 0},
    };
    CScanSoapClient client;  // sets up the library's logger
    auto dictionary = Dictionary();
    for (const Case& c : cases) {
        // Made anew for each row, so a message logged for an earlier error cannot satisfy this
        // one.
        LogCapture log;
        BoxScript boxes;
        NotificationRecorder recorder;
        SCOPED_TRACE(c.error);
        EXPECT_EQ(ReportSoapError(recorder.callback(), c.error, dictionary.get(), 1), c.logText ? 1 : 0);
        // The order matters to the check: the progress display is closed before the connection
        // failure is sent. Both go out even for errors without a category.
        EXPECT_EQ(recorder.codes(), (std::vector<int>{QRL_NOTIFY_CLOSEPROGRESS, QRL_NOTIFY_CONNFAILURE}));
        EXPECT_TRUE(log.Contains("Sending CONNFAILURE Notification to DS ...\n"));
        if (c.logText) {
            EXPECT_TRUE(log.Contains(c.logText));
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].text, ErrorText(c.boxText));
            EXPECT_EQ(boxes.shown()[0].caption, ErrorText(8));  // a short title
        } else if (c.boxText >= 0) {
            ASSERT_EQ(boxes.shown().size(), 1u);
            // Without a category the box carries the number as well: error 20 shows text 5
            // followed by " (error 20)".
            EXPECT_EQ(boxes.shown()[0].text, ErrorText(c.boxText) + L" (error " + std::to_wstring(c.error) + L")");
            EXPECT_EQ(boxes.shown()[0].caption, ErrorText(8));
        } else {
            EXPECT_TRUE(boxes.shown().empty());
            // Error 0 still logs the notification line, and nothing else.
            EXPECT_EQ(log.messages().size(), 1u);
        }
    }
}

TEST(ReportSoapError, WithoutOwnInterfaceOnlyConnectionFailureIsSent) {
    CScanSoapClient client;
    // Made after the client, so lines logged while the client is set up do not count.
    LogCapture log;
    BoxScript boxes;
    NotificationRecorder recorder;
    auto dictionary = Dictionary();
    // Error 28 has a category of its own, but with the own interface off it is neither logged nor
    // shown, and 1022 takes the place of the usual 1.
    EXPECT_EQ(ReportSoapError(recorder.callback(), 28, dictionary.get(), 0), 1022);
    EXPECT_EQ(recorder.codes(), std::vector<int>{QRL_NOTIFY_CONNFAILURE});
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(log.messages().empty());
}

TEST(ReportSoapError, WithoutADictionaryTheCategoryIsLoggedButNotShown) {
    BoxScript boxes;
    // The category still decides the result, so 1 does not tell the caller that a box was seen.
    // The null callback must be accepted as well.
    EXPECT_EQ(ReportSoapError(nullptr, 30, nullptr, 1), 1);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST(IsTransportError, CoversEndOfInputHttpTcpAndTls) {
    // The numbers mark the edges: 100 and 599 are inside, 99 and 600 outside. Having a category in
    // ReportSoapError is not enough, since 1, 3 and 12 have one and are not transport errors.
    for (int e : {-1, 14, 17, 19, 28, 29, 30, 100, 200, 500, 599}) EXPECT_TRUE(IsTransportError(e)) << e;
    for (int e : {0, 1, 2, 3, 12, 13, 20, 27, 31, 44, 99, 600, -2}) EXPECT_FALSE(IsTransportError(e)) << e;
}

// Names are read as UTF-8 (a UTF-8 locale here, as the Windows code page
// holds the Latin letters); what Windows would refuse, drop or open as a
// device gets a safe form, and nothing is ever refused.
TEST(LocalImageName, GivesEveryDeviceNameASafeFormThatStaysInTheFolder) {
    // The locale is process-wide and decides which characters count as representable, so the rows
    // with Latin letters would fail without it. The test stops here if the system lacks it.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    // Three rules meet in these rows: only the part after the last slash or backslash is kept, a
    // colon is dropped without a replacement, and other forbidden characters become one underscore
    // each. So "C:\x.jpg" gives "x.jpg", but "C:x.jpg" gives "Cx.jpg". A name with nothing left
    // becomes "page".
    struct Case {
        // A std::string and not a plain pointer, because two rows hold a zero byte that would
        // otherwise end the name early.
        std::string device;
        const wchar_t* local;
    } cases[] = {
        {"page 1.jpg", L"page 1.jpg"},
        {"12:30:01.tif", L"123001.tif"},
        {"../../x.jpg", L"x.jpg"},
        {"a\\b\\c.jpg", L"c.jpg"},
        {"C:\\x.jpg", L"x.jpg"},
        {"C:x.jpg", L"Cx.jpg"},
        {"\xc3\xbc.jpg", L"\u00fc.jpg"},  // read whole, not as two bytes
        {"\xc5\xb9"
         "a.jpg",
         L"\u0179"
         L"a.jpg"},                   // not cut to its low byte ("ya.jpg")
        {"\xff\xfe.jpg", L"__.jpg"},  // no UTF-8
        {"a\x7f"
         "b\x01.jpg",
         L"a_b_.jpg"},  // control characters
        {"a<b>|?*\".jpg", L"a_b_____.jpg"},
        {"x.jpg.", L"x.jpg"},  // Windows drops trailing dots and blanks
        {"x.jpg  ", L"x.jpg"},
        {"CON", L"_CON"},
        {"nul.jpg", L"_nul.jpg"},
        {"AUX .txt", L"_AUX .txt"},
        {"COM1.jpg", L"_COM1.jpg"},
        {"COM10.jpg", L"COM10.jpg"},
        {"CONSOLE.jpg", L"CONSOLE.jpg"},
        {"..", L"page"},
        {".", L"page"},
        {"x/", L"page"},
        {":", L"page"},
        {"", L"page"},
        {std::string("a\0b.jpg", 7), L"a_b.jpg"},
        {std::string("a.jpg\0/../../x", 14), L"x"},
    };
    for (const Case& c : cases) EXPECT_EQ(LocalImageName(c.device), c.local) << c.device;
    // A long name is cut before its extension.
    std::wstring cut = LocalImageName(std::string(600, 'a') + ".jpg");
    // 604 characters go in and 200 come out: 196 letters and the four of ".jpg", which is why the
    // extension is looked for at position 196.
    EXPECT_EQ(cut.size(), 200u);
    EXPECT_EQ(cut.substr(196), L".jpg");
    // Back to the locale a program starts with, so later tests do not inherit this one.
    std::setlocale(LC_CTYPE, "C");
}

TEST(LocalImageName, ACharacterTheNarrowCodePageLacksBecomesAnUnderscore) {
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);  // ASCII only
    // Two bytes that form one character give one underscore, whereas bytes that are not valid
    // UTF-8 get one each, as in the table above.
    EXPECT_EQ(LocalImageName("\xc3\xbc.jpg"), L"_.jpg");
    // The three bytes are U+1231, whose low byte 0x31 is the digit "1"; cutting the character down
    // to that byte would invent a different name.
    EXPECT_EQ(LocalImageName("\xe1\x88\xb1.jpg"), L"_.jpg");  // not "1.jpg"
}

TEST(NumberedFileName, NumbersTheNameBeforeItsExtension) {
    // Number 1 stands for the plain name, so the first file of a name gets no suffix and numbering
    // becomes visible from 2.
    EXPECT_EQ(NumberedFileName("/f/page-1.jpg", 1), "/f/page-1.jpg");
    EXPECT_EQ(NumberedFileName("/f/page-1.jpg", 2), "/f/page-1 (2).jpg");
    // The dot belongs to the folder and not to the file, so the number goes at the end. With
    // several dots in the name itself, as in the next line, the last one starts the extension.
    EXPECT_EQ(NumberedFileName("/f.d/page", 3), "/f.d/page (3)");
    EXPECT_EQ(NumberedFileName("C:\\f.d\\a.b.tif", 12), "C:\\f.d\\a.b (12).tif");
}

TEST(ClientSettings, TokensAreTheShippedSettingsWithinTheDevicesLengths) {
    EXPECT_EQ(JobToken().size(), 16u);
    EXPECT_EQ(SubstituteJobToken().size(), 17u);
    EXPECT_NE(JobToken(), SubstituteJobToken());
    // Not read from the environment any more.
    ::setenv("KELVO_SCAN_JOB_TOKEN", "site-token", 1);
    // The value set above has 10 characters, so a length of 16 shows that it was not taken.
    EXPECT_EQ(JobToken().size(), 16u);
    ::unsetenv("KELVO_SCAN_JOB_TOKEN");
}
