// The streaming base64 reader: the sink rides on the context as a plugin, and
// the element's text is decoded straight out of the context's input buffer.
#include "InlineBase64.h"

#include "stdsoap2.h"

#include <array>
#include <cstdint>
#include <memory>
#include <new>

namespace scanbinding {
namespace {

const char* const kPluginId = "kelvo-base64-sink";

// Decoded bytes are handed over in pieces of this size (a multiple of 3).
constexpr size_t kPieceBytes = 3 * 349526;  // just over 1 MiB

// The runtime's XML character codes (stdsoap2.cpp keeps them private).
constexpr soap_wchar kLessThan = -2;     // '<'
constexpr soap_wchar kEndTagStart = -3;  // '</'
constexpr soap_wchar kApostrophe = -6;   // the lowest of the codes

struct PluginData {
    Base64Sink* sink = nullptr;
};

void DeletePlugin(struct soap*, struct soap_plugin* plugin) { SOAP_FREE(nullptr, plugin->data); }

// A copied context streams nothing until its user installs a sink of its own.
int CopyPlugin(struct soap*, struct soap_plugin* to, struct soap_plugin*) {
    to->data = SOAP_MALLOC(nullptr, sizeof(PluginData));
    if (!to->data) return SOAP_EOM;
    *static_cast<PluginData*>(to->data) = PluginData{};
    return SOAP_OK;
}

int CreatePlugin(struct soap*, struct soap_plugin* plugin, void*) {
    plugin->id = kPluginId;
    plugin->fcopy = &CopyPlugin;
    plugin->fdelete = &DeletePlugin;
    return CopyPlugin(nullptr, plugin, nullptr);
}

PluginData* DataOf(struct soap* context) { return static_cast<PluginData*>(soap_lookup_plugin(context, kPluginId)); }

// Value of each byte: 0..63 for the alphabet, kBlank for what the runtime
// skips (0..32), kOther for everything the slow path must look at.
constexpr uint8_t kBlank = 64;
constexpr uint8_t kOther = 65;

constexpr std::array<uint8_t, 256> MakeTable() {
    std::array<uint8_t, 256> table{};
    for (auto& value : table) value = kOther;
    for (int c = 0; c <= 32; ++c) table[c] = kBlank;
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<uint8_t>(i);
    return table;
}

constexpr std::array<uint8_t, 256> kTable = MakeTable();

// One value's decoding into the sink.
class Decoder {
public:
    Decoder(struct soap* context, Base64Sink* sink) : m_context(context), m_sink(sink) {}
    ~Decoder() {
        if (m_handle) m_sink->CloseValue(m_handle);
    }

    unsigned char* Run(int* size);

private:
    // Decodes the text straight out of the input buffer as far as it holds
    // plain alphabet and blanks; the slow path takes any other character.
    // False at the end of the input (the reply bound counts as one).
    bool DecodeBuffered();
    size_t DecodeQuads(const unsigned char* text, size_t index, size_t length);
    bool EnsurePiece();
    bool Take(uint8_t sextet);
    bool Emit(size_t count);
    bool Flush();
    unsigned char* Finish(soap_wchar last, int* size);

