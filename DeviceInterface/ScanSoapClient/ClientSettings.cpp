// Token settings: the shipped values, checked against the device's type.
#include "ClientSettings.h"

namespace scanclient {
namespace {

// The shipped values: 16 and 17 ASCII characters.
constexpr char kJobTokenSetting[] = "Kv7Q2mScanJob016";
constexpr char kSubstituteTokenSetting[] = "Kv7Q2mBadToken017";

constexpr bool FitsTokenType(size_t length) { return length >= kMinTokenLength && length <= kMaxTokenLength; }
static_assert(FitsTokenType(sizeof kJobTokenSetting - 1), "the job token must fit the device's token type");
static_assert(FitsTokenType(sizeof kSubstituteTokenSetting - 1),
              "the substitute token must fit the device's token type");

}  // namespace

std::string JobToken() { return kJobTokenSetting; }

std::string SubstituteJobToken() { return kSubstituteTokenSetting; }

}  // namespace scanclient
