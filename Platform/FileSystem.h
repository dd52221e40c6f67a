// Folder and file calls in the form the Windows code uses them
// (CreateDirectory, SHCreateDirectoryEx, FindFirstFile, CopyFile).
#pragma once

#include <string>

#ifdef _WIN32
// Before the declarations: windows.h names some of them as macros
// (ReplaceFile), and every user must see the same names.
#include <windows.h>
#endif

namespace platform {

// One level, like CreateDirectory: fails when the folder exists already or
// its parent is missing.
bool CreateDirectoryOne(const std::string& path);
bool CreateDirectoryOne(const std::wstring& path);

// Folder rights: the umask's choice, or the owner's alone.
constexpr unsigned kSharedFolder = 0777;
constexpr unsigned kOwnerOnlyFolder = 0700;

// With every missing parent, like SHCreateDirectoryEx; true when the folder
// exists afterwards. Folders it makes get the given rights.
bool CreateDirectoryTree(const std::string& path, unsigned mode = kSharedFolder);
bool CreateDirectoryTree(const std::wstring& path);

bool DirectoryExists(const std::string& path);
bool FileExists(const std::wstring& path);

// True when at least one entry of `folder` matches the pattern ("*.xml"),
// compared without regard to case as FindFirstFile does.
bool FolderHasMatch(const std::wstring& folder, const std::wstring& pattern);

// A new empty file in `folder` named prefix + a unique part + suffix, created
// exclusively (CREATE_NEW) for writing: never an existing file, and never
// through a link in its place. Its descriptor, or -1. The page files of a
// job rely on this.
int CreateUniqueFile(const std::string& folder, const std::string& prefix, const std::string& suffix,
                     std::string& path);
// All of the bytes, or false.
bool WriteToFile(int fd, const char* data, size_t size);
bool CloseFile(int fd);
// MoveFileEx with MOVEFILE_REPLACE_EXISTING: a file of the new name is
// replaced, and so is a link of that name (the link itself, never what it
// points to); a folder of that name is not.
bool ReplaceFile(const std::string& from, const std::string& to);

enum class MoveResult { Moved, NameTaken, Failed };
// MoveFileEx without MOVEFILE_REPLACE_EXISTING, in one step: whatever stands
// under the new name (a file, a link, a folder) is never replaced, and the
// name counts as taken. A name that differs only in the case of its letters
// is taken too, in both trees, as Windows' file system takes it for the same
// name. On failure the calling thread's last error holds the reason.
MoveResult MoveFileNoReplace(const std::string& from, const std::string& to);
bool RemoveFile(const std::string& path);
// Appends the bytes to the file, created when missing. A symbolic link in
// the file's place is refused, never followed.
bool AppendToFileNoFollow(const std::string& path, const std::string& data);

// The system's own words for an error of these calls (the last error after
// a failure): FormatMessage on Windows, strerror on Linux.
std::wstring SystemErrorText(unsigned long error);

// CopyFile with bFailIfExists: an existing destination is kept and the call
// fails.
bool CopyFileNoOverwrite(const std::wstring& from, const std::wstring& to);

}  // namespace platform
