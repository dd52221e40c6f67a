// The common application-data folder (Windows: %ProgramData%). On Linux its
// place is a root that a deployment or a test chooses.
#pragma once

#include <string>

namespace platform {

// Environment variable naming the root when no root was set in the process.
constexpr const char* kCommonAppDataEnv = "KELVO_COMMON_APPDATA";

// The root, in this order: the one given to SetCommonAppDataFolder, the
// environment variable, else a folder of the user's own:
// "$XDG_STATE_HOME/kelvo-common-appdata", "$XDG_CACHE_HOME/...", or
// "~/.local/state/kelvo-common-appdata", created owner-only together with
// its maker's folder "Kelvo" (which the driver package makes on Windows). An
// empty text returns the process to the environment/default choice.
void SetCommonAppDataFolder(const std::string& root);

// The folder, created (with its parents) when missing; false when it cannot
// be created. No trailing separator.
bool GetCommonAppDataFolder(std::string& folder);
bool GetCommonAppDataFolder(std::wstring& folder);

}  // namespace platform
