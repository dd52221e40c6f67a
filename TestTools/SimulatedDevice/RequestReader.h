// The simulated device's own reading of a SOAP request: the Body's element
// and the text of a child element, found by local name whatever the prefix.
#pragma once

#include <string>

namespace simdevice {

// Local name of the first element inside the Body ("" when there is none).
std::string BodyOperation(const std::string& envelope);

// Unescaped text of the first element with this local name; false when the
// element is absent. A self-closing element gives "".
bool ElementText(const std::string& xml, const std::string& localName, std::string& text);

// Entity and character references decoded, the decoded characters as UTF-8.
std::string XmlUnescape(const std::string& text);
std::string XmlEscape(const std::string& text);

// The action parameter of a SOAP 1.2 content type.
std::string ActionOf(const std::string& contentType);

}  // namespace simdevice
