// Paths, seeding, listing and renaming of the preset files. Every path is
// checked for fit before it is used, and no operation deletes a file before
// its replacement is in place.
#include "PresetFiles.h"

#include <shlwapi.h>

#include "ModuleLog.h"

namespace {

// Added after the whole target name, so the unfinished copy lies in the target's own folder and
// the final move is a rename. A leftover "a.xml.partial" doesn't end in ".xml", so ListXmlFiles
// leaves it out.
const wchar_t kPartialSuffix[] = L".partial";

// True for a folder as well as a file. A path whose attributes can't be read counts as absent.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

// Compares code units without regard to case and independently of the user's language, close to
// how Windows matches file names.
bool SameFileText(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// On false, path is empty. It is cleared before folder and name are read, so it must not be the
// same string as either.
bool BuildFilePath(const std::wstring& folder, const std::wstring& name, std::wstring& path) {
    path.clear();
    if (folder.empty() || name.empty()) return false;
    std::wstring joined = folder + L"\\" + name;
    // MAX_PATH (260) counts the terminating null: 259 characters pass, 260 are refused.
    if (joined.size() >= MAX_PATH) {
        WriteLog(L"Preset path too long, refused: %s\\%s", folder.c_str(), name.c_str());
        return false;
    }
    path.swap(joined);
    return true;
}

bool BuildPresetPath(const std::wstring& folder, const std::wstring& presetName, std::wstring& path) {
    // An empty name goes on without the extension so that BuildFilePath refuses it; otherwise the
    // result would be a file named by the extension alone.
    return BuildFilePath(folder, presetName.empty() ? presetName : presetName + kPresetExtension, path);
}

// Takes a name without its extension, so the extension is cut from each constant before comparing.
bool IsSettingsFileName(const std::wstring& name) {
    for (const std::wstring* file : {&kTempXmlFile, &kLastUsedSettingsFile, &kUiSettingsFile}) {
        if (SameFileText(name, file->substr(0, file->size() - kPresetExtension.size()))) return true;
    }
    return false;
}

// Returns bare file names with their extension, in the order the file system gives them. A folder
// that is missing, empty or too long gives an empty list.
std::vector<std::wstring> ListXmlFiles(const std::wstring& folder) {
    std::vector<std::wstring> names;
    std::wstring pattern;
    if (!BuildFilePath(folder, L"*" + kPresetExtension, pattern)) return names;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const std::wstring name = found.cFileName;
        // The short-name match lets "*.xml" find "a.xmlx" too.
        if (name.size() < kPresetExtension.size() ||
            !SameFileText(name.substr(name.size() - kPresetExtension.size()), kPresetExtension))
            continue;
        names.push_back(name);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return names;
}

std::vector<std::wstring> ListUserPresets(const std::vector<std::wstring>& fileNames) {
    std::vector<std::wstring> presets;
    for (const std::wstring& file : fileNames) {
        // The last dot counts: "a.b.xml" becomes "a.b". A file named just ".xml" leaves an empty
        // name and is dropped.
        const size_t dot = file.rfind(L'.');
        const std::wstring name = dot == std::wstring::npos ? file : file.substr(0, dot);
        if (!name.empty() && !IsSettingsFileName(name)) presets.push_back(name);
    }
    return presets;
}

// True only when this call made the file; an existing target and a failed copy both give false.
bool CopyWhenMissing(const std::wstring& source, const std::wstring& target) {
    if (source.empty() || target.empty() || Exists(target)) return false;
    // TRUE makes the copy fail if the target appeared after the check, so an existing file is not
    // overwritten.
    if (CopyFileW(source.c_str(), target.c_str(), TRUE)) return true;
    WriteLog(L"Settings file %s not seeded (error %lu)", target.c_str(), GetLastError());
    return false;
}

PreparedSettingsFiles PrepareSettingsFiles(const std::wstring& makerFolder, const std::wstring& deviceFolder) {
    PreparedSettingsFiles prepared;
    if (makerFolder.empty() || deviceFolder.empty()) return prepared;
    std::wstring source, temp, lastUsed, uiSettings;
    // All paths are built before the first copy, so one that doesn't fit leaves nothing seeded
    // instead of half the set.
    if (BuildFilePath(makerFolder, kDefaultSettingsFile, source) && Exists(source) &&
        BuildFilePath(deviceFolder, kTempXmlFile, temp) &&
        BuildFilePath(deviceFolder, kLastUsedSettingsFile, lastUsed) &&
        BuildFilePath(deviceFolder, kUiSettingsFile, uiSettings)) {
        CopyWhenMissing(source, temp);
        CopyWhenMissing(source, lastUsed);
        // Copied from lastUsed, not from source, so it must come after the line that seeds
        // lastUsed. If lastUsed already existed, its values carry over.
        prepared.uiSettingsCreated = CopyWhenMissing(lastUsed, uiSettings);
    }
    // Listed after the seeding so that new files are included, and also when there was nothing to
    // seed from.
    prepared.fileNames = ListXmlFiles(deviceFolder);
    return prepared;
}

// The suffix adds 8 characters, so a target of 251 still fits (259) and one of 252 is refused,
// though BuildFilePath accepts it.
bool BuildPartialPath(const std::wstring& target, std::wstring& partial) {
    partial = target + kPartialSuffix;
    if (!target.empty() && partial.size() < MAX_PATH) return true;
    partial.clear();
    return false;
}

// Replaces target in two steps, a full copy beside it and then a move over it, so a failed copy
// leaves the old target untouched. On false, the reason is in GetLastError.
bool CopyIntoPlace(const std::wstring& source, const std::wstring& target) {
    std::wstring partial;
    if (source.empty() || !BuildPartialPath(target, partial)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    // A partial file left from before, or a link put in its place, goes (a
    // link itself, never what it points to); the copy then makes a new file
    // or fails. The move replaces the name, never a file a link points to.
    DeleteFileW(partial.c_str());
    if (CopyFileExW(source.c_str(), partial.c_str(), nullptr, nullptr, nullptr, COPY_FILE_FAIL_IF_EXISTS) &&
        MoveFileExW(partial.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // Saved at once, since the cleanup and the logging may change the last error; it is set again
    // for the caller below.
    const DWORD error = GetLastError();
    DeleteFileW(partial.c_str());
    WriteLog(L"%s not replaced by a copy of %s (error %lu)", target.c_str(), source.c_str(), error);
    SetLastError(error);
    return false;
}

// Returns 0 only when a path doesn't fit. 1 also covers a skipped seeding and a failed copy, which
// CopyIntoPlace logs.
int SeedDefaultSettingsFile(const std::wstring& makerFolder, bool force, const std::wstring& folder) {
    if (makerFolder.empty()) return 1;
    // Without force, a single .xml file in makerFolder is enough to skip the seeding.
    if (!force && !ListXmlFiles(makerFolder).empty()) return 1;
    std::wstring source, target, partial;
    if (!BuildFilePath(makerFolder, kStandardSettingsFile, source) ||
        !BuildFilePath(folder, kDefaultSettingsFile, target) || !BuildPartialPath(target, partial))
        return 0;
    // Fails without harm when the folder exists. It makes only the last level, so the parent must
    // be there already.
    CreateDirectoryW(folder.c_str(), nullptr);
    // Copy first, replace second: the old default stays until the new one is whole.
    CopyIntoPlace(source, target);
    return 1;
}

PresetRenameResult RenamePresetFile(const std::wstring& folder, const std::wstring& oldName,
                                    const std::wstring& newName, bool replace) {
    std::wstring oldPath, newPath;
    if (!BuildPresetPath(folder, oldName, oldPath) || !BuildPresetPath(folder, newName, newPath))
        return PresetRenameResult::PathTooLong;
    if (!Exists(oldPath)) return PresetRenameResult::SourceMissing;
    // Compared exactly, so "Scan" to "scan" is still a rename and goes on to the move.
    if (oldPath == newPath) return PresetRenameResult::Unchanged;
    // A rename in letter case only is a move of a file onto itself: never a replacement.
    const DWORD flags =
        MOVEFILE_WRITE_THROUGH | (replace && !SameFileText(oldPath, newPath) ? MOVEFILE_REPLACE_EXISTING : 0);
    // Without the replace flag, a different file already at newPath makes the move fail, and both
    // files stay as they were.
    if (!MoveFileExW(oldPath.c_str(), newPath.c_str(), flags)) {
        WriteLog(L"Preset %s not renamed to %s (error %lu)", oldName.c_str(), newName.c_str(), GetLastError());
        return PresetRenameResult::Failed;
    }
    return PresetRenameResult::Renamed;
}

// ERROR_SUCCESS means that no such file is left, whether deleted now or already gone, so
// DeleteCurrentPreset can then drop the item from the list.
DWORD DeletePresetFile(const std::wstring& folder, const std::wstring& name) {
    if (folder.empty()) return ERROR_SUCCESS;
    std::wstring path;
    // A path that does not fit would name another file: nothing is deleted.
    if (!BuildPresetPath(folder, name, path)) return ERROR_FILENAME_EXCED_RANGE;
    if (DeleteFileW(path.c_str())) return ERROR_SUCCESS;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return ERROR_SUCCESS;
    WriteLog(L"Preset %s not deleted (error %lu)", name.c_str(), error);
    return error;
}
