// The shape of the model catalogue: row count and family blocks, name and id
// forms, the values each family shares and its few exceptions, the lists.
#include "ModelCatalogue.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each call builds a new vector, so a test can change its rows without affecting another test.
std::vector<ModelRecord> Catalogue() {
    std::vector<ModelRecord> rows;
    BuildModelCatalogue(rows);
    return rows;
}

// The catalogue texts are ASCII (checked below), so this loses nothing.
std::string Narrow(const std::wstring& text) {
    std::string narrow;
    for (const wchar_t c : text) narrow.push_back(static_cast<char>(c));
    return narrow;
}

std::string Join(const std::vector<std::string>& items) {
    std::string joined;
    for (const std::string& item : items) joined += (joined.empty() ? "" : ", ") + item;
    return joined;
}

std::vector<std::string> SplitOn(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator)) parts.push_back(part);
    if (!text.empty() && text.back() == separator) parts.push_back("");
    return parts;
}

bool IsDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool IsDottedDecimal(const std::string& text) {
    const auto arcs = SplitOn(text, '.');
    // At least two arcs are required, and an empty arc, as in "1..3", fails because IsDigits
    // refuses empty text.
    return arcs.size() > 1 && std::all_of(arcs.begin(), arcs.end(), IsDigits);
}

bool IsHex4(const std::string& text, bool upperOnly) {
    return text.size() == 4 && std::all_of(text.begin(), text.end(), [&](unsigned char c) {
               return std::isdigit(c) || (c >= 'A' && c <= 'F') || (!upperOnly && c >= 'a' && c <= 'f');
           });
}

// The family's TLS query id: the one most of its rows that have one share.
std::string MostCommonSslOid(const std::vector<ModelRecord>& rows, const std::string& family) {
    std::map<std::wstring, int> counts;
    for (const ModelRecord& r : rows)
        if (r.ControllerFamily == family && !r.SslSysObjectId.empty()) ++counts[r.SslSysObjectId];
    if (counts.empty()) return std::string();
    auto best = std::max_element(counts.begin(), counts.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    return Narrow(best->first);
}

}  // namespace

TEST(ModelCatalogue, HasFiftySixRowsEvenWhenBuiltIntoAFilledVector) {
    std::vector<ModelRecord> rows = Catalogue();
    EXPECT_EQ(rows.size(), 56u);
    // A copy, not a reference, because the second build replaces the row it comes from.
    const std::wstring firstName = rows.front().ModelName;
    rows.front().ModelName = L"changed";
    // The builder must replace what the vector holds. If it appended, there would be 112 rows and
    // the first would still be named "changed".
    BuildModelCatalogue(rows);
    ASSERT_EQ(rows.size(), 56u);
    EXPECT_EQ(rows.front().ModelName, firstName);
}

TEST(ModelCatalogue, FamiliesRunInTheirBlocks) {
    std::vector<std::pair<std::string, int>> blocks;
    for (const ModelRecord& r : Catalogue()) {
        if (blocks.empty() || blocks.back().first != r.ControllerFamily) blocks.emplace_back(r.ControllerFamily, 0);
        ++blocks.back().second;
    }
    const std::vector<std::pair<std::string, int>> expected = {{"SKYLARK", 13}, {"HARBOR", 10}, {"GRANITE", 2},
                                                               {"MAPLE", 6},    {"HARBOR", 11}, {"GRANITE", 2},
                                                               {"SKYLARK", 6},  {"PEBBLE", 6}};
    EXPECT_EQ(blocks, expected);
}

