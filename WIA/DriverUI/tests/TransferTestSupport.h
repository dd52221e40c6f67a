// Test support for the transfer and module tests: a scratch folder that is
// removed again, and whole-file reads and writes.
#pragma once

#include <windows.h>

#include <string>

class ScratchFolder {
public:
    ScratchFolder();  // a new, empty folder under the temporary folder
    ~ScratchFolder();  // removes it with everything in it
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::wstring& Path() const { return m_path; }
    std::wstring File(const std::wstring& name) const { return m_path + L"\\" + name; }

private:
    std::wstring m_path;
};

bool WriteWholeFile(const std::wstring& path, const std::string& bytes);
std::string ReadWholeFile(const std::wstring& path);
bool FileExists(const std::wstring& path);
std::string Narrow(const std::wstring& text);  // ANSI code page
