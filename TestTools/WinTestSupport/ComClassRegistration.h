// Registers an in-process COM class for the length of a test, under
// HKCR\CLSID (Wine reads no per-user classes), and removes it again.
#pragma once

#include <string>

class ComClassRegistration {
public:
    // Writes HKCR\CLSID\{clsid}\InprocServer32 = dllPath, ThreadingModel = model.
    ComClassRegistration(const std::wstring& clsidText, const std::wstring& dllPath,
                         const std::wstring& threadingModel = L"Both");
    ~ComClassRegistration();
    ComClassRegistration(const ComClassRegistration&) = delete;
    ComClassRegistration& operator=(const ComClassRegistration&) = delete;

    bool ok() const { return m_ok; }

private:
    std::wstring m_keyPath;
    bool m_ok = false;
};
