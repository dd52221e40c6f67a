// POSIX forms of the folder and file calls: mkdir, stat, fnmatch over a
// directory listing, and an exclusive-create copy.
#include "FileSystem.h"

#include "TextConversion.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>

namespace platform {
namespace {

// Wraps POSIX file and folder calls so that a failure comes back as false or -1. Wide paths are
// first converted through the process locale, and one that cannot be converted fails the call. A
// new file's descriptor goes from CreateUniqueFile through WriteToFile to CloseFile and belongs to
// the caller in between; ReplaceFile can then move the finished file to its final name. WriteAll
// does the writing for new, appended and copied files alike.
std::string Narrow(const std::wstring& w)
{
    std::string s;
    WideToNarrow(w, s);
    return s;
}

// Unique names are tried this many times before the folder counts as unusable.
constexpr int kUniqueNameTries = 100;

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        // The kernel may take fewer bytes than offered: if 60 of 100 are accepted, the next pass
        // offers the remaining 40.
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, so a descriptor that accepts nothing cannot keep the loop
        // spinning.
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool CreateDirectoryOne(const std::string& path)
{
    return !path.empty() && ::mkdir(path.c_str(), 0777) == 0;
}

bool CreateDirectoryOne(const std::wstring& path)
{
    std::string narrow;
    return WideToNarrow(path, narrow) && CreateDirectoryOne(narrow);
}

bool CreateDirectoryTree(const std::string& path, unsigned mode)
{
    if (path.empty())
        return false;
    // The search starts at index 1 so that a leading slash is not taken for an empty first part:
    // "/a/b" makes "/a", then "/a/b". On the last pass pos is npos and substr yields the whole
    // path.
    for (size_t pos = path.find('/', 1); ; pos = path.find('/', pos + 1)) {
        std::string part = path.substr(0, pos);
        if (!part.empty() && ::mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST)
            return false;
        if (pos == std::string::npos)
            break;
    }
    // EEXIST is also what mkdir reports when a plain file has the name, so only this check proves
    // that the path is a folder.
    return DirectoryExists(path);
}

bool CreateDirectoryTree(const std::wstring& path)
{
    std::string narrow;
    return WideToNarrow(path, narrow) && CreateDirectoryTree(narrow);
}

bool DirectoryExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileExists(const std::wstring& path)
{
    struct stat st {};
    std::string narrow = Narrow(path);
    return !narrow.empty() && ::stat(narrow.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderHasMatch(const std::wstring& folder, const std::wstring& pattern)
{
    std::string dirName, pat;
    if (!WideToNarrow(folder, dirName) || !WideToNarrow(pattern, pat))
        return false;
    DIR* dir = ::opendir(dirName.c_str());
    if (!dir)
        return false;
    bool found = false;
    while (dirent* entry = ::readdir(dir)) {
        // FNM_PERIOD keeps a leading wildcard from matching names that start with a dot, so "*"
        // does not find "." and ".." in an otherwise empty folder.
        if (::fnmatch(pat.c_str(), entry->d_name, FNM_CASEFOLD | FNM_PERIOD) == 0) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

int CreateUniqueFile(const std::string& folder, const std::string& prefix, const std::string& suffix,
                     std::string& path)
{
    static std::atomic<unsigned> sequence{0};
    std::random_device random;
    for (int i = 0; i < kUniqueNameTries; ++i) {
        // Room for the longest case: 20 characters of a 64-bit long, 10 and 8 digits, two dashes
        // and the terminator make 41.
        char unique[48];
        std::snprintf(unique, sizeof unique, "%ld-%u-%08x", static_cast<long>(::getpid()), ++sequence, random());
        std::string candidate = folder + "/" + prefix + unique + suffix;
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            path = candidate;
            return fd;
        }
        // Only a taken name is worth another try; a missing folder or lacking rights would defeat
        // the other names as well.
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

bool WriteToFile(int fd, const char* data, size_t size) { return fd >= 0 && WriteAll(fd, data, size); }

bool CloseFile(int fd) { return fd >= 0 && ::close(fd) == 0; }

// Both names must be on the same file system, since rename does not copy data across.
bool ReplaceFile(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool AppendToFileNoFollow(const std::string& path, const std::string& data)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, data.data(), data.size());
    // close stands first so that the descriptor is released even after a failed write.
    return (::close(fd) == 0) && ok;
}

bool CopyFileNoOverwrite(const std::wstring& from, const std::wstring& to)
{
    std::string src, dst;
    if (!WideToNarrow(from, src) || !WideToNarrow(to, dst))
        return false;
    int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    // Opened after the source, so a missing source leaves no empty destination behind.
    int out = ::open(dst.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0 || !WriteAll(out, buffer, static_cast<size_t>(n))) {
            ok = false;
            break;
        }
    }
    ::close(in);
    ok = (::close(out) == 0) && ok;
    // Removes a partial copy. The file is this call's own, because O_EXCL has already turned away
    // an existing one.
    if (!ok)
        ::unlink(dst.c_str());
    return ok;
}

}  // namespace platform
