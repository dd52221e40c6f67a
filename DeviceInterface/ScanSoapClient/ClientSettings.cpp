// Token settings: environment override, shipped default.
#include "ClientSettings.h"

#include <cstdlib>

namespace scanclient {
namespace {

// The shipped values: 16 and 17 ASCII characters.
const char* const kDefaultJobToken = "Kv7Q2mScanJob016";
const char* const kDefaultSubstituteToken = "Kv7Q2mBadToken017";

std::string Setting(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

}  // namespace

std::string JobToken() { return Setting(kJobTokenEnv, kDefaultJobToken); }

std::string SubstituteJobToken() { return Setting(kSubstituteTokenEnv, kDefaultSubstituteToken); }

}  // namespace scanclient
