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
    Decoder(struct soap* context, Base64Sink* sink) : context_(context), sink_(sink) {}
    ~Decoder() {
        if (handle_) sink_->CloseValue(handle_);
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

    struct soap* context_;
    Base64Sink* sink_;
    void* handle_ = nullptr;
    std::unique_ptr<char[]> piece_;
    size_t fill_ = 0;
    size_t total_ = 0;
    uint32_t bits_ = 0;
    int sextets_ = 0;
};

bool Decoder::Take(uint8_t sextet) {
    bits_ = (bits_ << 6) | sextet;
    if (++sextets_ < 4) return true;
    sextets_ = 0;
    return Emit(3);
}

bool Decoder::EnsurePiece() {
    if (!piece_) {
        piece_.reset(new (std::nothrow) char[kPieceBytes]);
        if (!piece_) {
            context_->error = SOAP_EOM;
            return false;
        }
    }
    return true;
}

// Appends the top `count` bytes of the gathered group to the piece.
bool Decoder::Emit(size_t count) {
    if (!EnsurePiece()) return false;
    uint32_t group = sextets_ == 0 ? bits_ : bits_ << (6 * (4 - sextets_));
    for (size_t i = 0; i < count; ++i) piece_[fill_++] = static_cast<char>((group >> (16 - 8 * i)) & 0xFF);
    bits_ = 0;
    return fill_ < kPieceBytes || Flush();
}

bool Decoder::Flush() {
    total_ += fill_;
    if (context_->maxlength > 0 && total_ > static_cast<size_t>(context_->maxlength)) {
        context_->error = SOAP_LENGTH;
        return false;
    }
    if (fill_ == 0) return true;
    if (!handle_) {
        handle_ = sink_->OpenValue(context_);
        if (!handle_) {
            if (!context_->error) context_->error = SOAP_EOM;
            return false;
        }
    }
    sink_->WriteValue(handle_, piece_.get(), fill_);
    fill_ = 0;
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
        piece_[fill_] = static_cast<char>(group >> 16);
        piece_[fill_ + 1] = static_cast<char>(group >> 8);
        piece_[fill_ + 2] = static_cast<char>(group);
        fill_ += 3;
        index += 4;
        if (fill_ == kPieceBytes && !Flush()) break;
    }
    return index;
}

bool Decoder::DecodeBuffered() {
    if (context_->ahead || context_->cdata) return true;
    if (!EnsurePiece()) return true;
    while (context_->error == SOAP_OK) {
        const unsigned char* buffer = reinterpret_cast<const unsigned char*>(context_->buf);
        size_t index = context_->bufidx;
        const size_t length = context_->buflen;
        while (index < length && context_->error == SOAP_OK) {
            if (sextets_ == 0) {
                index = DecodeQuads(buffer, index, length);
                if (index >= length || context_->error != SOAP_OK) break;
            }
            uint8_t value = kTable[buffer[index]];
            if (value == kOther) break;
            ++index;
            if (value != kBlank && !Take(value)) break;
        }
        context_->bufidx = index;
        if (index < length || context_->error != SOAP_OK) return true;
        // As the runtime's own reading does it: a failed receive is the end
        // of the input at once, whatever it left in the buffer.
        if (soap_recv(context_)) return false;
    }
    return true;
}

unsigned char* Decoder::Finish(soap_wchar last, int* size) {
    // A group of two or three characters still holds one or two bytes.
    if ((sextets_ == 2 && !Emit(1)) || (sextets_ == 3 && !Emit(2)) || !Flush()) return nullptr;
    if (last >= 0) {  // padding: the rest of the text up to the next tag goes
        while ((int)(last = soap_get(context_)) != EOF && last != kLessThan && last != kEndTagStart) continue;
    }
    soap_unget(context_, last);
    *size = 0;
    if (handle_) return static_cast<unsigned char*>(handle_);
    // Nothing decoded: an empty value, as the runtime gives it.
    return static_cast<unsigned char*>(soap_malloc(context_, 1));
}

unsigned char* Decoder::Run(int* size) {
    for (;;) {
        bool more = DecodeBuffered();
        if (context_->error != SOAP_OK) return nullptr;
        soap_wchar c = more ? soap_get(context_) : soap_wchar(EOF);
        if (c < kApostrophe) c &= 0x7FFFFFFF;  // a character written as a reference
        if (c == '=' || c < 0) return Finish(c, size);
        if (c <= 255 && kTable[c] < 64) {
            if (!Take(kTable[c])) return nullptr;
        } else if (!(c >= 0 && c <= 32)) {
            context_->error = SOAP_TYPE;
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