TEST(ModelCatalogue, NamesAreDistinctAndNoneContainsAnother) {
    const auto rows = Catalogue();
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string name = Narrow(rows[i].ModelName);
        EXPECT_TRUE(std::all_of(rows[i].ModelName.begin(), rows[i].ModelName.end(), [](wchar_t c) {
            return c >= 0x20 && c < 0x7F;
        })) << name;
        EXPECT_EQ(name.rfind("Kelvo ", 0), 0u) << name;
        EXPECT_GE(name.size(), 12u) << name;
        EXPECT_LE(name.size(), 33u) << name;
        const auto words = SplitOn(name, ' ');
        EXPECT_GE(words.size(), 2u) << name;
        EXPECT_LE(words.size(), 5u) << name;
        EXPECT_TRUE(std::none_of(words.begin(), words.end(), [](const std::string& w) { return w.empty(); })) << name;
        for (size_t j = 0; j < rows.size(); ++j) {
            if (i != j) {
                EXPECT_EQ(rows[j].ModelName.find(rows[i].ModelName), std::wstring::npos)
                    << name << " occurs in " << Narrow(rows[j].ModelName);
            }
        }
    }
}

TEST(ModelCatalogue, IdentifiersHaveTheirForms) {
    const auto rows = Catalogue();
    const std::string vendor = Narrow(rows.front().USBVendorId);
    EXPECT_TRUE(IsHex4(vendor, false)) << vendor;
    const std::string makerArc = SplitOn(Narrow(rows.front().SysObjectIds), '.').at(6);
    std::set<std::wstring> objectIds, productIds;
    for (const ModelRecord& r : rows) {
        const std::string name = Narrow(r.ModelName);
        const std::string oid = Narrow(r.SysObjectIds);
        EXPECT_TRUE(IsDottedDecimal(oid)) << name;
        EXPECT_EQ(oid.rfind("1.3.6.1.4.1." + makerArc + ".", 0), 0u) << name;
        EXPECT_TRUE(IsHex4(Narrow(r.USBProductId), true)) << name;
        EXPECT_EQ(Narrow(r.USBVendorId), vendor) << name;
        objectIds.insert(r.SysObjectIds);
        productIds.insert(r.USBProductId);

        const std::string d = Narrow(r.ConditionalModelDesignation);
        const bool fourDigits = d.size() == 4 && IsDigits(d);
        const bool digitsAndLetter = d.size() == 5 && IsDigits(d.substr(0, 4)) && std::isupper(d[4]);
        const bool letterAndDigits = d.size() == 4 && std::isupper(d[0]) && IsDigits(d.substr(1));
        EXPECT_TRUE(fourDigits || digitsAndLetter || letterAndDigits) << name << ": " << d;

        EXPECT_GE(r.RatedSpeed, 20) << name;
        EXPECT_LE(r.RatedSpeed, 136) << name;
        EXPECT_EQ(r.MopriaSettingURL, L"https://{0}/protocols/mopria.php?from=protocolConfig");
        EXPECT_EQ(r.DefaultScanSide, "") << name;
    }
    EXPECT_EQ(objectIds.size(), rows.size());
    EXPECT_EQ(productIds.size(), rows.size());

    // A USB hardware id of one model must not name another model's product.
    for (const ModelRecord& r : rows) {
        const std::wstring hardwareId = L"USB\\VID_" + r.USBVendorId + L"&PID_" + r.USBProductId + L"&" +
                                        std::wstring(r.USBEndPointHWID.begin(), r.USBEndPointHWID.end());
        for (const ModelRecord& other : rows) {
            if (&other != &r) {
                EXPECT_EQ(hardwareId.find(other.USBProductId), std::wstring::npos) << Narrow(hardwareId);
            }
        }
    }
}

