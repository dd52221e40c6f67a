// Registry texts read so that they are always terminated, whatever the value
// holds: a value stored without its NUL, or filling the limit exactly.
#pragma once

#include <windows.h>

#include <string>

// Reads the REG_SZ or REG_EXPAND_SZ value `name` of `key` into `text`, cut at
// its first NUL. False (text unchanged) when the value is missing, of another
// type, or larger than limitBytes.
bool ReadRegistryText(HKEY key, const wchar_t* name, DWORD limitBytes, std::wstring& text);

// The same for the value of a subkey of root, opened for reading.
bool ReadRegistryText(HKEY root, const wchar_t* subkey, const wchar_t* name, DWORD limitBytes, std::wstring& text);
