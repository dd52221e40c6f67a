// Whole-file reads and writes and ANSI text for Windows tests, beside the
// shared scratch folder.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ScratchFolder.h"

bool WriteWholeFile(const std::wstring& path, const std::string& bytes);
std::string ReadWholeFile(const std::wstring& path);
bool FileExists(const std::wstring& path);
// The names of the files (not folders) in folder that match pattern, sorted.
std::vector<std::wstring> FilesIn(const std::wstring& folder, const std::wstring& pattern = L"*");
std::string Narrow(const std::wstring& text);  // ANSI code page
