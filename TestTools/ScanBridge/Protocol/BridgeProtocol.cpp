// Writing and strict reading of the bridge's frames and payloads; the same
// code on the Windows side and in the native bridge host.
#include "BridgeProtocol.h"

#include <utility>

namespace bridge {
namespace {

// Turns messages into frames and back, independent of the machine's byte order. Encode chains a
// writer over a message's fields and Decode chains a reader over the same fields, so both lists
// must change together. FrameBytes puts length and type before the payload; ReadFrame takes them
// off again and checks only the length, leaving the contents to Decode. Texts are validated when
// decoded, not when encoded.
void PutU32(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// The bytes must be unsigned: a negative char would be sign-extended over the higher bytes. ED 03
// 00 00 gives 0xED + 3 * 256 = 1005.
uint32_t GetU32(const unsigned char* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Writes fields front to back, in the order the reader below takes them.
class PayloadWriter {
public:
    PayloadWriter& U32(uint32_t value)
    {
        PutU32(m_out, value);
        return *this;
    }

    PayloadWriter& I32(int32_t value) { return U32(static_cast<uint32_t>(value)); }

    // The count is in bytes, not characters: a single e with acute accent goes out as 02 00 00 00
    // C3 A9.
    PayloadWriter& Text(const std::string& text)
    {
        U32(static_cast<uint32_t>(text.size()));
        m_out += text;
        return *this;
    }

    // Moves the buffer out, so the writer is spent afterwards.
    std::string Done() { return std::move(m_out); }

private:
    std::string m_out;
};

// Reads fields off a payload front to back; any shortfall sticks.
class PayloadReader {
public:
    // Keeps a reference, so the payload must outlive the reader.
    explicit PayloadReader(const std::string& payload) : m_payload(payload) {}

    PayloadReader& U32(uint32_t& value)
    {
        // A failed read leaves `value` as it was, and every later read in the chain then fails
        // too.
        if (!m_ok || m_payload.size() - m_position < 4) {
            m_ok = false;
            return *this;
        }
        value = GetU32(reinterpret_cast<const unsigned char*>(m_payload.data()) + m_position);
        m_position += 4;
        return *this;
    }

    PayloadReader& I32(int32_t& value)
    {
        // Starting from 0 means that a failed read sets `value` to 0, unlike U32.
        uint32_t raw = 0;
        U32(raw);
        value = static_cast<int32_t>(raw);
        return *this;
    }

    PayloadReader& Text(std::string& text)
    {
        uint32_t size = 0;
        U32(size);
        // m_position never passes the end, so the subtraction cannot wrap; adding a huge announced
        // size to the position could, where size_t has 32 bits.
        if (!m_ok || m_payload.size() - m_position < size) {
            m_ok = false;
            return *this;
        }
        text.assign(m_payload, m_position, size);
        m_position += size;
        // A refused text has already been stored in the target, so a message is not to be used
        // after Decode returns false.
        m_ok = IsValidText(text);
        return *this;
    }

    // Every field read and nothing left over.
    bool Done() const { return m_ok && m_position == m_payload.size(); }

private:
    const std::string& m_payload;
    size_t m_position = 0;
    bool m_ok = true;
};

// Length of the UTF-8 sequence that starts with `lead`, 0 for a byte that
// cannot start one.
size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII; 80 to BF are
    // continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

}  // namespace

bool IsValidText(const std::string& utf8)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    size_t size = utf8.size();
    for (size_t i = 0; i < size;) {
        size_t length = SequenceLength(bytes[i]);
        // The length test also keeps the loop below from reading past the end of the text.
        if (length == 0 || bytes[i] == 0 || size - i < length)
            return false;
        // The mask keeps the lead byte's value bits, 0x0F for length 3. E6 97 A5 starts as 6,
        // becomes 0x197 and ends as 0x65E5.
        uint32_t code = length == 1 ? bytes[i] : bytes[i] & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
            code = code << 6 | (bytes[i + k] & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and values past U+10FFFF.
        static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // E0 80 AF decodes to 0x2F, below the 0x800 a three-byte form must reach; ED A0 80 gives
        // 0xD800, and F4 90 80 80 gives 0x110000.
        if (code < kSmallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        i += length;
    }
    return true;
}

std::string Encode(const ExceptionStringsRequest& message)
{
    return PayloadWriter().Text(message.languageModule).Done();
}

std::string Encode(const ScanConfigRequest& message)
{
    return PayloadWriter()
        .Text(message.baseUrl)
        .Text(message.serviceEndpoint)
        .Text(message.settingsFolder)
        .Done();
}

std::string Encode(const VersionQuery& message) { return PayloadWriter().Text(message.url).Done(); }

std::string Encode(const ScanRequest& message)
{
    return PayloadWriter()
        .Text(message.presetName)
        .Text(message.folder)
        .Text(message.modelName)
        .U32(message.clientOption)
        .Done();
}

std::string Encode(const VersionAnswer& message)
{
    return PayloadWriter().I32(message.result).I32(message.major).I32(message.minor).Done();
}

std::string Encode(const ScanAnswer& message) { return PayloadWriter().I32(message.result).Done(); }

std::string Encode(const NotificationFrame& message)
{
    return PayloadWriter().I32(message.code).I32(message.priority).Text(message.text).Done();
}

bool Decode(const std::string& payload, ExceptionStringsRequest& message)
{
    return PayloadReader(payload).Text(message.languageModule).Done();
}

bool Decode(const std::string& payload, ScanConfigRequest& message)
{
    return PayloadReader(payload)
        .Text(message.baseUrl)
        .Text(message.serviceEndpoint)
        .Text(message.settingsFolder)
        .Done();
}

bool Decode(const std::string& payload, VersionQuery& message) { return PayloadReader(payload).Text(message.url).Done(); }

bool Decode(const std::string& payload, ScanRequest& message)
{
    return PayloadReader(payload)
        .Text(message.presetName)
        .Text(message.folder)
        .Text(message.modelName)
        .U32(message.clientOption)
        .Done();
}

// Done accepts exactly 12 bytes here; 11 or 13 are refused.
bool Decode(const std::string& payload, VersionAnswer& message)
{
    return PayloadReader(payload).I32(message.result).I32(message.major).I32(message.minor).Done();
}

bool Decode(const std::string& payload, ScanAnswer& message) { return PayloadReader(payload).I32(message.result).Done(); }

// The shortest valid payload is also 12 bytes: code, priority and a zero text count.
bool Decode(const std::string& payload, NotificationFrame& message)
{
    return PayloadReader(payload).I32(message.code).I32(message.priority).Text(message.text).Done();
}

std::string FrameBytes(FrameType type, const std::string& payload)
{
    std::string out;
    out.reserve(kFrameHeaderSize + payload.size());
    PutU32(out, static_cast<uint32_t>(payload.size()));
    PutU32(out, static_cast<uint32_t>(type));
    out += payload;
    return out;
}

ReadResult ReadFrame(ByteStream& stream, Frame& frame)
{
    unsigned char header[kFrameHeaderSize];
    if (!stream.ReadAll(header, sizeof header))
        return ReadResult::Closed;
    uint32_t length = GetU32(header);
    // Checked before anything is allocated. The unread payload is still in the stream, so no
    // further frame can be read from it.
    if (length > kMaxFramePayload)
        return ReadResult::Oversized;
    // Any number passes here, known or not; the receiver decides which types it takes.
    frame.type = static_cast<FrameType>(GetU32(header + 4));
    frame.payload.assign(length, '\0');
    // A frame without payload, such as EndOfThread, is complete after its header.
    if (length != 0 && !stream.ReadAll(&frame.payload[0], length))
        return ReadResult::Closed;
    return ReadResult::Frame;
}

bool WriteFrame(ByteStream& stream, FrameType type, const std::string& payload)
{
    std::string bytes = FrameBytes(type, payload);
    return stream.WriteAll(bytes.data(), bytes.size());
}

}  // namespace bridge
