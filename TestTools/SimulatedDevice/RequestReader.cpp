// A deliberately small XML reader for requests: tags are found by scanning,
// which is all the device needs from the client's simple messages.
#include "RequestReader.h"

#include <cstdlib>

namespace simdevice {
namespace {

// "svc:Token" gives "Token"; a name without a prefix comes back whole.
std::string LocalName(const std::string& qualified) {
    size_t colon = qualified.find(':');
    return colon == std::string::npos ? qualified : qualified.substr(colon + 1);
}

// Finds the next start tag from `pos`: its qualified name, where its content
// starts and whether it closes itself. False when there is none.
bool NextStartTag(const std::string& xml, size_t& pos, std::string& name, size_t& contentStart, bool& selfClosing) {
    for (;;) {
        size_t open = xml.find('<', pos);
        if (open == std::string::npos || open + 1 >= xml.size()) return false;
        char c = xml[open + 1];
        size_t close = xml.find('>', open);
        if (close == std::string::npos) return false;
        // End tags, declarations and comments are stepped over, up to the next '>'.
        if (c == '/' || c == '?' || c == '!') {
            pos = close + 1;
            continue;
        }
        // The name ends at a blank, a slash or the '>' itself. The '>' was found above, so this
        // search cannot come back empty.
        size_t end = xml.find_first_of(" \t\r\n/>", open + 1);
        name = xml.substr(open + 1, end - open - 1);
        selfClosing = xml[close - 1] == '/';
        contentStart = close + 1;
        // Moves past the tag but not past its content, so repeated calls walk through nested
        // elements in document order.
        pos = close + 1;
        return true;
    }
}

// Writes the code point in one to four bytes, the first byte's high bits giving the length. U+20AC
// takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

// Walks the start tags to the Body, then takes the next start tag as the operation. Answer chooses
// its reply by this name, and "" ends in its fault for unknown operations.
std::string BodyOperation(const std::string& envelope) {
    size_t pos = 0;
    std::string name;
    size_t content = 0;
    bool selfClosing = false;
    while (NextStartTag(envelope, pos, name, content, selfClosing)) {
        if (LocalName(name) == "Body") {
            if (selfClosing || !NextStartTag(envelope, pos, name, content, selfClosing)) return "";
            return LocalName(name);
        }
    }
    return "";
}

// Takes the first match in document order, at any depth. When the result is false `text` keeps its
// old value, so a caller that reuses one string must look at the result before the text.
bool ElementText(const std::string& xml, const std::string& localName, std::string& text) {
    size_t pos = 0;
    std::string name;
    size_t content = 0;
    bool selfClosing = false;
    while (NextStartTag(xml, pos, name, content, selfClosing)) {
        if (LocalName(name) != localName) continue;
        if (selfClosing) {
            text.clear();
            return true;
        }
        // Looks for the end tag by the qualified name, prefix included, as the start tag spelled
        // it.
        size_t end = xml.find("</" + name, content);
        if (end == std::string::npos) return false;
        // Unescaping turns markup carried as escaped text into real tags, which a further
        // ElementText call can then read.
        text = XmlUnescape(xml.substr(content, end - content));
        return true;
    }
    return false;
}

// Decodes one level in a single pass: "&amp;lt;" becomes "&lt;" and not "<".
std::string XmlUnescape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        size_t semi = text.find(';', i);
        // With no ';' left in the text this cannot be a reference, so the '&' stays as it is.
        if (semi == std::string::npos) {
            out += text[i];
            continue;
        }
        std::string ref = text.substr(i + 1, semi - i - 1);
        // A name that is not known here is written back whole, with its '&' and ';'.
        if (ref == "lt")
            out += '<';
        else if (ref == "gt")
            out += '>';
        else if (ref == "amp")
            out += '&';
        else if (ref == "quot")
            out += '"';
        else if (ref == "apos")
            out += '\'';
        else if (!ref.empty() && ref[0] == '#')
            AppendUtf8(out, ref.size() > 1 && (ref[1] == 'x' || ref[1] == 'X')
                                ? std::strtoul(ref.c_str() + 2, nullptr, 16)
                                : std::strtoul(ref.c_str() + 1, nullptr, 10));
        else
            out += "&" + ref + ";";
        // Continues after the ';', so a decoded '&' is never read as the start of another
        // reference.
        i = semi;
    }
    return out;
}

// Serves element text and attributes in double quotes; the apostrophe is left alone. Going
// character by character keeps the '&' of an inserted reference from being escaped again.
std::string XmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string ActionOf(const std::string& contentType) {
    size_t at = contentType.find("action=");
    if (at == std::string::npos) return "";
    // Seven is the length of "action=".
    at += 7;
    // A quoted value runs to its closing quote, so it may hold a ';': action="urn:a;b" gives
    // urn:a;b. An unquoted one stops at the next ';'. Either runs to the end of the text when its
    // end mark is absent.
    if (at < contentType.size() && contentType[at] == '"') {
        size_t end = contentType.find('"', at + 1);
        return contentType.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    }
    size_t end = contentType.find(';', at);
    return contentType.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

}  // namespace simdevice
