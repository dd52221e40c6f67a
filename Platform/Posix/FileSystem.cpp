// POSIX forms of the folder and file calls: mkdir, stat, fnmatch over a
// directory listing, and an exclusive-create copy.
#include "FileSystem.h"

#include "TextConversion.h"
#include "Threads.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <map>
#include <mutex>
#include <random>

namespace platform {
namespace {

std::string Narrow(const std::wstring& w) {
    std::string s;
    WideToNarrow(w, s);
    return s;
}

// Unique names are tried this many times before the folder counts as unusable.
constexpr int kUniqueNameTries = 100;

// The reason of a failed call, where GetLastError finds it on Windows.
bool Failed() {
    SetLastError(static_cast<DWORD>(errno));
    return false;
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;
        if (n <= 0) return Failed();
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool CreateDirectoryOne(const std::string& path) { return !path.empty() && ::mkdir(path.c_str(), 0777) == 0; }

bool CreateDirectoryOne(const std::wstring& path) {
    std::string narrow;
    return WideToNarrow(path, narrow) && CreateDirectoryOne(narrow);
}

bool CreateDirectoryTree(const std::string& path, unsigned mode) {
    if (path.empty()) return false;
    for (size_t pos = path.find('/', 1);; pos = path.find('/', pos + 1)) {
        std::string part = path.substr(0, pos);
        if (!part.empty() && ::mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return false;
        if (pos == std::string::npos) break;
    }
    return DirectoryExists(path);
}

bool CreateDirectoryTree(const std::wstring& path) {
    std::string narrow;
    return WideToNarrow(path, narrow) && CreateDirectoryTree(narrow);
}

bool DirectoryExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileExists(const std::wstring& path) {
    struct stat st {};
    std::string narrow = Narrow(path);
    return !narrow.empty() && ::stat(narrow.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderHasMatch(const std::wstring& folder, const std::wstring& pattern) {
    std::string dirName, pat;
    if (!WideToNarrow(folder, dirName) || !WideToNarrow(pattern, pat)) return false;
    DIR* dir = ::opendir(dirName.c_str());
    if (!dir) return false;
    bool found = false;
    while (dirent* entry = ::readdir(dir)) {
        if (::fnmatch(pat.c_str(), entry->d_name, FNM_CASEFOLD | FNM_PERIOD) == 0) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

int CreateUniqueFile(const std::string& folder, const std::string& prefix, const std::string& suffix,
                     std::string& path) {
    static std::atomic<unsigned> sequence{0};
    std::random_device random;
    for (int i = 0; i < kUniqueNameTries; ++i) {
        char unique[48];
        std::snprintf(unique, sizeof unique, "%ld-%u-%08x", static_cast<long>(::getpid()), ++sequence, random());
        std::string candidate = folder + "/" + prefix + unique + suffix;
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            path = candidate;
            return fd;
        }
        if (errno != EEXIST) return Failed(), -1;
    }
    return -1;
}

bool WriteToFile(int fd, const char* data, size_t size) { return fd >= 0 && WriteAll(fd, data, size); }

bool CloseFile(int fd) { return fd >= 0 && (::close(fd) == 0 || Failed()); }

bool ReplaceFile(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

namespace {

std::wstring Folded(const std::string& name) {
    std::wstring wide;
    if (!NarrowToWide(name, wide)) return std::wstring();
    for (wchar_t& c : wide) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return wide;
}

// Windows' file system holds "x.jpg" and "X.JPG" as one file: here they are
// two. The names of a folder are listed once, when a file is first moved
// into it, and each name moved in since is added, so that a name in another
// case counts as taken as on Windows without a listing per file (a job of
// 10,000 pages would list 50 million entries). A name found in another case
// is looked for on disk before it counts. (A file another program adds in
// another case later is not seen; here it replaces nothing either way.)
class FoldedNames {
public:
    // True when `name` is new to `folder` in every case; it is then counted.
    bool Claim(const std::string& folder, const std::string& name) {
        std::wstring folded = Folded(name);
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_folders.find(folder);
        if (found == m_folders.end()) found = m_folders.emplace(folder, List(folder)).first;
        auto entry = found->second.find(folded);
        if (entry != found->second.end() && entry->second != name) {
            // Still there? Files go (the host deletes the pages it took),
            // and a folder may be made anew under the same name.
            struct stat st {};
            if (::lstat((folder + "/" + entry->second).c_str(), &st) == 0) return false;
            found->second.erase(entry);
        }
        found->second[folded] = name;
        return true;
    }
    // A name whose move failed is not in the folder after all.
    void Release(const std::string& folder, const std::string& name) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_folders.find(folder);
        if (found != m_folders.end()) {
            auto entry = found->second.find(Folded(name));
            if (entry != found->second.end() && entry->second == name) found->second.erase(entry);
        }
    }

private:
    static std::map<std::wstring, std::string> List(const std::string& folder) {
        std::map<std::wstring, std::string> names;
        if (DIR* dir = ::opendir(folder.c_str())) {
            while (dirent* entry = ::readdir(dir)) names.emplace(Folded(entry->d_name), entry->d_name);
            ::closedir(dir);
        }
        return names;
    }

    std::mutex m_mutex;
    std::map<std::string, std::map<std::wstring, std::string>> m_folders;
};

FoldedNames g_foldedNames;

MoveResult MoveNoReplace(const std::string& from, const std::string& to) {
    // The check and the move are one step: the file system refuses a name
    // that stands already.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return MoveResult::Moved;
    if (errno == EINVAL || errno == ENOSYS) {
        // A file system without that rename: a new link appears only where
        // nothing stands, then the old name goes.
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return MoveResult::Moved;
        }
    }
    if (errno == EEXIST) return MoveResult::NameTaken;
    Failed();
    return MoveResult::Failed;
}

void SplitPath(const std::string& path, std::string& folder, std::string& name) {
    size_t separator = path.find_last_of('/');
    folder = separator == std::string::npos ? "." : path.substr(0, separator);
    name = separator == std::string::npos ? path : path.substr(separator + 1);
}

}  // namespace

MoveResult MoveFileNoReplace(const std::string& from, const std::string& to) {
    std::string folder, name;
    SplitPath(to, folder, name);
    if (!g_foldedNames.Claim(folder, name)) return MoveResult::NameTaken;
    MoveResult moved = MoveNoReplace(from, to);
    if (moved != MoveResult::Moved) g_foldedNames.Release(folder, name);
    return moved;
}

std::wstring SystemErrorText(unsigned long error) {
    char buffer[256] = "";
    const char* text = ::strerror_r(static_cast<int>(error), buffer, sizeof buffer);
    std::wstring wide;
    if (!NarrowToWide(text, wide)) wide = WidenByChar(text);
    return wide;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool AppendToFileNoFollow(const std::string& path, const std::string& data) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, data.data(), data.size());
    return (::close(fd) == 0) && ok;
}

bool CopyFileNoOverwrite(const std::wstring& from, const std::wstring& to) {
    std::string src, dst;
    if (!WideToNarrow(from, src) || !WideToNarrow(to, dst)) return false;
    int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    int out = ::open(dst.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0 || !WriteAll(out, buffer, static_cast<size_t>(n))) {
            ok = false;
            break;
        }
    }
    ::close(in);
    ok = (::close(out) == 0) && ok;
    if (!ok) ::unlink(dst.c_str());
    return ok;
}

}  // namespace platform
