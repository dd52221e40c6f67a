// Stand-in of the utilities module's ticket loader: the job ticket XML of a
// preset file.
#pragma once

#include <string>

#include "KelvoScanUIData.h"

// Namespace of the job-model elements of tickets and preset files.
inline const char kJobModelNamespaceUri[] = "http://www.kelvo.example/schemas/yvp/jobmodel/1";

// A preset file's largest size. A real ticket is a few kilobytes: a larger
// file is no preset, and is refused before it is read.
constexpr unsigned long long kMaxPresetFileBytes = 1024 * 1024;

class XmlDOMLoader {
public:
    XmlDOMLoader() = default;

    // Reads the preset file `presetName` of `folder` and gives the job ticket
    // built from it. 0 on success; otherwise non-zero and `ticket` empty (a
    // file above kMaxPresetFileBytes included).
    int GetXMLTicketAsString(const std::wstring& presetName, std::string& ticket, const std::wstring& folder);

    // Windows tree only. Writes `record` as the preset file `fileName` of
    // `folder`, in the form GetXMLTicketAsString reads; the file is replaced
    // only once the new one is complete; the new one is always a file of its
    // own, never written through a link left in its place. 0 when saved. `flag` is taken as
    // the module takes it; the stand-in writes the same file either way.
    int SaveItemsToTicket(const std::wstring& fileName, const KelvoScanUIData& record, const std::wstring& folder,
                          bool flag);
    // Windows tree only. Reads the preset file `fileName` of `folder` into
    // `record` (its presetName becomes fileName). 0 when read; a missing,
    // broken or oversized file, or a path too long, gives non-zero, leaves
    // `record` as it was and writes one log line.
    int LoadItemsFromTicket(const std::wstring& fileName, KelvoScanUIData& record, const std::wstring& folder);
};
