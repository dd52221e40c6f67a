// The controller-family lookup of the scan client: first catalogue row whose
// model name occurs in the device's model text, case-sensitive.
#include "ModelCatalogue.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

struct FamilyCase {
    const char* what;
    std::string model;
    // Empty when no catalogue name occurs in the text: the lookup reports a miss as an empty
    // string.
    std::string family;
};

// The name must occur byte for byte. "Kelvo Aurivo 712" lacks the last digit of "Kelvo Aurivo
// 7120", and a second blank or a byte E1 inside a name breaks the match, while stray bytes before
// or after it do no harm.
const FamilyCase kCases[] = {
    {"the bare model name", "Kelvo Aurivo 7120", "SKYLARK"},
    {"words around the name", "Network Kelvo Corvana B405 v2.1", "HARBOR"},
    {"the longest name", "Kelvo QP420 Multifunction Printer", "PEBBLE"},
    {"a name at the end", "SN 1234; Kelvo Meridel M335 MFP", "GRANITE"},
    {"a later block", "Kelvo Corvana Pro C3540 (IPP)", "HARBOR"},
    {"the last row", "Kelvo QB4100", "PEBBLE"},
    {"the same text in lower case", "kelvo aurivo 7120", ""},
    {"an empty text", "", ""},
    {"a truncated name", "Kelvo Aurivo 712", ""},
    {"a name split by two blanks", "Kelvo  Lumara C6050", ""},
    {"non-ASCII bytes around a name", "\xE9\xFFKelvo Lumara C6050\x80", "MAPLE"},
    {"non-ASCII bytes inside a name", "Kelvo Lum\xE1ra C6050", ""},
};

}  // namespace

TEST(FindControllerFamily, FindsTheFirstRowWhoseNameOccursInTheText) {
    for (const FamilyCase& c : kCases) EXPECT_EQ(FindControllerFamily(c.model), c.family) << c.what;
}

// This holds only while no earlier row's name occurs inside a later one, because the first hit
// decides.
TEST(FindControllerFamily, EveryCatalogueNameFindsItsOwnFamily) {
    std::vector<ModelRecord> rows;
    BuildModelCatalogue(rows);
    for (const ModelRecord& r : rows) {
        const std::string name(r.ModelName.begin(), r.ModelName.end());
        EXPECT_EQ(FindControllerFamily("Device: " + name + " ready"), r.ControllerFamily) << name;
    }
}

TEST(FindControllerFamily, RepeatedAndConcurrentLookupsAgree) {
    const std::string first = FindControllerFamily("Kelvo Vantis C5345 Color MFP");
    EXPECT_EQ(first, "SKYLARK");
    EXPECT_EQ(FindControllerFamily("unknown"), "");
    EXPECT_EQ(FindControllerFamily("Kelvo Vantis C5345 Color MFP"), first);

    std::vector<std::string> results(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&results, i] {
            for (int n = 0; n < 20; ++n) results[i] = FindControllerFamily("Kelvo Vantis C5345 Color MFP");
        });
    for (std::thread& t : threads) t.join();
    for (const std::string& r : results) EXPECT_EQ(r, first);
}
