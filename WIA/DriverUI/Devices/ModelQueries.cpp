// The four questions the dialogs ask the model catalogue: the device picture,
// the model of a USB hardware id, the TLS sysObjectID and the scan flags.
// Each builds the whole catalogue and takes the first row whose model name
// occurs in the text.
#include <algorithm>
#include <cwctype>

#include "DeviceText.h"
#include "ModelCatalogue.h"
#include "ModuleLog.h"
#include "RegistryText.h"
#include "ScanExtension.h"
#include "SharedKeyConstants.h"
#include "SystemQueries.h"

namespace {

// The tool's program path as the registry holds it.
constexpr DWORD kToolPathLimitBytes = 512;
const wchar_t kToolProgramName[] = L"QrlFenbrook.exe";
const wchar_t kPictureFolder[] = L"PrinterMimic\\";
const wchar_t kDefaultPicture[] = L"\\PrinterMimic.png";

// The first row whose ModelName (or, when asked, USBProductId) occurs in text.
const ModelRecord* FindRow(const std::vector<ModelRecord>& rows, const std::wstring& text, bool orProductId) {
    for (const ModelRecord& row : rows) {
        if (text.find(row.ModelName) != std::wstring::npos) return &row;
        if (orProductId && text.find(row.USBProductId) != std::wstring::npos) return &row;
    }
    return nullptr;
}

// Kept apart so that it can follow the dialogs' shared system queries later.
// Position of name in text, compared without case; npos when absent.
size_t FindNoCase(const std::wstring& text, const std::wstring& name) {
    const auto equal = [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); };
    const auto found = std::search(text.begin(), text.end(), name.begin(), name.end(), equal);
    return found == text.end() ? std::wstring::npos : static_cast<size_t>(found - text.begin());
}

// A path that does not fit the platform's path limit is refused whole: a
// cut path would name another file.
std::wstring WholePathOrNothing(const std::wstring& path) {
    if (path.size() < MAX_PATH) return path;
    WriteLog(L"Picture path too long, not used: %d characters", static_cast<int>(path.size()));
    return std::wstring();
}

}  // namespace

std::wstring CQRL_ScanDS::GetPrinterMimicPath(std::wstring model) {
    std::vector<ModelRecord> rows;
    BuildModelCatalogue(rows);
    const ModelRecord* row = FindRow(rows, model, false);
    const std::wstring picture = row ? row->PrinterMimic : std::wstring();

    std::wstring toolPath;
    if (!ReadRegistryText(HKEY_LOCAL_MACHINE, kRegKeyFenbrook.c_str(), kRegValConnectScanExecutable.c_str(),
                          kToolPathLimitBytes, toolPath) ||
        toolPath.empty()) {
        const std::wstring appData = GetCommonAppDataFolder();
        if (appData.empty()) return std::wstring();
        return WholePathOrNothing(appData + kFolderMaker + kDefaultPicture);
    }
    const size_t program = FindNoCase(toolPath, kToolProgramName);
    const std::wstring folder = program == std::wstring::npos ? toolPath : toolPath.substr(0, program);
    return WholePathOrNothing(folder + kPictureFolder + picture);
}

std::wstring CQRL_ScanDS::GetModelFromHardwareId(std::wstring text) {
    std::vector<ModelRecord> rows;
    BuildModelCatalogue(rows);
    const ModelRecord* row = FindRow(rows, text, true);
    return row ? row->ModelName : text;
}

std::wstring CQRL_ScanDS::GetSslSysObjectId(std::wstring model) {
    std::vector<ModelRecord> rows;
    BuildModelCatalogue(rows);
    const ModelRecord* row = FindRow(rows, model, false);
    return row ? row->SslSysObjectId : std::wstring();
}

void CQRL_ScanDS::ApplyModelFlags(std::wstring model) {
    std::vector<ModelRecord> rows;
    BuildModelCatalogue(rows);
    const ModelRecord* row = FindRow(rows, model, false);
    m_yvpScanSupport = row && row->YVPScanSupport ? 1 : 0;
    m_ippScanSupport = row && row->IPPScanSupport ? 1 : 0;
}

bool CQRL_ScanDS::IsModelInCatalogue(const Device& device) {
    std::vector<ModelRecord> rows;
    BuildModelCatalogue(rows);
    if (!device.isUsb) return FindRow(rows, WidenBytes(device.modelTail), false) != nullptr;
    std::wstring hardwareId = device.usbHardwareId;
    for (wchar_t& c : hardwareId) c = static_cast<wchar_t>(std::towupper(c));
    return FindRow(rows, hardwareId, true) != nullptr;
}
