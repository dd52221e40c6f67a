// Common application-data root for the Linux build: setter, environment
// variable, a per-user default; created on demand like CSIDL_FLAG_CREATE.
#include "AppDataFolder.h"

#include "FileSystem.h"
#include "TextConversion.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace platform {
namespace {

std::mutex g_mutex;
std::string g_root;

const char* const kDefaultRootName = "kelvo-common-appdata";
// The maker's folder, which the driver package puts under the common root on
// Windows: the fault log creates only its own level below it.
const char* const kMakerFolderName = "Kelvo";
// Scratch room for one password-database entry: far above any real one.
constexpr size_t kPasswdEntryBytes = 16384;

// Only absolute values count, as the XDG rules have it.
std::string AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : "";
}

std::string HomeFolder() {
    std::string home = AbsoluteEnv("HOME");
    if (!home.empty()) return home;
    std::vector<char> buffer(kPasswdEntryBytes);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "";
}

// The user's own state folder (XDG), else the cache folder, else the XDG
// default under the home folder: never a place other users can write to.
std::string PerUserRoot() {
    for (const char* name : {"XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
        std::string base = AbsoluteEnv(name);
        if (!base.empty()) return base + "/" + kDefaultRootName;
    }
    std::string home = HomeFolder();
    return home.empty() ? "" : home + "/.local/state/" + kDefaultRootName;
}

// The per-user root is the user's alone: created owner-only, and refused
// when someone else owns it. The maker's folder comes with it, owner-only
// as well; without it the root still serves.
bool MakePrivateRoot(const std::string& root) {
    if (root.empty() || !CreateDirectoryTree(root, kOwnerOnlyFolder)) return false;
    struct stat st {};
    if (::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    if ((st.st_mode & 077) != 0 && ::chmod(root.c_str(), 0700) != 0) return false;
    CreateDirectoryTree(root + "/" + kMakerFolderName, kOwnerOnlyFolder);
    return true;
}

}  // namespace

void SetCommonAppDataFolder(const std::string& root) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_root = root;
    while (g_root.size() > 1 && g_root.back() == '/') g_root.pop_back();
}

bool GetCommonAppDataFolder(std::string& folder) {
    std::string root;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        root = g_root;
    }
    if (const char* env = std::getenv(kCommonAppDataEnv); root.empty() && env && *env) root = env;
    if (root.empty()) {
        root = PerUserRoot();
        if (!MakePrivateRoot(root)) return false;
    } else if (!CreateDirectoryTree(root)) {
        return false;
    }
    folder = root;
    return true;
}

bool GetCommonAppDataFolder(std::wstring& folder) {
    std::string narrow;
    if (!GetCommonAppDataFolder(narrow)) return false;
    return NarrowToWide(narrow, folder);
}

}  // namespace platform
