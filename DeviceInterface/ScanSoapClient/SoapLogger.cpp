// Fault log writer: one entry per failed request, appended to
// <common app data>/Kelvo/Logs/soapfault.txt and closed again at once.
#include "SoapLogger.h"

#include "AppDataFolder.h"
#include "ClientTunables.h"
#include "FileSystem.h"
#include "Paths.h"
#include "soapH.h"

#include <sstream>

namespace {

// A path that does not fit the system's path buffer is not written at all:
// a cut-off path would name some other file.
bool Fits(const std::string& path) { return path.size() < scanclient::kMaxPath; }

}  // namespace

void SoapLogger::WriteSoapFault(struct soap* context) {
    if (context == nullptr) return;
    std::string appData;
    if (!platform::GetCommonAppDataFolder(appData)) return;
    std::string folder = platform::JoinPath(platform::JoinPath(appData, "Kelvo"), "Logs");
    if (!Fits(folder)) return;
    if (!platform::DirectoryExists(folder))
        platform::CreateDirectoryOne(folder);  // one level; "Kelvo" is expected to exist
    std::string path = platform::JoinPath(folder, "soapfault.txt");
    if (!Fits(path)) return;

    std::ostringstream entry;
    ::soap_stream_fault(context, entry);
    entry << "\r\n";
    const std::string text = entry.str();

    // A link planted in the log's place must not redirect the entry.
    platform::AppendToFileNoFollow(path, text);
}
