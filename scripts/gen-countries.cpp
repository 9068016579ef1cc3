// Writes src/application/codelists_countries.cpp: the country list in its fixed order, the
// program's own rows as they are, every other row named by ICU's zh_Hant_TW region names
// (the short form where ICU has one, so 香港 rather than the long official name).
// Run once through scripts/gen-countries; the program never needs ICU's region data.

#include <unicode/ucnv.h>
#include <unicode/udata.h>
#include <unicode/uloc.h>
#include <unicode/ures.h>
#include <unicode/ustring.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// Prints a C++ source with one table row per code to standard output, in the order of this list.
// For each code main takes the name from kOwn if there is one and otherwise asks icuName, which
// tries the short name before the full one; checkBig5 then has to accept the name before the row
// is printed. Any failure goes through fail and ends the program with status 1. Rows are printed
// as they are made, so output is complete only when the status is 0.
const std::vector<std::string> kCodes = {
    "AD",  "AE",  "AF",  "AG",  "AI",  "AL",  "AM",  "AN",  "AO",  "AQ",  "AR",  "AS",  "AT",
    "AU",  "AW",  "AZ",  "BA",  "BB",  "BD",  "BE",  "BF",  "BG",  "BH",  "BI",  "BJ",  "BM",
    "BN",  "BO",  "BR",  "BS",  "BT",  "BU",  "BV",  "BW",  "BY",  "BZ",  "CA",  "CC",  "CF",
    "CG",  "CH",  "CI",  "CK",  "CL",  "CM",  "CN",  "CO",  "CR",  "CU",  "CV",  "CX",  "CY",
    "CZ",  "DD",  "DE",  "DJ",  "DK",  "DM",  "DO",  "DZ",  "EC",  "EE",  "EG",  "EH",  "ER",
    "ES",  "ET",  "FI",  "FJ",  "FK",  "FM",  "FO",  "FR",  "FX",  "GA",  "GB",  "GD",  "GE",
    "GF",  "GG",  "GH",  "GI",  "GL",  "GM",  "GN",  "GP",  "GQ",  "GR",  "GS",  "GT",  "GU",
    "GW",  "GY",  "HK",  "HM",  "HN",  "HR",  "HT",  "HU",  "ID",  "IE",  "IL",  "IN",  "IO",
    "IQ",  "IR",  "IS",  "IT",  "JM",  "JO",  "JP",  "KE",  "KG",  "KH",  "KI",  "KM",  "KN",
    "KP",  "KR",  "KW",  "KY",  "KZ",  "LA",  "LB",  "LC",  "LI",  "LK",  "LR",  "LS",  "LT",
    "LU",  "LV",  "LY",  "MA",  "MC",  "MD",  "MG",  "MH",  "MK",  "ML",  "MM",  "MN",  "MO",
    "MP",  "MPS", "MQ",  "MR",  "MS",  "MT",  "MU",  "MV",  "MW",  "MX",  "MY",  "MZ",  "NA",
    "NC",  "NE",  "NF",  "NG",  "NI",  "NL",  "NO",  "NP",  "NR",  "NT",  "NU",  "NZ",  "OM",
    "PA",  "PE",  "PF",  "PG",  "PH",  "PK",  "PL",  "PM",  "PN",  "PR",  "PT",  "PW",  "PY",
    "QA",  "RE",  "RO",  "RU",  "RW",  "SA",  "SB",  "SC",  "SD",  "SE",  "SG",  "SH",  "SI",
    "SJ",  "SK",  "SL",  "SM",  "SN",  "SO",  "SR",  "ST",  "SU",  "SV",  "SY",  "SZ",  "TC",
    "TD",  "TF",  "TG",  "TH",  "TJ",  "TK",  "TM",  "TN",  "TO",  "TP",  "TR",  "TT",  "TV",
    "TW",  "TZ",  "UA",  "UG",  "UM",  "US",  "UY",  "UZ",  "VA",  "VC",  "VE",  "VF",  "VG",
    "VI",  "VN",  "VU",  "WS",  "XA",  "XB",  "XC",  "XM",  "XO",  "XQ",  "XZ",  "YD",  "YE",
    "YU",  "YZ",  "ZA",  "ZM",  "ZR",  "XK",  "XI",  "XJ",  "IN1", "IN2", "IN3", "MY1", "MY2",
    "MY3", "ZW",  "ZZ",  "XD",  "XE",  "FR1", "FR2", "FR3", "ES1", "XF",  "XL",  "XG",  "CA1",
    "CA2", "CA3", "MX1", "MX2", "MX3", "US1", "US2", "US3", "US4", "XH",
};

