// Path separator of the platform. The Windows code joins folders with a
// backslash; the Linux build uses this wherever that backslash stands.
#pragma once

#include <string>

namespace platform {

#ifdef _WIN32
constexpr char kPathSeparator = '\\';
constexpr wchar_t kPathSeparatorW = L'\\';
#else
constexpr char kPathSeparator = '/';
constexpr wchar_t kPathSeparatorW = L'/';
#endif

inline std::string JoinPath(const std::string& folder, const std::string& name) {
    return folder + kPathSeparator + name;
}

inline std::wstring JoinPath(const std::wstring& folder, const std::wstring& name) {
    return folder + kPathSeparatorW + name;
}

}  // namespace platform
