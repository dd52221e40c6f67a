// Modules through the loader: LoadLibrary, LoadString, GetModuleHandle and
// GetModuleFileName.
#include "Modules.h"

#include "TextConversion.h"

#include <windows.h>

#include <vector>

namespace platform {
namespace {

// GetModuleFileNameW into a buffer that grows until the path fits.
bool ModuleFileName(HMODULE module, std::wstring& path) {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return false;
        if (length < buffer.size()) {
            path.assign(buffer.data(), length);
            return true;
        }
        if (buffer.size() >= 32768) return false;
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

HINSTANCE LoadLibrary(const std::string& path) {
    std::wstring wide;
    return NarrowToWide(path, wide) ? ::LoadLibraryW(wide.c_str()) : nullptr;
}

void FreeLibrary(HINSTANCE module) {
    if (module) ::FreeLibrary(module);
}

bool LoadModuleString(HINSTANCE module, unsigned id, std::wstring& text) {
    text.clear();
    if (module == nullptr) return false;
    // The pointer form: the resource's own text, of any length.
    const wchar_t* resource = nullptr;
    int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&resource), 0);
    if (length <= 0 || resource == nullptr) return false;
    text.assign(resource, length);
    return true;
}

bool GetLoadedModulePath(const std::string& fileName, std::wstring& path) {
    std::wstring wide;
    if (!NarrowToWide(fileName, wide)) return false;
    HMODULE module = GetModuleHandleW(wide.c_str());
    return module != nullptr && ModuleFileName(module, path);
}

bool GetExecutablePath(std::wstring& path) { return ModuleFileName(nullptr, path); }

}  // namespace platform
