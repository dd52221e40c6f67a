// Restoring the default ticket template after the device refused a job's
// token, ticket or template; and the narrow-to-wide helper for log texts.
#include "ScanSoapClient.h"

#include "AppDataFolder.h"
#include "ClientTunables.h"
#include "FileSystem.h"
#include "Modules.h"
#include "Paths.h"
#include "SharedKeyConstants.h"
#include "TextConversion.h"

#include <cwchar>

namespace {

const char* const kDataSourceModule = "qrlscn_TwDS.ds";
const wchar_t* const kDefaultTemplateFile = L"QRLDefault.xml";

// The shared folder suffixes start with a backslash; here they start with
// the platform's separator.
std::wstring NativeSuffix(const std::wstring& suffix) {
    std::wstring result = suffix;
    for (wchar_t& c : result)
        if (c == L'\\') c = platform::kPathSeparatorW;
    return result;
}

bool Fits(const std::wstring& path) { return path.size() < scanclient::kMaxPath; }

}  // namespace

int CScanSoapClient::CreateDefXML() {
    std::wstring appData;
    if (!platform::GetCommonAppDataFolder(appData)) return 0;

    std::wstring makerFolder = appData + NativeSuffix(kFolderMaker);
    if (!Fits(platform::JoinPath(makerFolder, L"*.xml")) || platform::FolderHasMatch(makerFolder, L"*.xml")) return 0;

    std::wstring modulePath;
    if (!platform::GetLoadedModulePath(kDataSourceModule, modulePath) && !platform::GetExecutablePath(modulePath))
        return 0;
    size_t cut = modulePath.rfind(platform::kPathSeparatorW);
    if (cut == std::wstring::npos) return 0;
    std::wstring source = platform::JoinPath(modulePath.substr(0, cut), kDefaultTemplateFile);
    if (!Fits(source)) return 0;

    std::wstring templateFolder = appData + NativeSuffix(kFolderQrlTwain) + NativeSuffix(kFolderTemplates);
    if (!Fits(templateFolder)) return 0;
    platform::CreateDirectoryTree(templateFolder);

    std::wstring destination = platform::JoinPath(templateFolder, kDefaultTemplateFile);
    if (!Fits(destination)) return 0;
    platform::CopyFileNoOverwrite(source, destination);
    return 0;
}

wchar_t* CScanSoapClient::ConvertMBCSToWCS(const char* text) {
    std::string narrow = text ? text : "";
    std::wstring wide;
    // A text the code page cannot convert is still worth logging as it is.
    if (!platform::NarrowToWide(narrow, wide)) wide = platform::WidenByChar(narrow);
    auto* buffer = new wchar_t[wide.size() + 1];
    std::wmemcpy(buffer, wide.c_str(), wide.size() + 1);
    return buffer;
}