    struct soap* m_context;
    Base64Sink* m_sink;
    void* m_handle = nullptr;
    std::unique_ptr<char[]> m_piece;
    size_t m_fill = 0;
    size_t m_total = 0;
    uint32_t m_bits = 0;
    int m_sextets = 0;
};

bool Decoder::Take(uint8_t sextet) {
    m_bits = (m_bits << 6) | sextet;
    if (++m_sextets < 4) return true;
    m_sextets = 0;
    return Emit(3);
}

bool Decoder::EnsurePiece() {
    if (!m_piece) {
        m_piece.reset(new (std::nothrow) char[kPieceBytes]);
        if (!m_piece) {
            m_context->error = SOAP_EOM;
            return false;
        }
    }
    return true;
}

// Appends the top `count` bytes of the gathered group to the piece.
bool Decoder::Emit(size_t count) {
    if (!EnsurePiece()) return false;
    uint32_t group = m_sextets == 0 ? m_bits : m_bits << (6 * (4 - m_sextets));
    for (size_t i = 0; i < count; ++i) m_piece[m_fill++] = static_cast<char>((group >> (16 - 8 * i)) & 0xFF);
    m_bits = 0;
    return m_fill < kPieceBytes || Flush();
}

bool Decoder::Flush() {
    m_total += m_fill;
    if (m_context->maxlength > 0 && m_total > static_cast<size_t>(m_context->maxlength)) {
        m_context->error = SOAP_LENGTH;
        return false;
    }
    if (m_fill == 0) return true;
    if (!m_handle) {
        m_handle = m_sink->OpenValue(m_context);
        if (!m_handle) {
            if (!m_context->error) m_context->error = SOAP_EOM;
            return false;
        }
    }
    m_sink->WriteValue(m_handle, m_piece.get(), m_fill);
    m_fill = 0;
    return true;
}

// Whole groups of four alphabet characters, the bulk of a page's text,
// decoded without a look at blanks or group state.
size_t Decoder::DecodeQuads(const unsigned char* text, size_t index, size_t length) {
    while (index + 4 <= length) {
        uint32_t a = kTable[text[index]], b = kTable[text[index + 1]], c = kTable[text[index + 2]],
                 d = kTable[text[index + 3]];
        if ((a | b | c | d) >= 64) break;
        uint32_t group = (a << 18) | (b << 12) | (c << 6) | d;
        m_piece[m_fill] = static_cast<char>(group >> 16);
        m_piece[m_fill + 1] = static_cast<char>(group >> 8);
        m_piece[m_fill + 2] = static_cast<char>(group);
        m_fill += 3;
        index += 4;
        if (m_fill == kPieceBytes && !Flush()) break;
    }
    return index;
}

bool Decoder::DecodeBuffered() {
    if (m_context->ahead || m_context->cdata) return true;
    if (!EnsurePiece()) return true;
    while (m_context->error == SOAP_OK) {
        const unsigned char* buffer = reinterpret_cast<const unsigned char*>(m_context->buf);
        size_t index = m_context->bufidx;
        const size_t length = m_context->buflen;
        while (index < length && m_context->error == SOAP_OK) {
            if (m_sextets == 0) {
                index = DecodeQuads(buffer, index, length);
                if (index >= length || m_context->error != SOAP_OK) break;
            }
            uint8_t value = kTable[buffer[index]];
            if (value == kOther) break;
            ++index;
            if (value != kBlank && !Take(value)) break;
        }
        m_context->bufidx = index;
        if (index < length || m_context->error != SOAP_OK) return true;
        // As the runtime's own reading does it: a failed receive is the end
        // of the input at once, whatever it left in the buffer.
        if (soap_recv(m_context)) return false;
    }
    return true;
}

unsigned char* Decoder::Finish(soap_wchar last, int* size) {
    // A group of two or three characters still holds one or two bytes.
    if ((m_sextets == 2 && !Emit(1)) || (m_sextets == 3 && !Emit(2)) || !Flush()) return nullptr;
    if (last >= 0) {  // padding: the rest of the text up to the next tag goes
        while ((int)(last = soap_get(m_context)) != EOF && last != kLessThan && last != kEndTagStart) continue;
    }
    soap_unget(m_context, last);
    *size = 0;
    if (m_handle) return static_cast<unsigned char*>(m_handle);
    // Nothing decoded: an empty value, as the runtime gives it.
    return static_cast<unsigned char*>(soap_malloc(m_context, 1));
}

unsigned char* Decoder::Run(int* size) {
    for (;;) {
        bool more = DecodeBuffered();
        if (m_context->error != SOAP_OK) return nullptr;
        soap_wchar c = more ? soap_get(m_context) : soap_wchar(EOF);
        if (c < kApostrophe) c &= 0x7FFFFFFF;  // a character written as a reference
        if (c == '=' || c < 0) return Finish(c, size);
        if (c <= 255 && kTable[c] < 64) {
            if (!Take(kTable[c])) return nullptr;
        } else if (!(c >= 0 && c <= 32)) {
            m_context->error = SOAP_TYPE;
            return nullptr;
        }
    }
}

}  // namespace

bool SetBase64Sink(struct soap* context, Base64Sink* sink) {
    PluginData* data = DataOf(context);
    if (!data && sink) {
        if (soap_register_plugin_arg(context, &CreatePlugin, nullptr) != SOAP_OK) return false;
        data = DataOf(context);
    }
    if (data) data->sink = sink;
    return data != nullptr || sink == nullptr;
}

unsigned char* ReadBase64Content(struct soap* context, int* size) {
    PluginData* data = DataOf(context);
    if (!data || !data->sink || ((context->mode & SOAP_XML_DOM) && context->dom))
        return soap_getbase64(context, size, 0);
    return Decoder(context, data->sink).Run(size);
}

}  // namespace scanbinding
