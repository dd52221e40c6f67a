// Stand-in of the utilities module's ticket loader: the job ticket XML of a
// preset file.
#pragma once

#include <string>

class XmlDOMLoader {
public:
    XmlDOMLoader() = default;

    // Reads the preset file `presetName` of `folder` and gives the job ticket
    // built from it. 0 on success; otherwise non-zero and `ticket` empty.
    int GetXMLTicketAsString(const std::wstring& presetName, std::string& ticket, const std::wstring& folder);
};
