// Narrow/wide conversion through the system's ANSI code page (CP_ACP).
#include "TextConversion.h"

#include <windows.h>

namespace platform {

bool NarrowToWide(const std::string& in, std::wstring& out) {
    out.clear();
    if (in.empty()) return true;
    const int size = static_cast<int>(in.size());
    const int chars = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, in.data(), size, nullptr, 0);
    if (chars <= 0) return false;
    out.resize(chars);
    return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, in.data(), size, &out[0], chars) == chars ||
           (out.clear(), false);
}

bool WideToNarrow(const std::wstring& in, std::string& out) {
    out.clear();
    if (in.empty()) return true;
    const int size = static_cast<int>(in.size());
    // A character the code page lacks would become '?': a path that names
    // some other file. Such a text does not convert.
    BOOL lossy = FALSE;
    const int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, in.data(), size, nullptr, 0, nullptr, &lossy);
    if (bytes <= 0 || lossy) return false;
    out.resize(bytes);
    if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, in.data(), size, &out[0], bytes, nullptr, &lossy) != bytes ||
        lossy) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace platform