TEST(ModelCatalogue, PicturesShareOneStemPerRowAndTwentyThreeInAll) {
    std::set<std::wstring> stems;
    for (const ModelRecord& r : Catalogue()) {
        const std::wstring prefix = L"Mimic_", small = L"_48x48.png", large = L"_128x128.png";
        ASSERT_GT(r.Mimic.size(), prefix.size() + small.size()) << Narrow(r.ModelName);
        ASSERT_GT(r.PrinterMimic.size(), prefix.size() + large.size()) << Narrow(r.ModelName);
        EXPECT_EQ(r.Mimic.compare(0, prefix.size(), prefix), 0);
        EXPECT_EQ(r.Mimic.compare(r.Mimic.size() - small.size(), small.size(), small), 0);
        EXPECT_EQ(r.PrinterMimic.compare(0, prefix.size(), prefix), 0);
        EXPECT_EQ(r.PrinterMimic.compare(r.PrinterMimic.size() - large.size(), large.size(), large), 0);
        const std::wstring stem = r.Mimic.substr(prefix.size(), r.Mimic.size() - prefix.size() - small.size());
        const std::wstring largeStem =
            r.PrinterMimic.substr(prefix.size(), r.PrinterMimic.size() - prefix.size() - large.size());
        EXPECT_EQ(stem, largeStem) << Narrow(r.ModelName);
        stems.insert(stem);
    }
    EXPECT_EQ(stems.size(), 23u);
}

TEST(ModelCatalogue, ListsComeFromTheAllowedSets) {
    const std::set<std::string> colors = {"BlackAndWhite, FullColor, Grayscale",
                                          "Auto, BlackAndWhite, FullColor, Grayscale"};
    const std::set<std::string> resolutions = {
        "200x200, 300x300, 400x400, 600x600, 1200x1200", "72x72, 100x100, 150x150, 200x200, 300x300, 400x400, 600x600",
        "200x200, 300x300", "75x75, 150x150, 200x200, 300x300, 400x400, 600x600"};
    const std::set<std::string> sides = {"OneSided, TwoSided, SecondSideRotation", "OneSided"};
    std::set<std::string> papers;
    for (const ModelRecord& r : Catalogue()) {
        const std::string name = Narrow(r.ModelName);
        EXPECT_EQ(colors.count(Join(r.ColorModes)), 1u) << name;
        EXPECT_EQ(resolutions.count(Join(r.Resolution)), 1u) << name;
        EXPECT_EQ(sides.count(Join(r.ScanSides)), 1u) << name;
        papers.insert(Join(r.PaperSupport));

        const auto& p = r.PaperSupport;
        EXPECT_EQ(std::set<std::string>(p.begin(), p.end()).size(), p.size()) << name;
        EXPECT_EQ(std::count(p.begin(), p.end(), std::string()), 0) << name;
        const bool hasSource = std::count(p.begin(), p.end(), "Mixed") || std::count(p.begin(), p.end(), "Auto");
        if (r.ControllerFamily == "PEBBLE") {
            EXPECT_FALSE(hasSource) << name;
        } else {
            ASSERT_GE(p.size(), 2u) << name;
            EXPECT_TRUE(p[0] == "Mixed" || (p[0] == "Auto" && p[1] == "Mixed")) << name;
            EXPECT_EQ(std::count(p.begin(), p.end(), "Mixed"), 1) << name;
        }
    }
    EXPECT_EQ(papers.size(), 11u);
}

TEST(ModelCatalogue, NetworkScanIsFourExactlyWithoutThePlatform) {
    for (const ModelRecord& r : Catalogue())
        EXPECT_EQ(r.DefaultNetworkScan, r.YVPScanSupport ? 1 : 4) << Narrow(r.ModelName);
}

TEST(ModelCatalogue, TlsQueryIdsDifferInOneArc) {
    const auto rows = Catalogue();
    const std::string a = MostCommonSslOid(rows, "SKYLARK");
    const std::string b = MostCommonSslOid(rows, "HARBOR");
    const std::string c = MostCommonSslOid(rows, "GRANITE");
    const std::string makerArc = SplitOn(Narrow(rows.front().SysObjectIds), '.').at(6);
    for (const std::string& oid : {a, b, c}) {
        EXPECT_TRUE(IsDottedDecimal(oid)) << oid;
        EXPECT_EQ(oid.rfind("1.3.6.1.4.1." + makerArc + ".", 0), 0u) << oid;
    }
    const auto differingArcs = [](const std::string& x, const std::string& y) {
        const auto ax = SplitOn(x, '.'), ay = SplitOn(y, '.');
        if (ax.size() != ay.size()) return -1;
        int differ = 0;
        for (size_t i = 0; i < ax.size(); ++i) differ += ax[i] != ay[i];
        return differ;
    };
    EXPECT_EQ(differingArcs(a, b), 1);
    EXPECT_EQ(differingArcs(a, c), 1);
    EXPECT_EQ(differingArcs(b, c), 1);
}

