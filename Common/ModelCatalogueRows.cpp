// The supported scanner models as a data table, and BuildModelCatalogue,
// which turns it into ModelRecord rows. Row order is the lookup order.
#include "ModelCatalogue.h"

#include <iterator>

namespace {

// Values every row shares.
const wchar_t* const kUsbVendorId = L"4B56";
// Goes into every record as its MopriaSettingURL, because MakeRecord passes it as a constant
// instead of reading it from the row. The "{0}" is stored as it stands; nothing here fills in a
// host.
const wchar_t* const kUrlMopria = L"https://{0}/protocols/mopria.php?from=protocolConfig";

// Scan-settings pages, one per web server generation.
const wchar_t* const kUrlApps = L"http://{0}/apps/index.html#hashBrindle/hashApps";
// The page of every HARBOR row, the production model included.
const wchar_t* const kUrlTwainPhp = L"http://{0}/web_srvc/twainScanning.php";
// Shared by two families, GRANITE and PEBBLE, so a change here reaches both.
const wchar_t* const kUrlProperties = L"http://{0}/properties/index.dhtml";

// sysObjectIDs that answer whether TLS is enabled; they differ in one arc.
const wchar_t* const kSslOidA = L"1.3.6.1.4.1.99991.2.4.1.1";
// Used by the HARBOR rows except the X9136, which takes kSslOidA.
const wchar_t* const kSslOidB = L"1.3.6.1.4.1.99991.2.4.2.1";
// Used only by the two GRANITE rows that have the yvp flag set, M230 and M235.
const wchar_t* const kSslOidC = L"1.3.6.1.4.1.99991.2.4.3.1";
// For rows without a TLS query. It has to be a real, empty text and not a null pointer, since
// MakeRecord turns the field into a std::wstring and that conversion must not be given null.
const wchar_t* const kNoSslOid = L"";

// The blank after each comma is only for reading: SplitCommaList trims every item, so the record
// holds "BlackAndWhite", "FullColor" and "Grayscale". Rows with this list start at "FullColor".
const char* const kColorsPlain = "BlackAndWhite, FullColor, Grayscale";
// The same three modes with "Auto" in front. Every row that uses this list also has "Auto" as its
// default colour, so the two should be changed together.
const char* const kColorsAuto = "Auto, BlackAndWhite, FullColor, Grayscale";

// Shared by SKYLARK, MAPLE and the HARBOR X9136. Both defaults in use with it, "200x200" and
// "300x300", are items of the list.
const char* const kRes200To1200 = "200x200, 300x300, 400x400, 600x600, 1200x1200";
// For the HARBOR rows other than the X9136; their default, "200x200", is the fourth item.
const char* const kRes72To600 = "72x72, 100x100, 150x150, 200x200, 300x300, 400x400, 600x600";
// GRANITE only. Its rows default to the second item, "300x300".
const char* const kRes200And300 = "200x200, 300x300";
// PEBBLE only. It begins at 75x75 where the HARBOR list begins at 72x72, and has no 100x100, so
// the two lists are not interchangeable.
const char* const kRes75To600 = "75x75, 150x150, 200x200, 300x300, 400x400, 600x600";

// Splits into three items. None of them becomes a default, as MakeRecord leaves the default side
// empty for every model.
const char* const kSidesAll = "OneSided, TwoSided, SecondSideRotation";
// Without a comma the split gives a list of exactly one item. The first four PEBBLE rows use it.
const char* const kSidesOne = "OneSided";

// Paper lists. The office families name their sources first ("Mixed", and
// "Auto" where the feeder detects sizes); the desktop PEBBLE models have none.
const char* const kPaperSkylarkA4 = "Mixed, NA_8.5x11SEF, NA_8.5x11LEF, NA_8.5x14SEF, ISO_A4SEF, ISO_A4LEF, JIS_B5LEF";
// The compiler joins the adjacent literals into one text, so the ", " that ends the first piece is
// needed: without it "ISO_A4LEF" and "ISO_A3SEF" would fuse into one unknown item. The same holds
// for each list below that spans several lines. Compared with the A4 list, this one adds 11x17, A3
// and B4.
const char* const kPaperSkylarkA3 =
    "Mixed, NA_8.5x11SEF, NA_8.5x11LEF, NA_8.5x14SEF, NA_11x17SEF, ISO_A4SEF, ISO_A4LEF, "
    "ISO_A3SEF, JIS_B5LEF, JIS_B4SEF";
// The list of the Vantis rows: eleven items, with the 215x315 size but without the JIS_B4SEF of
// the A3 list above.
const char* const kPaperSkylarkWide =
    "Auto, Mixed, NA_8.5x11SEF, NA_8.5x11LEF, NA_8.5x14SEF, NA_11x17SEF, NA_215x315SEF, "
    "ISO_A4SEF, ISO_A4LEF, ISO_A3SEF, JIS_B5LEF";
// Nine items, among them ISO_A5SEF, which no SKYLARK list has.
const char* const kPaperHarborA4 =
    "Auto, Mixed, NA_8.5x11SEF, NA_8.5x11LEF, NA_8.5x14SEF, ISO_A4SEF, ISO_A4LEF, ISO_A5SEF, "
    "JIS_B5LEF";
// The HARBOR A4 list plus 11x17, A3 and B4, which makes twelve items. It serves the 605 and 615
// models, both the B and the C ones.
const char* const kPaperHarborA3 =
    "Auto, Mixed, NA_8.5x11SEF, NA_8.5x11LEF, NA_8.5x14SEF, NA_11x17SEF, ISO_A4SEF, ISO_A4LEF, "
    "ISO_A3SEF, ISO_A5SEF, JIS_B5LEF, JIS_B4SEF";
// Only ',' separates items, so the dots, hyphens and digits inside the envelope names stay part of
// them. "NA-3.875X7.5-ENVELOPE-MONARCH" is one item.
const char* const kPaperHarborEnvelopes =
    "Auto, Mixed, NA_8.5x11SEF, NA_8.5x11LEF, NA_8.5x14SEF, ISO_A4SEF, ISO_A4LEF, JIS_B5LEF, "
    "ISO_C5_ENVELOPE_C5, NA-3.875X7.5-ENVELOPE-MONARCH, NA-NUMBER-10-ENVELOPE, "
    "ISO-DESIGNATED-LONG-ENVELOPE-DL";
// Ten items, with 215x315 but neither A5 nor B4, so it is not simply the A3 list with more added.
const char* const kPaperHarborWide =
    "Mixed, NA_8.5x11SEF, NA_8.5x11LEF, NA_8.5x14SEF, NA_11x17SEF, NA_215x315SEF, ISO_A4SEF, "
    "ISO_A4LEF, ISO_A3SEF, JIS_B5LEF";
// Stops below the large formats: it has 215x315 but no 11x17, A3 or B4.
const char* const kPaperGranite =
    "Mixed, NA_8.5x11SEF, NA_8.5x11LEF, NA_8.5x14SEF, NA_215x315SEF, ISO_A4SEF, ISO_A4LEF, "
    "JIS_B5LEF";
// The same items as kPaperSkylarkWide with JIS_B4SEF added at the end, twelve in all.
const char* const kPaperMaple =
    "Auto, Mixed, NA_8.5x11SEF, NA_8.5x11LEF, NA_8.5x14SEF, NA_11x17SEF, NA_215x315SEF, "
    "ISO_A4SEF, ISO_A4LEF, ISO_A3SEF, JIS_B5LEF, JIS_B4SEF";
// Apart from JIS_B5LEF, the sheet sizes here come in the SEF form only. It is used by the four
// PEBBLE rows from the P310 on.
const char* const kPaperPebbleEnvelopes =
    "NA_8.5x11SEF, NA_8.5x14SEF, ISO_A4SEF, ISO_A5SEF, JIS_B5LEF, ISO_C5_ENVELOPE_C5, "
    "NA-3.875X7.5-ENVELOPE-MONARCH, NA-NUMBER-10-ENVELOPE, ISO-DESIGNATED-LONG-ENVELOPE-DL";
// The shortest list, four items, for the P210 and P215.
const char* const kPaperPebble = "NA_8.5x11SEF, NA_8.5x14SEF, ISO_A4SEF, JIS_B5LEF";

// One model, in the order of the ModelRecord constructor, without the two
// values every row shares. The picture stem gives both picture file names.
struct CatalogueRow {
    // FindControllerFamily looks for this whole text inside the device's model text, not the other
    // way round. "Kelvo Aurivo 8145 MFP" is therefore not found in a device text of "Kelvo Aurivo
    // 8145". A name that is contained in another row's name would also match that other model if
    // its row came first.
    const wchar_t* modelName;
    // The last arc but one goes with the family: 10 is SKYLARK, 20 HARBOR, 30 GRANITE, 40 MAPLE
    // and 50 PEBBLE. The last arc counts within the family and runs on where a family resumes
    // further down: the 8110 HD ends in 13 and the Vantis 5325 in 14.
    const wchar_t* sysObjectId;
    // The first two digits go with the family, 0A to 0E, and the last two are the final
    // sysObjectID arc in hexadecimal. The C3540, for example, ends in arc 16 and has 0B10; the
    // X9136 ends in 21 and has 0B15.
    const wchar_t* usbProductId;
    // Not a unique key: the Vantis 5335 and C5335 both have "5335", while the Aurivo C7125 is told
    // from the 7125 by a trailing C.
    const wchar_t* designation;
    // Has to be entered for each model, as the digits of the name do not give it reliably: the
    // 7125 is rated 25, but the B405 is 40 and the P215 is 24.
    int ratedSpeed;
    // This and the next three fields are comma-separated texts, which the ModelRecord constructor
    // splits into vectors. All four are plain const char pointers, so two lists in the wrong order
    // still compile.
    const char* colorModes;
    const char* resolutions;
    const char* sides;
    const char* papers;
    // Several models may share one stem, and then they share both pictures. "SK_Wren" becomes
    // "Mimic_SK_Wren_48x48.png" and "Mimic_SK_Wren_128x128.png".
    const wchar_t* pictureStem;
    const wchar_t* twainUrl;
    // The order is that of the constructor parameters, usb, yvp, ipp, whereas ModelRecord declares
    // its flags as USB, IPP, YVP. As all three are ints, a swap compiles silently. The row values
    // 0, 1, 0 mean the platform only; 1, 0, 1 mean USB and IPP.
    int usb, yvp, ipp;
    // May be empty, but must not be null.
    const wchar_t* sslOid;
    // Goes with the yvp flag: 1 in each row that has it set, 4 in each row that does not. The
    // C3540, which has both yvp and ipp, keeps 1.
    int networkScan;
    // This is the text FindControllerFamily returns. It also returns "" when no row matches, so a
    // row with an empty family could not be told from an unknown model.
    const char* family;
    // "MI_02" in all HARBOR rows and "MI_00" in all others.
    const char* usbInterface;
    // The defaults go through SetModelDefaults, which trims them but does not compare them with
    // the lists. A misspelt value would reach the record unnoticed.
    const char* defaultColor;
    const char* defaultResolution;
    // Either "Manual" or "Auto". "Manual" is in none of the paper lists, so code that looks the
    // default up in PaperSupport must be ready not to find it.
    const char* defaultPaper;
};

// One row a model, each field where the row above has it: kept as laid out.
// clang-format off
const CatalogueRow kRows[] = {
    // SKYLARK, office A4 and A3 engines.
    {L"Kelvo Aurivo 7120", L"1.3.6.1.4.1.99991.1.10.1", L"0A01", L"7120", 20, kColorsPlain, kRes200To1200, kSidesAll, kPaperSkylarkA4,
     L"SK_Wren", kUrlApps, 0, 1, 0, kSslOidA, 1, "SKYLARK", "MI_00", "FullColor", "200x200", "Manual"},
    {L"Kelvo Aurivo 7125", L"1.3.6.1.4.1.99991.1.10.2", L"0A02", L"7125", 25, kColorsPlain, kRes200To1200, kSidesAll, kPaperSkylarkA4,
     L"SK_Wren", kUrlApps, 0, 1, 0, kSslOidA, 1, "SKYLARK", "MI_00", "FullColor", "200x200", "Manual"},
    {L"Kelvo Aurivo 7130", L"1.3.6.1.4.1.99991.1.10.3", L"0A03", L"7130", 30, kColorsPlain, kRes200To1200, kSidesAll, kPaperSkylarkA4,
     L"SK_Wren", kUrlApps, 0, 1, 0, kSslOidA, 1, "SKYLARK", "MI_00", "FullColor", "200x200", "Manual"},
    {L"Kelvo Aurivo 7135", L"1.3.6.1.4.1.99991.1.10.4", L"0A04", L"7135", 35, kColorsPlain, kRes200To1200, kSidesAll, kPaperSkylarkA4,
     L"SK_Wren", kUrlApps, 0, 1, 0, kSslOidA, 1, "SKYLARK", "MI_00", "FullColor", "200x200", "Manual"},
    {L"Kelvo Aurivo C7125 Color MFP", L"1.3.6.1.4.1.99991.1.10.5", L"0A05", L"7125C", 25, kColorsPlain, kRes200To1200, kSidesAll, kPaperSkylarkA4,
     L"SK_Wren_C", kUrlApps, 0, 1, 0, kSslOidA, 1, "SKYLARK", "MI_00", "FullColor", "200x200", "Manual"},
    {L"Kelvo Aurivo C7130 Color MFP", L"1.3.6.1.4.1.99991.1.10.6", L"0A06", L"7130C", 30, kColorsPlain, kRes200To1200, kSidesAll, kPaperSkylarkA4,
     L"SK_Wren_C", kUrlApps, 0, 1, 0, kSslOidA, 1, "SKYLARK", "MI_00", "FullColor", "200x200", "Manual"},
    {L"Kelvo Aurivo C7135 Color MFP", L"1.3.6.1.4.1.99991.1.10.7", L"0A07", L"7135C", 35, kColorsPlain, kRes200To1200, kSidesAll, kPaperSkylarkA4,
     L"SK_Wren_C", kUrlApps, 0, 1, 0, kSslOidA, 1, "SKYLARK", "MI_00", "FullColor", "200x200", "Manual"},
    {L"Kelvo Aurivo 8145 MFP", L"1.3.6.1.4.1.99991.1.10.8", L"0A08", L"8145", 45, kColorsPlain, kRes200To1200, kSidesAll, kPaperSkylarkA3,
     L"SK_Finch", kUrlApps, 0, 1, 0, kSslOidA, 1, "SKYLARK", "MI_00", "FullColor", "200x200", "Manual"},
    {L"Kelvo Aurivo 8155 MFP", L"1.3.6.1.4.1.99991.1.10.9", L"0A09", L"8155", 55, kColorsPlain, kRes200To1200, kSidesAll, kPaperSkylarkA3,
     L"SK_Finch", kUrlApps, 0, 1, 0, kSslOidA, 1, "SKYLARK", "MI_00", "FullColor", "200x200", "Manual"},
    {L"Kelvo Aurivo 8165 MFP", L"1.3.6.1.4.1.99991.1.10.10", L"0A0A", L"8165", 65, kColorsPlain, kRes200To1200, kSidesAll, kPaperSkylarkA3,
     L"SK_Finch", kUrlApps, 0, 1, 0, kSslOidA, 1, "SKYLARK", "MI_00", "FullColor", "200x200", "Manual"},
    {L"Kelvo Aurivo 8175 HD", L"1.3.6.1.4.1.99991.1.10.11", L"0A0B", L"8175", 75, kColorsPlain, kRes200To1200, kSidesAll, kPaperSkylarkA3,
     L"SK_Finch_HD", kUrlApps, 0, 1, 0, kSslOidA, 1, "SKYLARK", "MI_00", "FullColor", "200x200", "Manual"},
    {L"Kelvo Aurivo 8190 HD", L"1.3.6.1.4.1.99991.1.10.12", L"0A0C", L"8190", 90, kColorsPlain, kRes200To1200, kSidesAll, kPaperSkylarkA3,
     L"SK_Finch_HD", kUrlApps, 0, 1, 0, kSslOidA, 1, "SKYLARK", "MI_00", "FullColor", "200x200", "Manual"},
    // The fastest SKYLARK model starts at a finer default resolution.
    {L"Kelvo Aurivo 8110 HD", L"1.3.6.1.4.1.99991.1.10.13", L"0A0D", L"8110", 110, kColorsPlain, kRes200To1200, kSidesAll, kPaperSkylarkA3,
     L"SK_Finch_HD", kUrlApps, 0, 1, 0, kSslOidA, 1, "SKYLARK", "MI_00", "FullColor", "300x300", "Manual"},

    // HARBOR, first generation.
    {L"Kelvo Corvana B405", L"1.3.6.1.4.1.99991.1.20.1", L"0B01", L"B405", 40, kColorsAuto, kRes72To600, kSidesAll, kPaperHarborA4,
     L"HB_Tide", kUrlTwainPhp, 0, 1, 0, kSslOidB, 1, "HARBOR", "MI_02", "Auto", "200x200", "Auto"},
    {L"Kelvo Corvana B415", L"1.3.6.1.4.1.99991.1.20.2", L"0B02", L"B415", 45, kColorsAuto, kRes72To600, kSidesAll, kPaperHarborA4,
     L"HB_Tide", kUrlTwainPhp, 0, 1, 0, kSslOidB, 1, "HARBOR", "MI_02", "Auto", "200x200", "Auto"},
    {L"Kelvo Corvana B425 MFP", L"1.3.6.1.4.1.99991.1.20.3", L"0B03", L"B425", 50, kColorsAuto, kRes72To600, kSidesAll, kPaperHarborA4,
     L"HB_Tide", kUrlTwainPhp, 0, 1, 0, kSslOidB, 1, "HARBOR", "MI_02", "Auto", "200x200", "Auto"},
    {L"Kelvo Corvana B605 MFP", L"1.3.6.1.4.1.99991.1.20.4", L"0B04", L"B605", 55, kColorsAuto, kRes72To600, kSidesAll, kPaperHarborA3,
     L"HB_Tide_XL", kUrlTwainPhp, 0, 1, 0, kSslOidB, 1, "HARBOR", "MI_02", "Auto", "200x200", "Auto"},
    {L"Kelvo Corvana B615 MFP", L"1.3.6.1.4.1.99991.1.20.5", L"0B05", L"B615", 65, kColorsAuto, kRes72To600, kSidesAll, kPaperHarborA3,
     L"HB_Tide_XL", kUrlTwainPhp, 0, 1, 0, kSslOidB, 1, "HARBOR", "MI_02", "Auto", "200x200", "Auto"},
    {L"Kelvo Corvana C505 Color MFP", L"1.3.6.1.4.1.99991.1.20.6", L"0B06", L"C505", 30, kColorsAuto, kRes72To600, kSidesAll, kPaperHarborEnvelopes,
     L"HB_Reef", kUrlTwainPhp, 0, 1, 0, kSslOidB, 1, "HARBOR", "MI_02", "Auto", "200x200", "Auto"},
    {L"Kelvo Corvana C515 Color MFP", L"1.3.6.1.4.1.99991.1.20.7", L"0B07", L"C515", 35, kColorsAuto, kRes72To600, kSidesAll, kPaperHarborEnvelopes,
     L"HB_Reef", kUrlTwainPhp, 0, 1, 0, kSslOidB, 1, "HARBOR", "MI_02", "Auto", "200x200", "Auto"},
    {L"Kelvo Corvana C525 Color MFP", L"1.3.6.1.4.1.99991.1.20.8", L"0B08", L"C525", 45, kColorsAuto, kRes72To600, kSidesAll, kPaperHarborEnvelopes,
     L"HB_Reef", kUrlTwainPhp, 0, 1, 0, kSslOidB, 1, "HARBOR", "MI_02", "Auto", "200x200", "Auto"},
    {L"Kelvo Corvana C605 Color MFP", L"1.3.6.1.4.1.99991.1.20.9", L"0B09", L"C605", 50, kColorsAuto, kRes72To600, kSidesAll, kPaperHarborA3,
     L"HB_Reef_XL", kUrlTwainPhp, 0, 1, 0, kSslOidB, 1, "HARBOR", "MI_02", "Auto", "200x200", "Auto"},
    {L"Kelvo Corvana C615 Color MFP", L"1.3.6.1.4.1.99991.1.20.10", L"0B0A", L"C615", 60, kColorsAuto, kRes72To600, kSidesAll, kPaperHarborA3,
     L"HB_Reef_XL", kUrlTwainPhp, 0, 1, 0, kSslOidB, 1, "HARBOR", "MI_02", "Auto", "200x200", "Auto"},

    // GRANITE with the device application platform.
    {L"Kelvo Meridel M230", L"1.3.6.1.4.1.99991.1.30.1", L"0C01", L"M230", 30, kColorsPlain, kRes200And300, kSidesAll, kPaperGranite,
     L"GR_Flint", kUrlProperties, 0, 1, 0, kSslOidC, 1, "GRANITE", "MI_00", "FullColor", "300x300", "Manual"},
    {L"Kelvo Meridel M235", L"1.3.6.1.4.1.99991.1.30.2", L"0C02", L"M235", 35, kColorsPlain, kRes200And300, kSidesAll, kPaperGranite,
     L"GR_Flint", kUrlProperties, 0, 1, 0, kSslOidC, 1, "GRANITE", "MI_00", "FullColor", "300x300", "Manual"},

    // MAPLE.
    {L"Kelvo Lumara C6050", L"1.3.6.1.4.1.99991.1.40.1", L"0D01", L"6050", 50, kColorsAuto, kRes200To1200, kSidesAll, kPaperMaple,
     L"MP_Birch", kUrlApps, 0, 1, 0, kSslOidA, 1, "MAPLE", "MI_00", "Auto", "200x200", "Auto"},
    {L"Kelvo Lumara C6060", L"1.3.6.1.4.1.99991.1.40.2", L"0D02", L"6060", 60, kColorsAuto, kRes200To1200, kSidesAll, kPaperMaple,
     L"MP_Birch", kUrlApps, 0, 1, 0, kSslOidA, 1, "MAPLE", "MI_00", "Auto", "200x200", "Auto"},
    {L"Kelvo Lumara C6570 MFP", L"1.3.6.1.4.1.99991.1.40.3", L"0D03", L"6570", 70, kColorsAuto, kRes200To1200, kSidesAll, kPaperMaple,
     L"MP_Cedar", kUrlApps, 0, 1, 0, kSslOidA, 1, "MAPLE", "MI_00", "Auto", "200x200", "Auto"},
    {L"Kelvo Lumara C6580 MFP", L"1.3.6.1.4.1.99991.1.40.4", L"0D04", L"6580", 80, kColorsAuto, kRes200To1200, kSidesAll, kPaperMaple,
     L"MP_Cedar", kUrlApps, 0, 1, 0, kSslOidA, 1, "MAPLE", "MI_00", "Auto", "200x200", "Auto"},
    {L"Kelvo Lumara C6590 Color MFP", L"1.3.6.1.4.1.99991.1.40.5", L"0D05", L"6590", 90, kColorsAuto, kRes200To1200, kSidesAll, kPaperMaple,
     L"MP_Cedar_Pro", kUrlApps, 0, 1, 0, kSslOidA, 1, "MAPLE", "MI_00", "Auto", "200x200", "Auto"},
    {L"Kelvo Lumara C6595 Color MFP", L"1.3.6.1.4.1.99991.1.40.6", L"0D06", L"6590", 95, kColorsAuto, kRes200To1200, kSidesAll, kPaperMaple,
     L"MP_Cedar_Pro", kUrlApps, 0, 1, 0, kSslOidA, 1, "MAPLE", "MI_00", "Auto", "200x200", "Auto"},

    // HARBOR, second generation.
    {L"Kelvo Corvana Pro 3520", L"1.3.6.1.4.1.99991.1.20.11", L"0B0B", L"3520", 20, kColorsAuto, kRes72To600, kSidesAll, kPaperHarborWide,
     L"HB_Gull", kUrlTwainPhp, 0, 1, 0, kSslOidB, 1, "HARBOR", "MI_02", "Auto", "200x200", "Auto"},
    {L"Kelvo Corvana Pro 3530", L"1.3.6.1.4.1.99991.1.20.12", L"0B0C", L"3530", 30, kColorsAuto, kRes72To600, kSidesAll, kPaperHarborWide,
     L"HB_Gull", kUrlTwainPhp, 0, 1, 0, kSslOidB, 1, "HARBOR", "MI_02", "Auto", "200x200", "Auto"},
    {L"Kelvo Corvana Pro 3540", L"1.3.6.1.4.1.99991.1.20.13", L"0B0D", L"3540", 40, kColorsAuto, kRes72To600, kSidesAll, kPaperHarborWide,
     L"HB_Gull", kUrlTwainPhp, 0, 1, 0, kSslOidB, 1, "HARBOR", "MI_02", "Auto", "200x200", "Auto"},
    {L"Kelvo Corvana Pro C3520", L"1.3.6.1.4.1.99991.1.20.14", L"0B0E", L"3520C", 20, kColorsAuto, kRes72To600, kSidesAll, kPaperHarborWide,
     L"HB_Gull_C", kUrlTwainPhp, 0, 1, 0, kSslOidB, 1, "HARBOR", "MI_02", "Auto", "200x200", "Auto"},
    {L"Kelvo Corvana Pro C3530", L"1.3.6.1.4.1.99991.1.20.15", L"0B0F", L"3530C", 30, kColorsAuto, kRes72To600, kSidesAll, kPaperHarborWide,
     L"HB_Gull_C", kUrlTwainPhp, 0, 1, 0, kSslOidB, 1, "HARBOR", "MI_02", "Auto", "200x200", "Auto"},
    // The one HARBOR model that also offers IPP scanning.
    {L"Kelvo Corvana Pro C3540", L"1.3.6.1.4.1.99991.1.20.16", L"0B10", L"3540C", 40, kColorsAuto, kRes72To600, kSidesAll, kPaperHarborWide,
     L"HB_Gull_C", kUrlTwainPhp, 0, 1, 1, kSslOidB, 1, "HARBOR", "MI_02", "Auto", "200x200", "Auto"},
    {L"Kelvo Corvana 4820", L"1.3.6.1.4.1.99991.1.20.17", L"0B11", L"4820", 20, kColorsAuto, kRes72To600, kSidesAll, kPaperHarborA4,
     L"HB_Dune", kUrlTwainPhp, 0, 1, 0, kSslOidB, 1, "HARBOR", "MI_02", "Auto", "200x200", "Auto"},
    {L"Kelvo Corvana 4830 MFP", L"1.3.6.1.4.1.99991.1.20.18", L"0B12", L"4830", 30, kColorsAuto, kRes72To600, kSidesAll, kPaperHarborA4,
     L"HB_Dune", kUrlTwainPhp, 0, 1, 0, kSslOidB, 1, "HARBOR", "MI_02", "Auto", "200x200", "Auto"},
    {L"Kelvo Corvana 4840 MFP", L"1.3.6.1.4.1.99991.1.20.19", L"0B13", L"4840", 40, kColorsAuto, kRes72To600, kSidesAll, kPaperHarborA4,
     L"HB_Dune", kUrlTwainPhp, 0, 1, 0, kSslOidB, 1, "HARBOR", "MI_02", "Auto", "200x200", "Auto"},
    {L"Kelvo Corvana X9100", L"1.3.6.1.4.1.99991.1.20.20", L"0B14", L"9100", 100, kColorsAuto, kRes72To600, kSidesAll, kPaperHarborWide,
     L"HB_Pier", kUrlTwainPhp, 0, 1, 0, kSslOidB, 1, "HARBOR", "MI_02", "Auto", "200x200", "Auto"},
    // The production model shares the SKYLARK scanner unit: its TLS query,
    // colour modes, resolutions and defaults are SKYLARK's.
    {L"Kelvo Corvana X9136 Production", L"1.3.6.1.4.1.99991.1.20.21", L"0B15", L"9136", 136, kColorsPlain, kRes200To1200, kSidesAll, kPaperHarborWide,
     L"HB_Pier", kUrlTwainPhp, 0, 1, 0, kSslOidA, 1, "HARBOR", "MI_02", "FullColor", "300x300", "Manual"},

    // GRANITE without the platform: IPP scanning only, and no TLS query.
    {L"Kelvo Meridel M330 MFP", L"1.3.6.1.4.1.99991.1.30.3", L"0C03", L"M330", 30, kColorsPlain, kRes200And300, kSidesAll, kPaperGranite,
     L"GR_Slate", kUrlProperties, 0, 0, 1, kNoSslOid, 4, "GRANITE", "MI_00", "FullColor", "300x300", "Manual"},
    {L"Kelvo Meridel M335 MFP", L"1.3.6.1.4.1.99991.1.30.4", L"0C04", L"M335", 35, kColorsPlain, kRes200And300, kSidesAll, kPaperGranite,
     L"GR_Slate", kUrlProperties, 0, 0, 1, kNoSslOid, 4, "GRANITE", "MI_00", "FullColor", "300x300", "Manual"},

    // SKYLARK, later models.
    // The first of them predates the TLS query.
    {L"Kelvo Vantis 5325", L"1.3.6.1.4.1.99991.1.10.14", L"0A0E", L"5325", 25, kColorsPlain, kRes200To1200, kSidesAll, kPaperSkylarkWide,
     L"SK_Lark", kUrlApps, 0, 1, 0, kNoSslOid, 1, "SKYLARK", "MI_00", "FullColor", "200x200", "Manual"},
    {L"Kelvo Vantis 5330", L"1.3.6.1.4.1.99991.1.10.15", L"0A0F", L"5330", 30, kColorsPlain, kRes200To1200, kSidesAll, kPaperSkylarkWide,
     L"SK_Lark", kUrlApps, 0, 1, 0, kSslOidA, 1, "SKYLARK", "MI_00", "FullColor", "200x200", "Manual"},
    {L"Kelvo Vantis 5335 MFP", L"1.3.6.1.4.1.99991.1.10.16", L"0A10", L"5335", 35, kColorsPlain, kRes200To1200, kSidesAll, kPaperSkylarkWide,
     L"SK_Swift", kUrlApps, 0, 1, 0, kSslOidA, 1, "SKYLARK", "MI_00", "FullColor", "200x200", "Manual"},
    {L"Kelvo Vantis 5345 MFP", L"1.3.6.1.4.1.99991.1.10.17", L"0A11", L"5345", 45, kColorsPlain, kRes200To1200, kSidesAll, kPaperSkylarkWide,
     L"SK_Swift", kUrlApps, 0, 1, 0, kSslOidA, 1, "SKYLARK", "MI_00", "FullColor", "200x200", "Manual"},
    {L"Kelvo Vantis C5335 Color MFP", L"1.3.6.1.4.1.99991.1.10.18", L"0A12", L"5335", 35, kColorsPlain, kRes200To1200, kSidesAll, kPaperSkylarkWide,
     L"SK_Heron", kUrlApps, 0, 1, 0, kSslOidA, 1, "SKYLARK", "MI_00", "FullColor", "200x200", "Manual"},
    {L"Kelvo Vantis C5345 Color MFP", L"1.3.6.1.4.1.99991.1.10.19", L"0A13", L"5345", 45, kColorsPlain, kRes200To1200, kSidesAll, kPaperSkylarkWide,
     L"SK_Heron", kUrlApps, 0, 1, 0, kSslOidA, 1, "SKYLARK", "MI_00", "FullColor", "200x200", "Manual"},

    // PEBBLE desktop models: USB and IPP, simplex except the two duplex ones.
    {L"Kelvo Quill P210", L"1.3.6.1.4.1.99991.1.50.1", L"0E01", L"P210", 20, kColorsPlain, kRes75To600, kSidesOne, kPaperPebble,
     L"PB_Mica", kUrlProperties, 1, 0, 1, kNoSslOid, 4, "PEBBLE", "MI_00", "FullColor", "200x200", "Manual"},
    {L"Kelvo Quill P215", L"1.3.6.1.4.1.99991.1.50.2", L"0E02", L"P215", 24, kColorsPlain, kRes75To600, kSidesOne, kPaperPebble,
     L"PB_Mica", kUrlProperties, 1, 0, 1, kNoSslOid, 4, "PEBBLE", "MI_00", "FullColor", "200x200", "Manual"},
    {L"Kelvo Quill P310 MFP", L"1.3.6.1.4.1.99991.1.50.3", L"0E03", L"P310", 30, kColorsPlain, kRes75To600, kSidesOne, kPaperPebbleEnvelopes,
     L"PB_Opal", kUrlProperties, 1, 0, 1, kNoSslOid, 4, "PEBBLE", "MI_00", "FullColor", "200x200", "Manual"},
    {L"Kelvo Quill P315 MFP", L"1.3.6.1.4.1.99991.1.50.4", L"0E04", L"P315", 35, kColorsPlain, kRes75To600, kSidesOne, kPaperPebbleEnvelopes,
     L"PB_Opal", kUrlProperties, 1, 0, 1, kNoSslOid, 4, "PEBBLE", "MI_00", "FullColor", "200x200", "Manual"},
    {L"Kelvo QP420 Multifunction Printer", L"1.3.6.1.4.1.99991.1.50.5", L"0E05", L"P420", 40, kColorsPlain, kRes75To600, kSidesAll, kPaperPebbleEnvelopes,
     L"PB_Opal_D", kUrlProperties, 1, 0, 1, kNoSslOid, 4, "PEBBLE", "MI_00", "FullColor", "200x200", "Manual"},
    {L"Kelvo QB4100", L"1.3.6.1.4.1.99991.1.50.6", L"0E06", L"4100", 42, kColorsPlain, kRes75To600, kSidesAll, kPaperPebbleEnvelopes,
     L"PB_Opal_D", kUrlProperties, 1, 0, 1, kNoSslOid, 4, "PEBBLE", "MI_00", "FullColor", "200x200", "Manual"},
};
// clang-format on
static_assert(std::size(kRows) == 56, "the catalogue holds 56 models");

// Works in two steps, because the constructor fills the lists but has no parameters for the
// defaults. The row's pointers refer to string literals, and the record copies the texts into
// strings of its own, so it does not depend on the table afterwards.
ModelRecord MakeRecord(const CatalogueRow& row) {
    // A std::wstring is needed for the joins below: L"Mimic_" + row.pictureStem would try to add
    // two pointers, which does not compile.
    const std::wstring stem = row.pictureStem;
    // The arguments follow the constructor, not the row, wherever a shared value is slipped in:
    // the vendor ID comes fourth and the Mopria URL stands between the TLS query and the network
    // scan method. Neighbours of the same type, such as the product and vendor IDs, can be swapped
    // without an error from the compiler, so check the order against the ModelRecord constructor
    // after any change.
    ModelRecord record(row.modelName, row.sysObjectId, row.usbProductId, kUsbVendorId, row.designation, row.ratedSpeed,
                       row.colorModes, row.resolutions, row.sides, row.papers, L"Mimic_" + stem + L"_48x48.png",
                       L"Mimic_" + stem + L"_128x128.png", row.twainUrl, row.usb, row.yvp, row.ipp, row.sslOid,
                       kUrlMopria, row.networkScan, row.family, row.usbInterface);
    // No model has a default sides value.
    SetModelDefaults(record, row.defaultColor, row.defaultResolution, "", row.defaultPaper);
    // Returned by value, so the caller gets a record that owns all its texts and lists.
    return record;
}

}  // namespace

// Whatever the caller had in rows is replaced, and pointers, references and iterators into it are
// no longer valid. The function reads only constant data and keeps no state between calls, so
// calls may overlap as long as each has its own vector.
void BuildModelCatalogue(std::vector<ModelRecord>& rows) {
    // The records are made here first, so if building one throws, the caller's rows are still as
    // they were.
    std::vector<ModelRecord> built;
    // With room for all 56 records up front, the loop never has to move the ones already built.
    built.reserve(std::size(kRows));
    // Keeps the table order, which matters because the lookup stops at the first row that matches.
    for (const CatalogueRow& row : kRows) built.push_back(MakeRecord(row));
    // Without this a second call on the same vector would leave 112 records, each model twice. It
    // comes after the loop so that the old contents are dropped only once the new ones are
    // complete.
    rows.clear();
    // Copies the records, strings and lists included; the originals in built are destroyed on
    // return. An allocation failure here finds the old rows already gone, so after an exception
    // the caller should not go on using the vector's contents as a catalogue.
    rows.insert(rows.end(), built.begin(), built.end());
}