// Rows whose code or name is the program's own.
const std::map<std::string, std::string> kOwn = {
    {"AN", "荷屬安地列斯"},
    {"BU", "緬甸(舊國別)"},
    {"CN", "中國大陸"},
    {"DD", "東德"},
    {"ER", "厄利垂亞(原依索比亞)"},
    {"ET", "依索比亞(舊國別)"},
    {"FX", "法國本土"},
    {"GG", "喬治亞(舊國別)"},
    {"MM", "緬甸"},
    {"MPS", "塞班島"},
    {"NT", "中立區"},
    {"SU", "蘇聯"},
    {"SY", "利亞"},
    {"TP", "帝汶"},
    {"TW", "台灣,中華民國"},
    {"VF", "沃里斯與伏塔那島"},
    {"XA", "琉球"},
    {"XB", "納維斯"},
    {"XC", "大溪地"},
    {"XM", "馬拉加西"},
    {"XO", "法屬中美洲"},
    {"XQ", "美屬中美洲"},
    {"XZ", "其他國家(舊國別)"},
    {"YD", "南葉門"},
    {"YU", "馬其頓(舊國別)"},
    {"YZ", "美亞特"},
    {"ZR", "薩伊"},
    {"XK", "其 他 大 洋 洲 國家"},
    {"XI", "其 他 中 美 國 家"},
    {"XJ", "其 他 南 美 國"},
    {"IN1", "印度：東海岸"},
    {"IN2", "印度：西海岸"},
    {"IN3", "印度：其他"},
    {"MY1", "馬來西亞：馬來雅"},
    {"MY2", "馬來西亞：沙巴"},
    {"MY3", "馬來西亞：沙勞越"},
    {"ZZ", "其他國家"},
    {"XD", "其他亞洲國家"},
    {"XE", "其他中東及近東國家"},
    {"FR1", "法國：大西洋岸"},
    {"FR2", "法國：地中海岸"},
    {"FR3", "法國：其他"},
    {"ES1", "西班牙：大西洋岸"},
    {"XF", "其他歐洲國家"},
    {"XL", "其他東歐共產國家"},
    {"XG", "其他非洲國家"},
    {"CA1", "加拿大：大西洋岸"},
    {"CA2", "加拿大：太平洋岸"},
    {"CA3", "加拿大：其他"},
    {"MX1", "墨西哥：墨西哥岸"},
    {"MX2", "墨西哥：太平洋岸"},
    {"MX3", "墨西哥：其他"},
    {"US1", "美國：大西洋岸"},
    {"US2", "美國：墨西哥岸"},
    {"US3", "美國：太平洋岸"},
    {"US4", "美國：其他"},
    {"XH", "其他北美國家"},
};

// Marked as not returning, so the callers need no fallback value after it.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "gen-countries: %s\n", what.c_str());
    std::exit(1);
}

// The length counts UTF-16 units, not bytes. A name that needs more than 512 bytes makes the
// conversion report an error and ends the run, so nothing is cut short. The result is built from
// n, so no closing zero is needed.
std::string utf8(const UChar* s, int32_t len) {
    char out[512];
    int32_t n = 0;
    UErrorCode e = U_ZERO_ERROR;
    u_strToUTF8(out, sizeof out, &n, s, len, &e);
    if (U_FAILURE(e)) fail("UTF-8 conversion failed");
    return std::string(out, static_cast<std::size_t>(n));
}

