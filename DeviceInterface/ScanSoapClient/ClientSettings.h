// Settings of the scan client library: the job token that every request of a
// job carries, and the substitute token of the token-fault simulation.
#pragma once

#include <cstddef>
#include <string>

namespace scanclient {

// Fixed settings of the library, one value for all clients and jobs: the
// values the devices were shipped with. No environment or file is read. The
// values are secrets: never log them.
std::string JobToken();
std::string SubstituteJobToken();

// The device's token type takes 1 to 100 characters.
constexpr size_t kMinTokenLength = 1;
constexpr size_t kMaxTokenLength = 100;

}  // namespace scanclient
