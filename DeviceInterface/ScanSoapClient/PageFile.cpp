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
    if (!m_kept) Discard();
}

bool PageFile::Create(const std::string& folder) {
    m_fd = folder.empty() ? -1 : platform::CreateUniqueFile(folder, kTempPrefix, kTempSuffix, m_tempPath);
    if (m_fd < 0) {
        Fail();
        m_tempPath.clear();
    }
    return !m_failed;
}

void PageFile::Append(const char* data, size_t size) {
    if (m_failed || m_fd < 0) return;
    // A large piece goes straight to the disk; small ones are gathered.
    if (m_pending.empty() && size >= kPageWritePieceBytes) {
        if (!platform::WriteToFile(m_fd, data, size)) Fail();
        return;
    }
    if (m_pending.capacity() < kPageWritePieceBytes) m_pending.reserve(kPageWritePieceBytes);
    while (size > 0 && !m_failed) {
        size_t room = kPageWritePieceBytes - m_pending.size();
        size_t take = size < room ? size : room;
        m_pending.insert(m_pending.end(), data, data + take);
        data += take;
        size -= take;
        if (m_pending.size() == kPageWritePieceBytes) Flush();
    }
}

void PageFile::Flush() {
    if (!m_failed && !m_pending.empty() && !platform::WriteToFile(m_fd, m_pending.data(), m_pending.size())) Fail();
    m_pending.clear();
}

void PageFile::Close() {
    if (m_fd < 0) return;
    Flush();
    if (!platform::CloseFile(m_fd)) Fail();
    m_fd = -1;
    std::vector<char>().swap(m_pending);  // the piece buffer goes with the file
}

bool PageFile::KeepAsNew(std::string& path) {
    Close();
    for (int n = 1; !m_failed && !m_tempPath.empty() && n <= kMaxNumberedForms; ++n) {
        std::string candidate = NumberedFileName(path, n);
        platform::MoveResult moved = platform::MoveFileNoReplace(m_tempPath, candidate);
        if (moved == platform::MoveResult::Moved) {
            path = candidate;
            m_kept = true;
            return true;
        }
        if (moved == platform::MoveResult::Failed) Fail();
    }
    if (!m_failed) Fail();
    Discard();
    return false;
}

void PageFile::Fail() {
    if (!m_failed) m_error = platform::GetLastError();
    m_failed = true;
}

void PageFile::Discard() {
    m_pending.clear();  // bytes of a page that is dropped need no writing
    Close();
    if (!m_tempPath.empty()) platform::RemoveFile(m_tempPath);
    m_tempPath.clear();
}

}  // namespace scanclient
