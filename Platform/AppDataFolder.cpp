// Common application-data root for the Linux build: setter, environment
// variable, temporary-folder default; created on demand like CSIDL_FLAG_CREATE.
#include "AppDataFolder.h"

#include "FileSystem.h"
#include "TextConversion.h"

#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

std::mutex g_mutex;
std::string g_root;

std::string ChosenRoot()
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_root.empty())
            return g_root;
    }
    if (const char* env = std::getenv(kCommonAppDataEnv); env && *env)
        return env;
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/kelvo-common-appdata";
}

}  // namespace

void SetCommonAppDataFolder(const std::string& root)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_root = root;
    while (g_root.size() > 1 && g_root.back() == '/')
        g_root.pop_back();
}

bool GetCommonAppDataFolder(std::string& folder)
{
    std::string root = ChosenRoot();
    if (!CreateDirectoryTree(root))
        return false;
    folder = root;
    return true;
}

bool GetCommonAppDataFolder(std::wstring& folder)
{
    std::string narrow;
    if (!GetCommonAppDataFolder(narrow))
        return false;
    return NarrowToWide(narrow, folder);
}

}  // namespace platform
