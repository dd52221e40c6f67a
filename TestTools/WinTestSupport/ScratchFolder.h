// A folder of a test's own under the temporary folder: new and empty when
// made, removed with everything in it when the test is done.
#pragma once

#include <windows.h>

#include <string>

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::wstring& Path() const { return m_path; }
    std::wstring File(const std::wstring& name) const { return m_path + L"\\" + name; }
    void Create(const std::wstring& name) const;  // a one-byte file of that name
    bool Has(const std::wstring& name) const;

private:
    std::wstring m_path;
};
