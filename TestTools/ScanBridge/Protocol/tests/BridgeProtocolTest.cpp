// Tests of the bridge's frames: every message survives the trip, and the
// reader refuses what a broken or hostile peer could send.
#include "BridgeProtocol.h"

#include <gtest/gtest.h>

#include <cstring>

namespace bridge {
namespace {

// A byte stream over a string, as a socket would hand it out.
class MemoryStream : public ByteStream {
public:
    explicit MemoryStream(std::string bytes = "") : m_in(std::move(bytes)) {}
    bool ReadAll(void* data, size_t size) override
    {
        // All or nothing: a request for more than is left returns false and consumes nothing.
        if (m_in.size() - m_position < size)
            return false;
        std::memcpy(data, m_in.data() + m_position, size);
        m_position += size;
        return true;
    }
    bool WriteAll(const void* data, size_t size) override
    {
        // Written bytes go behind the unread ones, so the stream can read back its own output.
        m_in.append(static_cast<const char*>(data), size);
        return true;
    }

private:
    std::string m_in;
    size_t m_position = 0;
};

// Sends a message through FrameBytes, ReadFrame and Decode and returns what comes out, for the
// caller to compare field by field. It uses EXPECT because ASSERT needs a function returning void;
// after a failure the result may hold default values.
template <typename Message>
Message RoundTrip(FrameType type, const Message& message)
{
    MemoryStream stream(FrameBytes(type, message));
    Frame frame;
    EXPECT_EQ(ReadFrame(stream, frame), ReadResult::Frame);
    EXPECT_EQ(frame.type, type);
    Message back;
    EXPECT_TRUE(Decode(frame.payload, back));
    return back;
}

TEST(BridgeProtocol, EveryMessageSurvivesTheTrip)
{
    EXPECT_EQ(RoundTrip(FrameType::ExceptionStrings, ExceptionStringsRequest{"QRL_ENU.dll"}).languageModule,
              "QRL_ENU.dll");
    // The folder has two accented letters of two bytes each, so a count of characters instead of
    // bytes would cut it short.
    ScanConfigRequest config{"https://127.0.0.20", "https://127.0.0.20/webservices/ScanService/2",
                             "/tmp/Kelvo \xC3\xA9t\xC3\xA9"};
    ScanConfigRequest configBack = RoundTrip(FrameType::ScanConfig, config);
    EXPECT_EQ(configBack.baseUrl, config.baseUrl);
    EXPECT_EQ(configBack.serviceEndpoint, config.serviceEndpoint);
    EXPECT_EQ(configBack.settingsFolder, config.settingsFolder);
    EXPECT_EQ(RoundTrip(FrameType::VersionQuery, VersionQuery{"http://127.0.0.20"}).url, "http://127.0.0.20");
    // The option has its top bit set, so it survives only if the 32 bits are carried unchanged.
    ScanRequest scan{"Scan Preset.xml", "/tmp/job \xE6\x97\xA5", "Kelvo MF 4500", 0xFFFFFFFEu};
    ScanRequest scanBack = RoundTrip(FrameType::Scan, scan);
    EXPECT_EQ(scanBack.presetName, scan.presetName);
    EXPECT_EQ(scanBack.folder, scan.folder);
    EXPECT_EQ(scanBack.modelName, scan.modelName);
    EXPECT_EQ(scanBack.clientOption, scan.clientOption);
    // The -1 crosses as FF FF FF FF and must come back negative.
    VersionAnswer version = RoundTrip(FrameType::VersionAnswer, VersionAnswer{0, 2, -1});
    EXPECT_EQ(version.result, 0);
    EXPECT_EQ(version.major, 2);
    EXPECT_EQ(version.minor, -1);
    // A result with the top bit set is a negative int32_t and must return as the same number.
    EXPECT_EQ(RoundTrip(FrameType::ScanAnswer, ScanAnswer{static_cast<int32_t>(0x80070008)}).result,
              static_cast<int32_t>(0x80070008));
    NotificationFrame note = RoundTrip(FrameType::Notification, NotificationFrame{1005, 2, "/tmp/a/scan-0001.jpg"});
    EXPECT_EQ(note.code, 1005);
    EXPECT_EQ(note.priority, 2);
    EXPECT_EQ(note.text, "/tmp/a/scan-0001.jpg");
}

TEST(BridgeProtocol, HeaderIsLengthThenTypeLittleEndian)
{
    std::string bytes = FrameBytes(FrameType::ScanAnswer, ScanAnswer{0});
    // Length 4, type 102 (0x66), then the result 0. The explicit 12 is needed because the literal
    // is full of NULs.
    EXPECT_EQ(bytes, std::string("\x04\0\0\0\x66\0\0\0\0\0\0\0", 12));
    // No payload: length 0, type 104 (0x68), and nothing after the header.
    EXPECT_EQ(FrameBytes(FrameType::EndOfThread, std::string()), std::string("\0\0\0\0\x68\0\0\0", 8));
}

// Builds a text field by hand, so the malformed payloads do not depend on the writer and can hold
// bytes that are not valid text.
std::string Text(const std::string& bytes)
{
    std::string out;
    uint32_t size = static_cast<uint32_t>(bytes.size());
    out.append(reinterpret_cast<const char*>(&size), 4);  // the test runs on little-endian machines
    return out + bytes;
}

TEST(BridgeProtocol, MalformedPayloadsAreRefused)
{
    // A valid code and priority lead most cases, so that the refusal comes from what follows them.
    const std::string code(std::string("\xED\x03\0\0\x02\0\0\0", 8));  // 1005, priority 2
    // The text longer than its payload announces 16 bytes and has 3. Strings with a NUL inside are
    // given their length, or they would end at it.
    struct Case {
        const char* what;
        std::string payload;
    } cases[] = {
        {"empty", ""},
        {"cut inside an integer", code.substr(0, 6)},
        {"text longer than the payload", code + std::string("\x10\0\0\0abc", 7)},
        {"bytes after the last field", code + Text("a") + "x"},
        {"NUL inside the text", code + Text(std::string("a\0b", 3))},
        {"stray continuation byte", code + Text("\x80")},
        {"sequence cut short", code + Text("\xE6\x97")},
        {"overlong form of '/'", code + Text("\xC0\xAF")},
        {"overlong three-byte form", code + Text("\xE0\x80\xAF")},
        {"UTF-16 surrogate", code + Text("\xED\xA0\x80")},
        {"past U+10FFFF", code + Text("\xF4\x90\x80\x80")},
    };
    for (const Case& c : cases) {
        NotificationFrame note;
        EXPECT_FALSE(Decode(c.payload, note)) << c.what;
    }
    NotificationFrame good;
    // The counterpart: the same prefix with a valid four-byte sequence, U+1F4C4, is accepted, so
    // the prefix is not what the cases above fail on.
    EXPECT_TRUE(Decode(code + Text("\xF0\x9F\x93\x84 page"), good));
}

TEST(BridgeProtocol, OversizedFrameIsRefusedBeforeItsPayload)
{
    std::string header = FrameBytes(FrameType::Notification, std::string());
    uint32_t tooLong = kMaxFramePayload + 1;
    std::memcpy(&header[0], &tooLong, 4);
    // Nothing follows the header, so a reader that tried to fetch the payload would report Closed
    // instead of Oversized.
    MemoryStream stream(header);
    Frame frame;
    EXPECT_EQ(ReadFrame(stream, frame), ReadResult::Oversized);

    // The limit itself is allowed: 262144 bytes pass, one more does not.
    std::string largest = FrameBytes(FrameType::Notification, std::string(kMaxFramePayload, 'a'));
    MemoryStream fits(largest);
    EXPECT_EQ(ReadFrame(fits, frame), ReadResult::Frame);
    EXPECT_EQ(frame.payload.size(), kMaxFramePayload);
}

TEST(BridgeProtocol, StreamCutInsideAFrameIsClosed)
{
    std::string bytes = FrameBytes(FrameType::VersionQuery, VersionQuery{"http://127.0.0.20"});
    Frame frame;
    // The cuts are an empty stream, a partial header, a header without its payload, and a frame
    // lacking its last byte, 28 of 29. All of them count as Closed; a clean end is not told apart
    // from a cut.
    for (size_t cut : {size_t(0), size_t(3), kFrameHeaderSize, bytes.size() - 1}) {
        MemoryStream stream(bytes.substr(0, cut));
        EXPECT_EQ(ReadFrame(stream, frame), ReadResult::Closed) << "cut at " << cut;
    }
}

}  // namespace
}  // namespace bridge
