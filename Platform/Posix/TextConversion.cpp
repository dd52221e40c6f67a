// Narrow/wide conversion through the C library's locale, the Linux form of the
// system's narrow code page.
#include "TextConversion.h"

#include <climits>
#include <cwchar>

namespace platform {

bool NarrowToWide(const std::string& in, std::wstring& out) {
    out.clear();
    std::mbstate_t state{};
    std::wstring result;
    result.reserve(in.size());
    size_t pos = 0;
    while (pos < in.size()) {
        wchar_t wc = 0;
        size_t n = std::mbrtowc(&wc, in.data() + pos, in.size() - pos, &state);
        if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2)) return false;
        if (n == 0)  // an embedded NUL: one byte
            n = 1;
        result.push_back(wc);
        pos += n;
    }
    out.swap(result);
    return true;
}

bool WideToNarrow(const std::wstring& in, std::string& out) {
    out.clear();
    std::mbstate_t state{};
    std::string result;
    result.reserve(in.size());
    char buffer[MB_LEN_MAX];
    for (wchar_t wc : in) {
        size_t n = std::wcrtomb(buffer, wc, &state);
        if (n == static_cast<size_t>(-1)) return false;
        result.append(buffer, n);
    }
    out.swap(result);
    return true;
}

}  // namespace platform
