// Module calls on the dynamic loader: dlopen/dlsym for modules and their
// string tables, dl_iterate_phdr to find a module that is already loaded.
#include "Modules.h"

#include "TextConversion.h"

#include <dlfcn.h>
#include <link.h>
#include <strings.h>
#include <unistd.h>

#include <climits>

namespace platform {

HINSTANCE LoadLibrary(const std::string& path) {
    return reinterpret_cast<HINSTANCE>(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
}

void FreeLibrary(HINSTANCE module) {
    if (module) ::dlclose(reinterpret_cast<void*>(module));
}

bool LoadModuleString(HINSTANCE module, unsigned id, std::wstring& text) {
    if (!module) return false;
    auto function =
        reinterpret_cast<ModuleStringFunction>(::dlsym(reinterpret_cast<void*>(module), kModuleStringSymbol));
    if (!function) return false;
    const wchar_t* found = function(id);
    if (!found) return false;
    text = found;
    return true;
}

namespace {

struct ModuleSearch {
    const std::string* fileName;
    std::string found;
};

int VisitModule(dl_phdr_info* info, size_t, void* raw) {
    auto* search = static_cast<ModuleSearch*>(raw);
    if (!info->dlpi_name || !*info->dlpi_name) return 0;
    std::string path = info->dlpi_name;
    size_t slash = path.rfind('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (::strcasecmp(base.c_str(), search->fileName->c_str()) == 0) {
        search->found = path;
        return 1;
    }
    return 0;
}

}  // namespace

bool GetLoadedModulePath(const std::string& fileName, std::wstring& path) {
    ModuleSearch search{&fileName, {}};
    if (::dl_iterate_phdr(VisitModule, &search) == 0 || search.found.empty()) return false;
    return NarrowToWide(search.found, path);
}

bool GetExecutablePath(std::wstring& path) {
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return false;
    return NarrowToWide(std::string(buffer, static_cast<size_t>(n)), path);
}

}  // namespace platform
