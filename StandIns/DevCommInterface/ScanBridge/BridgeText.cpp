// UTF-8, ANSI and wide conversions that refuse instead of replacing, and the
// path mapping through Wine's kernel32 exports.
#include "BridgeText.h"

#include "BridgeProtocol.h"

#include <mutex>

namespace scanbridge {
namespace {

std::mutex g_functionsMutex;
bool g_functionsChosen = false;
WinePathFunctions g_functions{nullptr, nullptr};

WinePathFunctions Functions()
{
    std::lock_guard<std::mutex> lock(g_functionsMutex);
    if (!g_functionsChosen) {
        g_functions = LoadedWinePathFunctions();
        g_functionsChosen = true;
    }
    return g_functions;
}

bool ToWide(UINT codePage, const std::string& in, std::wstring& out)
{
    out.clear();
    if (in.empty())
        return true;
    int size = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, in.data(), static_cast<int>(in.size()), nullptr, 0);
    if (size <= 0)
        return false;
    out.resize(static_cast<size_t>(size));
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, in.data(), static_cast<int>(in.size()), &out[0], size) !=
        size) {
        out.clear();
        return false;
    }
    return true;
}

bool FromWide(UINT codePage, const std::wstring& in, std::string& out)
{
    out.clear();
    if (in.empty())
        return true;
    // UTF-8 takes neither a default character nor its flag.
    DWORD flags = codePage == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultOut = codePage == CP_UTF8 ? nullptr : &usedDefault;
    int size = WideCharToMultiByte(codePage, flags, in.data(), static_cast<int>(in.size()), nullptr, 0, nullptr,
                                   usedDefaultOut);
    if (size <= 0 || usedDefault)
        return false;
    out.resize(static_cast<size_t>(size));
    if (WideCharToMultiByte(codePage, flags, in.data(), static_cast<int>(in.size()), &out[0], size, nullptr,
                            usedDefaultOut) != size ||
        usedDefault) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace

bool WideToUtf8(const std::wstring& in, std::string& out) { return FromWide(CP_UTF8, in, out); }
bool Utf8ToWide(const std::string& in, std::wstring& out) { return ToWide(CP_UTF8, in, out); }
bool AnsiToWide(const std::string& in, std::wstring& out) { return ToWide(CP_ACP, in, out); }
bool WideToAnsi(const std::wstring& in, std::string& out) { return FromWide(CP_ACP, in, out); }

WinePathFunctions LoadedWinePathFunctions()
{
    WinePathFunctions functions{nullptr, nullptr};
    HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    if (kernel32 == nullptr)
        return functions;
    functions.unixFileName =
        reinterpret_cast<decltype(functions.unixFileName)>(GetProcAddress(kernel32, "wine_get_unix_file_name"));
    functions.dosFileName =
        reinterpret_cast<decltype(functions.dosFileName)>(GetProcAddress(kernel32, "wine_get_dos_file_name"));
    return functions;
}

void SetWinePathFunctionsForTesting(const WinePathFunctions& functions)
{
    std::lock_guard<std::mutex> lock(g_functionsMutex);
    g_functions = functions;
    g_functionsChosen = true;
}

void UseLoadedWinePathFunctions()
{
    std::lock_guard<std::mutex> lock(g_functionsMutex);
    g_functionsChosen = false;
}

namespace {

bool RawLinuxPath(const WinePathFunctions& functions, const std::wstring& windowsPath, std::string& linuxPath)
{
    linuxPath.clear();
    if (functions.unixFileName == nullptr || windowsPath.empty() || windowsPath.find(L'\0') != std::wstring::npos)
        return false;
    char* unixPath = functions.unixFileName(windowsPath.c_str());
    if (unixPath == nullptr)
        return false;
    linuxPath = unixPath;
    HeapFree(GetProcessHeap(), 0, unixPath);
    return true;
}

bool RawWindowsPath(const WinePathFunctions& functions, const std::string& linuxPath, std::wstring& windowsPath)
{
    windowsPath.clear();
    if (functions.dosFileName == nullptr || linuxPath.empty() || linuxPath.find('\0') != std::string::npos)
        return false;
    wchar_t* dosPath = functions.dosFileName(linuxPath.c_str());
    if (dosPath == nullptr)
        return false;
    windowsPath = dosPath;
    HeapFree(GetProcessHeap(), 0, dosPath);
    return true;
}

// The same Windows path, up to case and trailing separators.
bool SameWindowsPath(std::wstring a, std::wstring b)
{
    while (a.size() > 3 && a.back() == L'\\')
        a.pop_back();
    while (b.size() > 3 && b.back() == L'\\')
        b.pop_back();
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

}  // namespace

bool ToLinuxPath(const std::wstring& windowsPath, std::string& linuxPath)
{
    WinePathFunctions functions = Functions();
    wchar_t fullPath[MAX_PATH * 4];
    DWORD length = GetFullPathNameW(windowsPath.c_str(), MAX_PATH * 4, fullPath, nullptr);
    std::wstring back;
    // Wine answers for a drive it does not map too, with a name under its
    // device folder that is no file of that drive: only a name that maps
    // back to the same Windows path is that file's. And Wine writes Linux
    // names in its own code page, of which only UTF-8 can cross.
    if (length == 0 || length >= MAX_PATH * 4 || !RawLinuxPath(functions, windowsPath, linuxPath) ||
        !bridge::IsValidText(linuxPath) || !RawWindowsPath(functions, linuxPath, back) ||
        !SameWindowsPath(back, fullPath)) {
        linuxPath.clear();
        return false;
    }
    return true;
}

bool ToWindowsPath(const std::string& linuxPath, std::wstring& windowsPath)
{
    WinePathFunctions functions = Functions();
    std::string back;
    // A name Wine had to alter on the way would name another file.
    if (!bridge::IsValidText(linuxPath) || linuxPath.empty() || linuxPath[0] != '/' ||
        !RawWindowsPath(functions, linuxPath, windowsPath) || !RawLinuxPath(functions, windowsPath, back) ||
        back != linuxPath) {
        windowsPath.clear();
        return false;
    }
    return true;
}

}  // namespace scanbridge