namespace {

// The value most rows of a family have, and the one value that the few
// others have instead.
struct ColumnRule {
    std::string usual;
    // Has a meaning only when the count below is above 0; it is left empty where all rows agree,
    // but empty can also be the exceptional value itself, as for the TLS id of one SKYLARK row.
    std::string exception;
    int exceptionCount;
};

struct FamilyRules {
    const char* family;
    // The keys must be the ones the test below uses for its column readers. As an example, HARBOR
    // has 21 rows and its Resolution rule allows one exception, so 20 rows must have the 72x72
    // list and one the 1200x1200 list.
    std::map<std::string, ColumnRule> columns;
};

const char* const kApps = "http://{0}/apps/index.html#hashBrindle/hashApps";
const char* const kTwainPhp = "http://{0}/web_srvc/twainScanning.php";
const char* const kProperties = "http://{0}/properties/index.dhtml";
const char* const kPlain = "BlackAndWhite, FullColor, Grayscale";
const char* const kAuto = "Auto, BlackAndWhite, FullColor, Grayscale";
const char* const k1200 = "200x200, 300x300, 400x400, 600x600, 1200x1200";
const char* const k72 = "72x72, 100x100, 150x150, 200x200, 300x300, 400x400, 600x600";
const char* const k300 = "200x200, 300x300";
const char* const k75 = "75x75, 150x150, 200x200, 300x300, 400x400, 600x600";
const char* const kThreeSides = "OneSided, TwoSided, SecondSideRotation";

// Flags as "USB/IPP/YVP"; TLS ids by the letters A, B and C.
const FamilyRules kFamilyRules[] = {
    {"SKYLARK",
     {{"TwainSettingURL", {kApps, "", 0}},
      {"SslSysObjectId", {"A", "", 1}},
      {"USBEndPointHWID", {"MI_00", "", 0}},
      {"ColorModes", {kPlain, "", 0}},
      {"Resolution", {k1200, "", 0}},
      {"ScanSides", {kThreeSides, "", 0}},
      {"Flags", {"0/0/1", "", 0}},
      {"DefaultNetworkScan", {"1", "", 0}},
      {"Defaults", {"FullColor 200x200 Manual", "FullColor 300x300 Manual", 1}}}},
    {"HARBOR",
     {{"TwainSettingURL", {kTwainPhp, "", 0}},
      {"SslSysObjectId", {"B", "A", 1}},
      {"USBEndPointHWID", {"MI_02", "", 0}},
      {"ColorModes", {kAuto, kPlain, 1}},
      {"Resolution", {k72, k1200, 1}},
      {"ScanSides", {kThreeSides, "", 0}},
      {"Flags", {"0/0/1", "0/1/1", 1}},
      {"DefaultNetworkScan", {"1", "", 0}},
      {"Defaults", {"Auto 200x200 Auto", "FullColor 300x300 Manual", 1}}}},
    {"GRANITE",
     {{"TwainSettingURL", {kProperties, "", 0}},
      {"SslSysObjectId", {"C", "", 2}},
      {"USBEndPointHWID", {"MI_00", "", 0}},
      {"ColorModes", {kPlain, "", 0}},
      {"Resolution", {k300, "", 0}},
      {"ScanSides", {kThreeSides, "", 0}},
      {"Flags", {"0/0/1", "0/1/0", 2}},
      {"DefaultNetworkScan", {"1", "4", 2}},
      {"Defaults", {"FullColor 300x300 Manual", "", 0}}}},
    {"MAPLE",
     {{"TwainSettingURL", {kApps, "", 0}},
      {"SslSysObjectId", {"A", "", 0}},
      {"USBEndPointHWID", {"MI_00", "", 0}},
      {"ColorModes", {kAuto, "", 0}},
      {"Resolution", {k1200, "", 0}},
      {"ScanSides", {kThreeSides, "", 0}},
      {"Flags", {"0/0/1", "", 0}},
      {"DefaultNetworkScan", {"1", "", 0}},
      {"Defaults", {"Auto 200x200 Auto", "", 0}}}},
    {"PEBBLE",
     {{"TwainSettingURL", {kProperties, "", 0}},
      {"SslSysObjectId", {"", "", 0}},
      {"USBEndPointHWID", {"MI_00", "", 0}},
      {"ColorModes", {kPlain, "", 0}},
      {"Resolution", {k75, "", 0}},
      {"ScanSides", {"OneSided", kThreeSides, 2}},
      {"Flags", {"1/1/0", "", 0}},
      {"DefaultNetworkScan", {"4", "", 0}},
      {"Defaults", {"FullColor 200x200 Manual", "", 0}}}},
};

}  // namespace

