// A page on its way to the job folder: written into an exclusive temporary
// file that follows no link, put under the page's name only when complete.
#pragma once

#include <string>
#include <vector>

namespace scanclient {

// Whatever stands under the page's name (a file, a planted link) is replaced
// by the rename, never written through; a page that fails leaves nothing.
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
    // Closes the file and renames it over `path`. False, and the temporary
    // file gone, when any of the page did not reach the disk.
    bool KeepAs(const std::string& path);

    bool failed() const { return failed_; }

private:
    void Flush();
    void Discard();

    std::string tempPath_;  // "" when no file was made
    int fd_ = -1;
    bool failed_ = false;
    bool kept_ = false;
    std::vector<char> pending_;
};

}  // namespace scanclient
