// A file's bytes and a folder's names (FolderContents.h).
#include "FolderContents.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace clienttest {

std::string ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps CR LF pairs intact on Windows, so sizes match the disk; a file that cannot
    // be opened yields an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration order is unspecified; sorting lets callers compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace clienttest
