// POSIX forms of the folder and file calls: mkdir, stat, fnmatch over a
// directory listing, and an exclusive-create copy.
#include "FileSystem.h"

#include "TextConversion.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

std::string Narrow(const std::wstring& w)
{
    std::string s;
    WideToNarrow(w, s);
    return s;
}

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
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

bool CreateDirectoryTree(const std::string& path)
{
    if (path.empty())
        return false;
    for (size_t pos = path.find('/', 1); ; pos = path.find('/', pos + 1)) {
        std::string part = path.substr(0, pos);
        if (!part.empty() && ::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
        if (pos == std::string::npos)
            break;
    }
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
        if (::fnmatch(pat.c_str(), entry->d_name, FNM_CASEFOLD | FNM_PERIOD) == 0) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

bool CopyFileNoOverwrite(const std::wstring& from, const std::wstring& to)
{
    std::string src, dst;
    if (!WideToNarrow(from, src) || !WideToNarrow(to, dst))
        return false;
    int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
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
    if (!ok)
        ::unlink(dst.c_str());
    return ok;
}

}  // namespace platform
