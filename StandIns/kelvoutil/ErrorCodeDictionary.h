// Stand-in of the utilities module's error-text dictionary: the 33 texts of
// the scan client's messages, and the text of a device's current alerts.
#pragma once

#include "AlertStatus.h"
#include "WinTypes.h"

#include <string>
#include <vector>

class CErrorCodeDictionary {
public:
    CErrorCodeDictionary();

    // Loads the texts by position from the language module's string table
    // (ErrorTextIds.h). A text the module lacks stays empty.
    void InitExceptionStrings(HINSTANCE languageModule);

    // One line per alert: the family's own text for the alert code when it
    // has one, else the device's brief text, else the code. Empty list,
    // empty text.
    void GetErrorString(const AlertStatusList& alerts, const std::string& controllerFamily, std::wstring& text);

    // Read by position (0 to 32) by the scan client.
    std::vector<std::wstring> m_exceptionStrings;
};
