// Folder and file calls in the form the Windows code uses them
// (CreateDirectory, SHCreateDirectoryEx, FindFirstFile, CopyFile).
#pragma once

#include <string>

namespace platform {

// One level, like CreateDirectory: fails when the folder exists already or
// its parent is missing.
bool CreateDirectoryOne(const std::string& path);
bool CreateDirectoryOne(const std::wstring& path);

// With every missing parent, like SHCreateDirectoryEx; true when the folder
// exists afterwards.
bool CreateDirectoryTree(const std::string& path);
bool CreateDirectoryTree(const std::wstring& path);

bool DirectoryExists(const std::string& path);
bool FileExists(const std::wstring& path);

// True when at least one entry of `folder` matches the pattern ("*.xml"),
// compared without regard to case as FindFirstFile does.
bool FolderHasMatch(const std::wstring& folder, const std::wstring& pattern);

// CopyFile with bFailIfExists: an existing destination is kept and the call
// fails.
bool CopyFileNoOverwrite(const std::wstring& from, const std::wstring& to);

}  // namespace platform
