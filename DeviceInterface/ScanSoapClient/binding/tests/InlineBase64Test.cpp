// The streaming base64 reader against the runtime's own: the same bytes and
// the same error for every shape of content a device may send, the rest of
// the reply read as before, and the bytes handed over in large pieces.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "InlineBase64.h"
#include "ReplyFixtures.h"
#include "ReplyTemplates.h"
#include "soapScanServiceBindingProxy.h"

namespace bindingtest {
namespace {

// Collects what the reader streams.
struct MemorySink : scanbinding::Base64Sink {
    void* OpenValue(struct soap*) override {
        ++opens;
        return &handle;
    }
    void WriteValue(void*, const char* data, size_t size) override {
        bytes.append(data, size);
        pieces.push_back(size);
    }
    void CloseValue(void*) override { ++closes; }

    char handle = 0;
    int opens = 0, closes = 0;
    std::string bytes;
    std::vector<size_t> pieces;
};

struct Outcome {
    int error;
    std::string bytes;
    std::string status;  // what follows the image: read on after the bytes
};

std::string Reply(const std::string& content) {
    return std::string(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
               "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" xmlns:k=\"") +
           kServiceNamespace + "\"><env:Body><k:GetImageFileResponse><k:Image><k:Name>p.jpg</k:Name><k:Bytes>" +
           content +
           "</k:Bytes></k:Image><k:ImageFileStatus>FileReturned</k:ImageFileStatus>"
           "</k:GetImageFileResponse></env:Body></env:Envelope>";
}

Outcome Read(const std::string& content, MemorySink* sink) {
    ScanServiceBindingProxy proxy;
    std::istringstream in(Reply(content));
    proxy.is = &in;
    if (sink) EXPECT_TRUE(scanbinding::SetBase64Sink(&proxy, sink));
    _scnsvc__GetImageFileResponse response;
    Outcome outcome{proxy.recv_GetImageFile(response), "", ""};
    if (outcome.error == SOAP_OK && response.Image && response.Image->Bytes) {
        const xsd__base64Binary& bytes = response.Image->Bytes->__item;
        if (sink && !sink->bytes.empty()) {
            EXPECT_EQ(static_cast<void*>(bytes.__ptr), &sink->handle);  // the handle stands for the data
            EXPECT_EQ(bytes.__size, 0);
            outcome.bytes = sink->bytes;
        } else if (bytes.__ptr) {
            outcome.bytes.assign(reinterpret_cast<const char*>(bytes.__ptr), bytes.__size);
        }
    }
    if (response.ImageFileStatus) outcome.status = *response.ImageFileStatus;
    return outcome;
}

// Base64 of the bytes, with a line break after every `lineLength`
// characters (0: one line), as devices write it.
std::string Base64Lines(const std::string& bytes, size_t lineLength) {
    const std::string plain = simdevice::Base64(bytes);
    if (lineLength == 0) return plain;
    std::string text;
    for (size_t at = 0; at < plain.size(); at += lineLength) {
        text += plain.substr(at, lineLength);
        if (at + lineLength <= plain.size()) text += "\r\n";
    }
    return text;
}

std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919) >> 3);
    return bytes;
}

}  // namespace

TEST(InlineBase64, DecodesEveryShapeOfContentAsTheRuntimeDoes) {
    const std::string large = Base64Lines(Pattern(3 * 1024 * 1024 + 1), 76);
    const std::string cases[] = {
        "",
        "SGVsbG8sIHNjYW5uZXIh",
        "SGVsbG8=",
        "SGVsbA==",
        "SGVs\n bG8s\r\n\tIHNj  ",
        "SGVs&#10;bG8=",
        "SGVs&#x62;G8=",  // an alphabet character written as a reference
        "SGVsbG8",        // an unfinished group still gives its bytes
        "SGV",
        "SG",
        "S",
        "SGVs!bG8=",  // not base64: an error
        "SGVs\xC3\xA9",
        "SGVsbG8=junk",  // after the padding the rest up to the tag goes
        "<![CDATA[SGVsbG8=]]>",
        "SGVs<!-- note -->bG8=",
        "SGVs<k:X/>",  // an element in the text
        large,
        large + "!",
    };
    for (const std::string& content : cases) {
        SCOPED_TRACE(content.size() > 64 ? content.substr(0, 64) + "..." : content);
        Outcome runtime = Read(content, nullptr);
        MemorySink sink;
        Outcome streamed = Read(content, &sink);
        EXPECT_EQ(streamed.error, runtime.error);
        EXPECT_EQ(streamed.bytes, runtime.bytes);
        EXPECT_EQ(streamed.status, runtime.status);
        EXPECT_LE(sink.opens, 1);
        EXPECT_EQ(sink.closes, sink.opens);
    }
}

TEST(InlineBase64, APageIsHandedOverInPiecesOfAboutOneMebibyte) {
    const std::string page = Pattern(5 * 1024 * 1024 + 17);
    MemorySink sink;
    Outcome streamed = Read(Base64Lines(page, 0), &sink);
    ASSERT_EQ(streamed.error, SOAP_OK);
    EXPECT_EQ(streamed.bytes, page);
    EXPECT_LE(sink.pieces.size(), page.size() / (size_t(1) << 20) + 1);
    for (size_t i = 0; i + 1 < sink.pieces.size(); ++i) EXPECT_GE(sink.pieces[i], size_t(1) << 20);
}

TEST(InlineBase64, WithoutASinkOrAfterItIsTakenOffTheRuntimeDecodesIntoMemory) {
    ScanServiceBindingProxy proxy;
    MemorySink sink;
    EXPECT_TRUE(scanbinding::SetBase64Sink(&proxy, &sink));
    EXPECT_TRUE(scanbinding::SetBase64Sink(&proxy, nullptr));
    std::istringstream in(Reply("SGVsbG8="));
    proxy.is = &in;
    _scnsvc__GetImageFileResponse response;
    ASSERT_EQ(proxy.recv_GetImageFile(response), SOAP_OK);
    const xsd__base64Binary& bytes = response.Image->Bytes->__item;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.__ptr), bytes.__size), "Hello");
    EXPECT_EQ(sink.opens, 0);
}

}  // namespace bindingtest
