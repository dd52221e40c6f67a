// The text conversions of device data: addresses and host names go through
// the ANSI code page, model texts and descriptions character by character.
#pragma once

#include <string>

std::string WideToAnsi(const std::wstring& text);
std::wstring AnsiToWide(const std::string& text);
// One wide character for each byte.
std::wstring WidenBytes(const std::string& text);
// Each UTF-16 character's low 8 bits.
std::string NarrowLow8(const std::wstring& text);