// Returns an empty string when ICU has no short form, which is an ordinary case and leaves the
// choice to icuName. The ICU calls do nothing once e holds an error, so one check after the last
// of them covers opening, table and entry.
std::string shortName(const std::string& code) {
    UErrorCode e = U_ZERO_ERROR;
    UResourceBundle* rb =
        ures_open(U_ICUDATA_NAME U_TREE_SEPARATOR_STRING "region", "zh_Hant_TW", &e);
    UResourceBundle* table = ures_getByKey(rb, "Countries%short", nullptr, &e);
    int32_t len = 0;
    const UChar* s = ures_getStringByKey(table, code.c_str(), &len, &e);
    // The string belongs to the bundle, so it is copied before the bundle is closed.
    std::string result = U_SUCCESS(e) ? utf8(s, len) : std::string();
    ures_close(table);
    ures_close(rb);
    return result;
}

std::string icuName(const std::string& code) {
    // For HK this finds the short form, and the full name below is not asked for.
    if (std::string s = shortName(code); !s.empty()) return s;
    UChar buf[256];
    UErrorCode e = U_ZERO_ERROR;
    // "und" stands for an undetermined language, so the locale carries nothing but the region:
    // "HK" becomes "und_HK".
    const std::string locale = "und_" + code;
    const int32_t n = uloc_getDisplayCountry(locale.c_str(), "zh_Hant_TW", buf, 256, &e);
    // When ICU has no name it returns the code itself with only a warning, which U_FAILURE does
    // not catch. Without the second test the bare code would end up in the table as a name.
    if (U_FAILURE(e) || e == U_USING_DEFAULT_WARNING) fail("ICU has no name for " + code);
    return utf8(buf, n);
}

// Every shown name must be writable in code page 950 without the user-defined area.
void checkBig5(const std::string& code, const std::string& name) {
    UErrorCode e = U_ZERO_ERROR;
    UConverter* cnv = ucnv_open("windows-950-2000", &e);
    // By default the converter replaces characters it cannot map and reports success. The stop
    // callback turns them into an error, which is what makes this a check.
    ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &e);
    UChar u[256];
    int32_t ulen = 0;
    u_strFromUTF8(u, 256, &ulen, name.data(), static_cast<int32_t>(name.size()), &e);
    char out[512];
    // The converted bytes are not used; only the error state matters.
    ucnv_fromUChars(cnv, out, sizeof out, u, ulen, &e);
    ucnv_close(cnv);
    // An error in any step above stays in e and is reported here, after the converter has been
    // closed.
    if (U_FAILURE(e)) fail("name of " + code + " is not code page 950: " + name);
    // The converter may accept characters from the private use area, U+E000 to U+F8FF, because
    // code page 950 maps its user-defined area there. They are therefore looked for separately.
    for (int32_t i = 0; i < ulen; ++i)
        if (u[i] >= 0xE000 && u[i] <= 0xF8FF) fail("name of " + code + " uses the private area");
}

}  // namespace

int main() {
    // Guards against rows lost or added by accident when the list is edited; a deliberate change
    // has to update this number too. It does not notice a code that is replaced or repeated.
    if (kCodes.size() != 283) fail("country list must hold 283 rows");
    std::printf(
        "// Generated by scripts/gen-countries from its own row list and ICU's zh_Hant_TW region\n"
        "// names; edit the generator, not this file.\n\n"
        "#include \"application/codelists_tables.h\"\n\n"
        "namespace zuli::application::tables {\n\n"
        "namespace {\n"
        "constexpr CodeItem kCountries[] = {\n");
    for (const std::string& code : kCodes) {
        const auto own = kOwn.find(code);
        // The program's own name wins even where ICU knows the code: TW comes from kOwn, while AD
        // is not listed there and comes from ICU.
        const std::string name = own != kOwn.end() ? own->second : icuName(code);
        checkBig5(code, name);
        // The name comes first and the code second, the order the CodeItem rows are written in.
        // Both go into the string literals as they are, so a name added to kOwn must not contain a
        // quote or a backslash.
        std::printf("    {\"%s\", \"%s\"},\n", name.c_str(), code.c_str());
    }
    // Closes the array and adds the one function outside the inner namespace, through which other
    // code reaches the table.
    std::printf(
        "};\n"
        "}  // namespace\n\n"
        "std::span<const CodeItem> countries() { return kCountries; }\n\n"
        "}  // namespace zuli::application::tables\n");
    return 0;
}
