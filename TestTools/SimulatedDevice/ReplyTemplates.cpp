// Template loading and filling for the simulated device's replies.
#include "ReplyTemplates.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace simdevice {
namespace {

// The reference stays good after the lock is released, because std::map does not move its entries
// and none is ever erased here. A file that cannot be opened throws and leaves nothing in the
// cache, so the next call tries it again.
const std::string& Template(const std::string& file) {
    static std::mutex mutex;
    static std::map<std::string, std::string> cache;
    std::lock_guard<std::mutex> lock(mutex);
    auto found = cache.find(file);
    if (found != cache.end()) return found->second;
    std::ifstream in(std::string(KELVO_SIMDEVICE_TEMPLATES) + "/" + file, std::ios::binary);
    if (!in) throw std::runtime_error("simulated device: no template " + file);
    std::ostringstream text;
    text << in.rdbuf();
    return cache.emplace(file, text.str()).first->second;
}

}  // namespace

// One pass from left to right. Inserted values are not scanned again, so a page name or a nested
// reply that contains "{{" comes through unchanged.
std::string Render(const std::string& file, const std::map<std::string, std::string>& values) {
    const std::string& text = Template(file);
    std::string out;
    size_t reserve = text.size();
    // Room for the text and one use of each value, so that a large Base64 page does not make the
    // string grow step by step.
    for (const auto& value : values) reserve += value.second.size();
    out.reserve(reserve);
    size_t pos = 0;
    for (;;) {
        size_t open = text.find("{{", pos);
        if (open == std::string::npos) {
            out.append(text, pos, std::string::npos);
            return out;
        }
        size_t close = text.find("}}", open);
        out.append(text, pos, open - pos);
        auto value = values.find(text.substr(open + 2, close - open - 2));
        // A placeholder without a value simply disappears; MissingStatusReply relies on this.
        if (value != values.end()) out += value->second;
        pos = close + 2;
    }
}

std::string Base64(const std::string& bytes) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts matter where char is signed: a byte such as 0xFF would otherwise widen to a
        // negative number and spoil the bits above it.
        unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                     static_cast<unsigned char>(bytes[i + 2]);
        out += digits[v >> 18];
        out += digits[(v >> 12) & 63];
        out += digits[(v >> 6) & 63];
        out += digits[v & 63];
    }
    // One byte left over gives two digits and "==", two give three digits and "=". "M" (0x4D)
    // becomes "TQ==".
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += digits[v >> 18];
        out += digits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

}  // namespace simdevice
