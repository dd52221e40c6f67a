// The tool's folder is one of the caller's own under the common application
// data; the tool's program itself is not needed there, only its path.
#include "ManagementTool.h"

#include <windows.h>
#include <shlobj.h>

#include <vector>

#include "ModelCatalogue.h"
#include "SharedKeyConstants.h"

namespace {

const wchar_t kToolFolder[] = L"\\Fenbrook";
const wchar_t kToolProgram[] = L"\\QrlFenbrook.exe";
const wchar_t kPictureFolder[] = L"\\PrinterMimic";

bool EntryExists() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kRegKeyFenbrook.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    const bool has = RegQueryValueExW(key, kRegValConnectScanExecutable.c_str(), nullptr, nullptr, nullptr, nullptr) ==
                     ERROR_SUCCESS;
    RegCloseKey(key);
    return has;
}

// The catalogue's picture name of the first row whose model name occurs in
// the model text, as the dialog looks it up.
std::wstring PictureName(const std::wstring& model) {
    std::vector<ModelRecord> rows;
    BuildModelCatalogue(rows);
    for (const ModelRecord& row : rows)
        if (model.find(row.ModelName) != std::wstring::npos) return row.PrinterMimic;
    return std::wstring();
}

}  // namespace

ManagementTool::ManagementTool(const std::wstring& model, const std::wstring& pictureFile) {
    const std::wstring picture = PictureName(model);
    wchar_t appData[MAX_PATH] = L"";
    if (picture.empty() || EntryExists() ||
        FAILED(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, appData)))
        return;
    const std::wstring maker = std::wstring(appData) + kFolderMaker;
    const std::wstring tool = maker + kToolFolder;
    for (const std::wstring& folder : {maker, tool, tool + kPictureFolder}) CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring target = tool + kPictureFolder + L"\\" + picture;
    if (!CopyFileW(pictureFile.c_str(), target.c_str(), FALSE)) return;

    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRegKeyFenbrook.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    const std::wstring program = tool + kToolProgram;
    m_madeEntry = RegSetValueExW(key, kRegValConnectScanExecutable.c_str(), 0, REG_SZ,
                                 reinterpret_cast<const BYTE*>(program.c_str()),
                                 static_cast<DWORD>((program.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    RegCloseKey(key);
    if (m_madeEntry) m_picturePath = target;
}

ManagementTool::~ManagementTool() {
    if (m_madeEntry) RegDeleteTreeW(HKEY_LOCAL_MACHINE, kRegKeyFenbrook.c_str());
}
