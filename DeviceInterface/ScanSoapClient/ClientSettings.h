// Settings of the scan client library: the job token that every request of a
// job carries, and the substitute token of the token-fault simulation.
#pragma once

#include <string>

namespace scanclient {

// Read from the environment on each use, so a deployment sets them without a
// rebuild; the defaults are the values the devices were shipped with. The
// values are secrets: never log them.
constexpr const char* kJobTokenEnv = "KELVO_SCAN_JOB_TOKEN";
constexpr const char* kSubstituteTokenEnv = "KELVO_SCAN_SUBSTITUTE_TOKEN";

std::string JobToken();
std::string SubstituteJobToken();

}  // namespace scanclient
