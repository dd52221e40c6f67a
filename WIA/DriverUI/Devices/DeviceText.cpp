// Device text conversions: through the ANSI code page for addresses and host
// names, byte by byte for model texts.
#include "DeviceText.h"

#include <windows.h>

// The first call only measures. With length -1 the count includes the terminator, so 0 means
// failure and 1 means empty text, and both give an empty string. "ab" measures 3 bytes and is cut
// back to 2 after the conversion.
std::string WideToAnsi(const std::wstring& text) {
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1) return std::string();
    std::string narrow(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, &narrow[0], bytes, nullptr, nullptr);
    narrow.resize(static_cast<size_t>(bytes) - 1);
    return narrow;
}

std::wstring AnsiToWide(const std::string& text) {
    const int chars = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (chars <= 1) return std::wstring();
    std::wstring wide(static_cast<size_t>(chars), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], chars);
    wide.resize(static_cast<size_t>(chars) - 1);
    return wide;
}

std::wstring WidenBytes(const std::string& text) {
    std::wstring wide;
    // Going through unsigned char prevents sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
    for (char c : text) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return wide;
}

std::string NarrowLow8(const std::wstring& text) {
    std::string narrow;
    // Reverses WidenBytes for characters up to 0xFF; above that the high byte is lost, so 0x0141
    // becomes 0x41.
    for (wchar_t c : text) narrow.push_back(static_cast<char>(c & 0xFF));
    return narrow;
}
