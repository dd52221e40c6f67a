// Loaded modules: loading by path, string resources by number, and the path
// of a module already loaded in the process (GetModuleHandle + GetModuleFileName).
#pragma once

#include "WinTypes.h"

#include <string>

namespace platform {

// The function a language module built for Linux exports for its string
// table: the text of a string id, or NULL when the module has none.
extern "C" typedef const wchar_t* (*ModuleStringFunction)(unsigned id);
constexpr const char* kModuleStringSymbol = "KelvoModuleString";

HINSTANCE LoadLibrary(const std::string& path);  // NULL on failure
void FreeLibrary(HINSTANCE module);

// LoadString: false when the module or the id has no text.
bool LoadModuleString(HINSTANCE module, unsigned id, std::wstring& text);

// Full path of the loaded module whose file name is `fileName` (compared
// without regard to case); false when no such module is loaded.
bool GetLoadedModulePath(const std::string& fileName, std::wstring& path);

// Full path of the process's executable.
bool GetExecutablePath(std::wstring& path);

}  // namespace platform
