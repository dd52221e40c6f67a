// The frames between the device client interface of the Windows side and the
// native bridge host that runs the scan client, compiled into both trees.
#pragma once

// A frame is an 8-byte header, then its payload:
//   u32 payload length (bytes after the header), u32 frame type,
// both little-endian. Payload fields follow one another without padding:
//   integers as 32-bit little-endian two's complement,
//   texts as a u32 byte count followed by that many bytes of UTF-8, without
//   a terminator. A text must be valid UTF-8 and hold no NUL: on either side
//   a NUL would cut a path short, so such a frame is malformed.
// Every text crosses as UTF-8, whatever the code page of either side; each
// side converts to and from its own narrow and wide forms explicitly.
// A frame whose payload does not parse exactly (a field cut short, bytes left
// over, a type the receiver does not take) is malformed.

#include <cstddef>
#include <cstdint>
#include <string>

namespace bridge {

constexpr size_t kFrameHeaderSize = 8;
// Far above the largest frame (a scan request with two paths of 32,767
// UTF-16 units, at most 3 bytes each in UTF-8), small enough that a corrupt
// length cannot make a reader allocate much.
constexpr uint32_t kMaxFramePayload = 256 * 1024;

// Requests (Windows side to bridge) in the order the device client interface
// makes them, then the answers and the job's stream (bridge to Windows side).
enum class FrameType : uint32_t {
    ExceptionStrings = 1,  // text: file name of the language module, "" for none
    ScanConfig = 2,        // texts: base URL, service endpoint, settings folder (Linux path)
    VersionQuery = 3,      // text: URL
    Scan = 4,              // texts: preset name, folder (Linux path), model; integer: client option
    VersionAnswer = 101,   // integers: result, major, minor
    ScanAnswer = 102,      // integer: Scan's result, sent as soon as Scan returns
    Notification = 103,    // integers: code, priority; text: text (UTF-8)
    EndOfThread = 104,     // empty: the job's image thread has ended
};

struct ExceptionStringsRequest {
    std::string languageModule;
};

struct ScanConfigRequest {
    std::string baseUrl;
    std::string serviceEndpoint;
    std::string settingsFolder;
};

struct VersionQuery {
    std::string url;
};

struct ScanRequest {
    std::string presetName;
    std::string folder;
    std::string modelName;
    uint32_t clientOption = 0;
};

struct VersionAnswer {
    int32_t result = 1;
    int32_t major = 0;
    int32_t minor = 0;
};

struct ScanAnswer {
    int32_t result = 1;
};

struct NotificationFrame {
    int32_t code = 0;
    int32_t priority = 0;
    std::string text;
};

// One frame as it was read: its type and its raw payload.
struct Frame {
    FrameType type = FrameType::EndOfThread;
    std::string payload;
};

// Payloads of each message. Decode fails (false) on a malformed payload.
std::string Encode(const ExceptionStringsRequest& message);
std::string Encode(const ScanConfigRequest& message);
std::string Encode(const VersionQuery& message);
std::string Encode(const ScanRequest& message);
std::string Encode(const VersionAnswer& message);
std::string Encode(const ScanAnswer& message);
std::string Encode(const NotificationFrame& message);
bool Decode(const std::string& payload, ExceptionStringsRequest& message);
bool Decode(const std::string& payload, ScanConfigRequest& message);
bool Decode(const std::string& payload, VersionQuery& message);
bool Decode(const std::string& payload, ScanRequest& message);
bool Decode(const std::string& payload, VersionAnswer& message);
bool Decode(const std::string& payload, ScanAnswer& message);
bool Decode(const std::string& payload, NotificationFrame& message);

// Header and payload of one frame, ready to send.
std::string FrameBytes(FrameType type, const std::string& payload);

template <typename Message>
std::string FrameBytes(FrameType type, const Message& message)
{
    return FrameBytes(type, Encode(message));
}

bool IsValidText(const std::string& utf8);

// A byte stream under the frames: a socket of either side.
class ByteStream {
public:
    virtual ~ByteStream() = default;
    // All of `size` bytes, or false when the stream ended or failed first.
    virtual bool ReadAll(void* data, size_t size) = 0;
    virtual bool WriteAll(const void* data, size_t size) = 0;
};

enum class ReadResult {
    Frame,      // `frame` holds the next frame
    Closed,     // the stream ended before a whole frame (clean end or a cut)
    Oversized,  // the header announced more than kMaxFramePayload; nothing more was read
};

ReadResult ReadFrame(ByteStream& stream, Frame& frame);
// One WriteAll call per frame, so that a stream that serialises its writes
// never interleaves two frames.
bool WriteFrame(ByteStream& stream, FrameType type, const std::string& payload);

}  // namespace bridge
