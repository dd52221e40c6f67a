// A page on its way to the job folder: written into an exclusive temporary
// file that follows no link, put under a name of its own only when complete.
#pragma once

#include <string>
#include <vector>

namespace scanclient {

// Whatever stands under the page's name (an earlier page, a planted link) is
// never replaced nor written through: the page takes the name's next free
// form instead. A page that fails leaves nothing.
class PageFile {
public:
    PageFile() = default;
    // Removes the temporary file unless the page was kept.
    ~PageFile();
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    // The temporary file in `folder` (narrow path). False when none could be
    // made; the page then counts as failed.
    bool Create(const std::string& folder);
    // Collects the bytes and writes them in large pieces. A failure sticks.
    void Append(const char* data, size_t size);
    // Writes what is left and closes the file; a failure sticks.
    void Close();
    // Closes the file and moves it to `path` or, when that name is taken
    // (in any case of its letters), to its first free numbered form
    // ("page-1 (2).jpg"), which `path` then names. False, and the temporary
    // file gone, when any of the page did not reach the disk.
    bool KeepAsNew(std::string& path);

    bool failed() const { return m_failed; }
    // The system's error of the first step that failed (0 when none did).
    unsigned long error() const { return m_error; }

private:
    void Flush();
    void Discard();
    void Fail();

    std::string m_tempPath;  // "" when no file was made
    int m_fd = -1;
    bool m_failed = false;
    bool m_kept = false;
    unsigned long m_error = 0;
    std::vector<char> m_pending;
};

}  // namespace scanclient
