// Tests of the simulated device's own request reading: it must find what the
// client sent whatever prefixes the client's writer chose.
#include "RequestReader.h"

#include <gtest/gtest.h>

using namespace simdevice;

TEST(RequestReader, FindsTheOperationAndTextsByLocalName) {
    const std::string envelope =
        "<?xml version=\"1.0\"?><a:Envelope xmlns:a=\"e\" xmlns:b=\"s\"><a:Header/><a:Body>"
        "<b:GetImageFileRequest><b:JobID>job&amp;1</b:JobID><b:Token>t&#x41;&#66;</b:Token>"
        "</b:GetImageFileRequest></a:Body></a:Envelope>";
    EXPECT_EQ(BodyOperation(envelope), "GetImageFileRequest");
    std::string text;
    ASSERT_TRUE(ElementText(envelope, "JobID", text));
    EXPECT_EQ(text, "job&1");
    ASSERT_TRUE(ElementText(envelope, "Token", text));
    EXPECT_EQ(text, "tAB");
    EXPECT_FALSE(ElementText(envelope, "ScanJobTicketXmlDocument", text));
}

TEST(RequestReader, UnescapesTheTicketAndReadsTheAction) {
    std::string text;
    ASSERT_TRUE(
        ElementText("<Body><x:Ticket>&lt;a b=&quot;1&quot;&gt;&#xE4;&lt;/a&gt;</x:Ticket></Body>", "Ticket", text));
    EXPECT_EQ(text, "<a b=\"1\">\xc3\xa4</a>");
    ASSERT_TRUE(ElementText("<Body><Token/></Body>", "Token", text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(ActionOf("application/soap+xml; charset=utf-8; action=\"http://h/x/GetImageFile\""),
              "http://h/x/GetImageFile");
    EXPECT_EQ(BodyOperation("<E><Body/></E>"), "");
}
