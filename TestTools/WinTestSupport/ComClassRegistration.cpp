// Registers an in-process COM class under HKCR for the length of a test.
#include "ComClassRegistration.h"

#include <windows.h>

ComClassRegistration::ComClassRegistration(const std::wstring& clsidText, const std::wstring& dllPath,
                                           const std::wstring& threadingModel)
    : m_keyPath(L"CLSID\\" + clsidText) {
    HKEY server = nullptr;
    const std::wstring serverPath = m_keyPath + L"\\InprocServer32";
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, serverPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &server, nullptr) !=
        ERROR_SUCCESS)
        return;
    const auto bytes = [](const std::wstring& text) { return static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)); };
    m_ok = RegSetValueExW(server, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(dllPath.c_str()), bytes(dllPath)) ==
               ERROR_SUCCESS &&
           RegSetValueExW(server, L"ThreadingModel", 0, REG_SZ, reinterpret_cast<const BYTE*>(threadingModel.c_str()),
                          bytes(threadingModel)) == ERROR_SUCCESS;
    RegCloseKey(server);
}

// Deletes the class key with everything below it, whether or not the constructor got as far as
// writing the values.
ComClassRegistration::~ComClassRegistration() { RegDeleteTreeW(HKEY_CLASSES_ROOT, m_keyPath.c_str()); }
