// What a job left on disk: a file's bytes, a folder's names. Shared by the
// client's tests of both trees.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace clienttest {

std::string ReadFile(const std::filesystem::path& path);
// The names in a folder, sorted.
std::vector<std::string> FolderNames(const std::filesystem::path& folder);

}  // namespace clienttest
