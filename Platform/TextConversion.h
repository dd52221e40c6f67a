// Narrow/wide text conversion by the system's narrow ("ANSI") code page. On
// Linux that code page is the C library's LC_CTYPE locale of the process.
#pragma once

#include <string>

namespace platform {

// Converts through the locale (mbrtowc/wcrtomb). Embedded NULs are kept. A
// byte sequence or character the locale cannot represent makes the call fail
// and leaves `out` empty: in the "C" locale only ASCII converts, in a UTF-8
// locale only valid UTF-8. A host that wants another code page calls
// setlocale(LC_CTYPE, ...) before its first job.
bool NarrowToWide(const std::string& in, std::wstring& out);
bool WideToNarrow(const std::wstring& in, std::string& out);

// Character by character, no code page: each byte becomes one wide character.
// Used where the client widens or narrows ASCII texts (URLs, model names).
inline std::wstring WidenByChar(const std::string& in) {
    std::wstring result;
    result.reserve(in.size());
    for (char c : in) result.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return result;
}

}  // namespace platform