TEST(ModelCatalogue, FamiliesShareTheirValuesWithTheStatedExceptions) {
    const auto rows = Catalogue();
    const std::map<std::string, std::string> sslLetter = {{MostCommonSslOid(rows, "SKYLARK"), "A"},
                                                          {MostCommonSslOid(rows, "HARBOR"), "B"},
                                                          {MostCommonSslOid(rows, "GRANITE"), "C"},
                                                          {"", ""}};
    const std::map<std::string, std::function<std::string(const ModelRecord&)>> columns = {
        {"TwainSettingURL", [](const ModelRecord& r) { return Narrow(r.TwainSettingURL); }},
        {"SslSysObjectId",
         [&](const ModelRecord& r) {
             const auto found = sslLetter.find(Narrow(r.SslSysObjectId));
             return found == sslLetter.end() ? "other " + Narrow(r.SslSysObjectId) : found->second;
         }},
        {"USBEndPointHWID", [](const ModelRecord& r) { return r.USBEndPointHWID; }},
        {"ColorModes", [](const ModelRecord& r) { return Join(r.ColorModes); }},
        {"Resolution", [](const ModelRecord& r) { return Join(r.Resolution); }},
        {"ScanSides", [](const ModelRecord& r) { return Join(r.ScanSides); }},
        {"Flags",
         [](const ModelRecord& r) {
             return std::to_string(r.USBScanSupport) + "/" + std::to_string(r.IPPScanSupport) + "/" +
                    std::to_string(r.YVPScanSupport);
         }},
        {"DefaultNetworkScan", [](const ModelRecord& r) { return std::to_string(r.DefaultNetworkScan); }},
        {"Defaults",
         [](const ModelRecord& r) {
             return r.DefaultColorMode + " " + r.DefaultResolution + " " + r.DefaultPaperSupport;
         }},
    };

    for (const FamilyRules& rules : kFamilyRules) {
        ASSERT_EQ(rules.columns.size(), columns.size());
        for (const auto& [column, rule] : rules.columns) {
            int exceptions = 0;
            for (const ModelRecord& r : rows) {
                if (r.ControllerFamily != rules.family) continue;
                const std::string value = columns.at(column)(r);
                if (value == rule.usual) continue;
                ++exceptions;
                EXPECT_EQ(value, rule.exception) << rules.family << " " << column << " of " << Narrow(r.ModelName);
            }
            EXPECT_EQ(exceptions, rule.exceptionCount) << rules.family << " " << column;
        }
    }
}
