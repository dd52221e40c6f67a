// Safe local image names: UTF-8 read whole, colons out, folders cut off,
// and every character Windows would refuse, drop or fold made harmless.
#include "ImageFileName.h"

#include "TextConversion.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>

namespace scanclient {
namespace {

constexpr wchar_t kReplacement = L'_';
// What is left when nothing of the device's name can be used.
const wchar_t* const kFallbackName = L"page";
// Room below Windows' 255 characters of a name (and Linux's 255 bytes) for
// the " (N)" of a taken name.
constexpr size_t kMaxNameUnits = 200;

constexpr uint32_t kInvalid = 0xFFFFFFFF;

// One code point from UTF-8 at `pos`, or kInvalid for a byte that starts no
// valid sequence (overlong forms and surrogates included); `pos` moves on.
uint32_t NextCodePoint(const std::string& text, size_t& pos) {
    const unsigned char lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80) return lead;
    int more = lead >= 0xF0 && lead <= 0xF4 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
    if (more < 0 || lead > 0xF4) return kInvalid;
    uint32_t cp = lead & (0x3F >> more);
    for (int i = 0; i < more; ++i) {
        if (pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) return kInvalid;
        cp = (cp << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
    }
    static const uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kSmallest[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kInvalid;
    return cp;
}

// The code point as wide text: one unit, or a surrogate pair where wchar_t
// has 16 bits (Windows).
std::wstring Wide(uint32_t cp) {
    if (sizeof(wchar_t) == 2 && cp >= 0x10000) {
        cp -= 0x10000;
        return std::wstring{static_cast<wchar_t>(0xD800 + (cp >> 10)), static_cast<wchar_t>(0xDC00 + (cp & 0x3FF))};
    }
    return std::wstring(1, static_cast<wchar_t>(cp));
}

bool IsRefused(uint32_t cp) {
    static const std::wstring kRefusedByWindows = L"<>\"|?*";
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) ||
           kRefusedByWindows.find(static_cast<wchar_t>(cp)) != std::wstring::npos;
}

// The 1005 path is narrow text: a character the code page lacks would make
// the announced path name another file, or none.
bool NarrowCodePageHolds(const std::wstring& character) {
    if (character.size() == 1 && character[0] < 0x80) return true;
    std::string narrow;
    return platform::WideToNarrow(character, narrow) && !narrow.empty();
}

std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return text;
}

// CON, PRN, AUX, NUL, COM1-9, LPT1-9: Windows opens the device, whatever
// extension follows and whatever blanks stand before it.
bool IsReservedDeviceName(const std::wstring& name) {
    std::wstring base = Upper(name.substr(0, name.find(L'.')));
    while (!base.empty() && base.back() == L' ') base.pop_back();
    if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL") return true;
    return base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0) &&
           base[3] >= L'1' && base[3] <= L'9';
}

size_t NarrowLength(const std::wstring& name) {
    std::string narrow;
    return platform::WideToNarrow(name, narrow) ? narrow.size() : name.size();
}

// Cuts the part before the extension until the name fits, a surrogate pair
// as one.
void CutToFit(std::wstring& name) {
    size_t dot = name.rfind(L'.');
    if (dot == 0 || dot == std::wstring::npos || name.size() - dot > kMaxNameUnits / 2) dot = name.size();
    std::wstring stem = name.substr(0, dot), extension = name.substr(dot);
    while (!stem.empty() &&
           (stem.size() + extension.size() > kMaxNameUnits || NarrowLength(stem + extension) > kMaxNameUnits)) {
        bool pair = stem.size() >= 2 && stem.back() >= 0xDC00 && stem.back() <= 0xDFFF;
        stem.resize(stem.size() - (pair ? 2 : 1));
    }
    name = stem + extension;
}

}  // namespace

std::wstring LocalImageName(const std::string& deviceName) {
    std::string bytes = deviceName;
    bytes.erase(std::remove(bytes.begin(), bytes.end(), ':'), bytes.end());
    size_t separator = bytes.find_last_of("/\\");
    if (separator != std::string::npos) bytes.erase(0, separator + 1);

    std::wstring name;
    for (size_t pos = 0; pos < bytes.size();) {
        uint32_t cp = NextCodePoint(bytes, pos);
        std::wstring character = cp == kInvalid || IsRefused(cp) ? std::wstring(1, kReplacement) : Wide(cp);
        name += NarrowCodePageHolds(character) ? character : std::wstring(1, kReplacement);
    }
    while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) name.pop_back();
    if (name.empty()) return kFallbackName;
    if (IsReservedDeviceName(name)) name.insert(name.begin(), kReplacement);
    CutToFit(name);
    return name;
}

std::string NumberedFileName(const std::string& path, int n) {
    if (n <= 1) return path;
    size_t nameStart = path.find_last_of("/\\");
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= nameStart) dot = path.size();
    return path.substr(0, dot) + " (" + std::to_string(n) + ")" + path.substr(dot);
}

}  // namespace scanclient
