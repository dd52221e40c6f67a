// Terminated registry texts: the buffer holds one character more than the
// limit allows, and the NUL is put in by hand after the bytes that came.
#include "RegistryText.h"

#include <vector>

bool ReadRegistryText(HKEY key, const wchar_t* name, DWORD limitBytes, std::wstring& text) {
    std::vector<wchar_t> buffer(limitBytes / sizeof(wchar_t) + 1, L'\0');
    DWORD type = 0;
    DWORD size = limitBytes;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS)
        return false;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
    buffer[size / sizeof(wchar_t)] = L'\0';
    text = buffer.data();
    return true;
}

bool ReadRegistryText(HKEY root, const wchar_t* subkey, const wchar_t* name, DWORD limitBytes, std::wstring& text) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    const bool read = ReadRegistryText(key, name, limitBytes, text);
    RegCloseKey(key);
    return read;
}
