// Temporary page files of the job folder, written in large pieces.
#include "PageFile.h"

#include "ClientTunables.h"
#include "FileSystem.h"
#include "ImageFileName.h"
#include "Threads.h"

namespace scanclient {
namespace {

// Temporary names: hidden, and never one of the image patterns the WIA side
// cleans up ("*.jpg", "*.tmb", "*.tif").
const char* const kTempPrefix = ".kelvo-page-";
const char* const kTempSuffix = ".part";
// Numbered forms tried before a page counts as not writable: far more than
// the pages of any job held in one folder.
constexpr int kMaxNumberedForms = 10000;

}  // namespace

PageFile::~PageFile() {
    if (!kept_) Discard();
}

bool PageFile::Create(const std::string& folder) {
    fd_ = folder.empty() ? -1 : platform::CreateUniqueFile(folder, kTempPrefix, kTempSuffix, tempPath_);
    if (fd_ < 0) {
        Fail();
        tempPath_.clear();
    }
    return !failed_;
}

void PageFile::Append(const char* data, size_t size) {
    if (failed_ || fd_ < 0) return;
    // A large piece goes straight to the disk; small ones are gathered.
    if (pending_.empty() && size >= kPageWritePieceBytes) {
        if (!platform::WriteToFile(fd_, data, size)) Fail();
        return;
    }
    if (pending_.capacity() < kPageWritePieceBytes) pending_.reserve(kPageWritePieceBytes);
    while (size > 0 && !failed_) {
        size_t room = kPageWritePieceBytes - pending_.size();
        size_t take = size < room ? size : room;
        pending_.insert(pending_.end(), data, data + take);
        data += take;
        size -= take;
        if (pending_.size() == kPageWritePieceBytes) Flush();
    }
}

void PageFile::Flush() {
    if (!failed_ && !pending_.empty() && !platform::WriteToFile(fd_, pending_.data(), pending_.size())) Fail();
    pending_.clear();
}

void PageFile::Close() {
    if (fd_ < 0) return;
    Flush();
    if (!platform::CloseFile(fd_)) Fail();
    fd_ = -1;
    std::vector<char>().swap(pending_);  // the piece buffer goes with the file
}

bool PageFile::KeepAsNew(std::string& path) {
    Close();
    for (int n = 1; !failed_ && !tempPath_.empty() && n <= kMaxNumberedForms; ++n) {
        std::string candidate = NumberedFileName(path, n);
        platform::MoveResult moved = platform::MoveFileNoReplace(tempPath_, candidate);
        if (moved == platform::MoveResult::Moved) {
            path = candidate;
            kept_ = true;
            return true;
        }
        if (moved == platform::MoveResult::Failed) Fail();
    }
    if (!failed_) Fail();
    Discard();
    return false;
}

void PageFile::Fail() {
    if (!failed_) error_ = platform::GetLastError();
    failed_ = true;
}

void PageFile::Discard() {
    pending_.clear();  // bytes of a page that is dropped need no writing
    Close();
    if (!tempPath_.empty()) platform::RemoveFile(tempPath_);
    tempPath_.clear();
}

}  // namespace scanclient
