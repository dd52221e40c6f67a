// Texts of the language module by number.
#include "LanguageText.h"

#include <vector>

#include "ResourceModules.h"

std::wstring LoadLanguageString(UINT id, size_t bufferChars) {
    // A null module would make LoadStringW read the host program's strings.
    if (!g_hLanguageModule || bufferChars == 0) return std::wstring();
    std::vector<wchar_t> buffer(bufferChars, L'\0');
    const int length = LoadStringW(g_hLanguageModule, id, buffer.data(), static_cast<int>(buffer.size()));
    return std::wstring(buffer.data(), length > 0 ? static_cast<size_t>(length) : 0);
}
