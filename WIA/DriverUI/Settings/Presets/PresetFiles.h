// The settings files and user presets of the device working folder: their
// names, their paths, how they are seeded, listed, renamed and deleted.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Files of the device working folder.
inline const std::wstring kTempXmlFile = L"TempXml.xml";
inline const std::wstring kLastUsedSettingsFile = L"LastUsedSettings.xml";
inline const std::wstring kUiSettingsFile = L"UISettings.xml";
// The default ticket of the maker's folder, and the standard file that may seed it.
inline const std::wstring kDefaultSettingsFile = L"QRLDefault.xml";
inline const std::wstring kStandardSettingsFile = L"Standard.xml";
inline const std::wstring kPresetExtension = L".xml";
// The name under which the preset manager keeps a record a rename replaced.
inline const std::wstring kRemovedPresetName = L"RemovedPreset";

// Names compared as the file system compares them: without case.
bool SameFileText(const std::wstring& a, const std::wstring& b);

// "folder\name" into path; false (path empty) when the folder is unknown or
// the path would not fit in MAX_PATH characters: a cut path names another
// file and is never used.
bool BuildFilePath(const std::wstring& folder, const std::wstring& name, std::wstring& path);
// "folder\preset.xml", with the same refusals.
bool BuildPresetPath(const std::wstring& folder, const std::wstring& presetName, std::wstring& path);

// True for the three settings files' names without ".xml" (TempXml,
// LastUsedSettings, UISettings), compared without case as the file system does.
bool IsSettingsFileName(const std::wstring& nameWithoutExtension);

// The file names of the folder's "*.xml" files, in the order of the search.
std::vector<std::wstring> ListXmlFiles(const std::wstring& folder);
// The user presets among fileNames: each without the text from its last "."
// on, the settings files left out.
std::vector<std::wstring> ListUserPresets(const std::vector<std::wstring>& fileNames);

// Copies source to target unless target exists (never overwriting). True
// when target was made now.
bool CopyWhenMissing(const std::wstring& source, const std::wstring& target);

// The name of the new file a replacement is written to before it is moved
// into place; false when target + suffix would not fit in MAX_PATH.
bool BuildPartialPath(const std::wstring& target, std::wstring& partial);
// Replaces target with a copy of source: the copy is made as a new file of
// its own (never through a link left at either name) and then moved into
// place, so a failure leaves target as it was. True when target is the copy;
// otherwise the error is logged and left in GetLastError.
bool CopyIntoPlace(const std::wstring& source, const std::wstring& target);

// What the panel's start finds and makes in the device working folder.
struct PreparedSettingsFiles {
    bool uiSettingsCreated = false;       // UISettings.xml was copied now: the defaults go into it
    std::vector<std::wstring> fileNames;  // every "*.xml" of the folder, for the preset manager
};
// With the maker's folder under the common application data and a known
// device working folder: seeds TempXml and LastUsedSettings from the default
// ticket and UISettings from LastUsedSettings, each only when missing, then
// lists the folder. An empty folder of either kind prepares nothing.
PreparedSettingsFiles PrepareSettingsFiles(const std::wstring& makerFolder, const std::wstring& deviceFolder);

// Seeds folder's QRLDefault.xml from the maker folder's Standard.xml when the
// maker folder holds no "*.xml" or force is set. The new file is copied
// beside the old one first and replaces it only once whole, so a failed copy
// leaves the old default. 1, or 0 when a path does not fit.
int SeedDefaultSettingsFile(const std::wstring& makerFolder, bool force, const std::wstring& folder);

// How a preset file rename ended.
enum class PresetRenameResult {
    Renamed,        // the file has its new name (a replaced preset's file is gone)
    Unchanged,      // old and new path are the same text: nothing to do
    SourceMissing,  // the old file is not there: nothing was touched
    PathTooLong,    // a path did not fit: nothing was touched
    Failed,         // the move failed: every file is as it was
};
// Moves folder\oldName.xml to folder\newName.xml with write-through. With
// replace the move may take the place of an existing file in one step; the
// old file must exist before anything happens.
PresetRenameResult RenamePresetFile(const std::wstring& folder, const std::wstring& oldName,
                                    const std::wstring& newName, bool replace);

// Deletes folder\name.xml: ERROR_SUCCESS when it is gone (or was never
// there, or the folder is unknown), else the reason it stays.
DWORD DeletePresetFile(const std::wstring& folder, const std::wstring& name);
