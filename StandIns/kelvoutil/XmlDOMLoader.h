// Stand-in of the utilities module's ticket loader: the job ticket XML of a
// preset file.
#pragma once

#include <string>

#include "KelvoScanUIData.h"

// Namespace of the job-model elements of tickets and preset files.
inline const char kJobModelNamespaceUri[] = "http://www.kelvo.example/schemas/yvp/jobmodel/1";

class XmlDOMLoader {
public:
    XmlDOMLoader() = default;

    // Reads the preset file `presetName` of `folder` and gives the job ticket
    // built from it. 0 on success; otherwise non-zero and `ticket` empty.
    int GetXMLTicketAsString(const std::wstring& presetName, std::string& ticket, const std::wstring& folder);

    // Windows tree only. Writes `record` as the preset file `fileName` of
    // `folder`, in the form GetXMLTicketAsString reads; the file is replaced
    // only once the new one is complete. 0 when saved. `flag` is taken as
    // the module takes it; the stand-in writes the same file either way.
    int SaveItemsToTicket(const std::wstring& fileName, const KelvoScanUIData& record, const std::wstring& folder,
                          bool flag);
    // Windows tree only. Reads the preset file `fileName` of `folder` into
    // `record` (its presetName becomes fileName). 0 when read; a missing or
    // broken file gives non-zero and leaves `record` as it was.
    int LoadItemsFromTicket(const std::wstring& fileName, KelvoScanUIData& record, const std::wstring& folder);
};
