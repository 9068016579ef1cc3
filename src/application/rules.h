#pragma once
// The pure field rules: which keys a field lets through, the uniform business number's check
// digit, certificate-number prefix and length, and the date rules. No state, no window; the
// leave-field handlers (rules_fields.h) and the completeness check call these.

#include <cstddef>
#include <string>
#include <string_view>

#include "components/calendar.h"

namespace zuli::application {

// The two key filters of checkTel; the numbers are the filter types of the field rules.
enum class KeyFilterType { Telephone = 1, TaxNumber = 2 };

// True when the typed character goes into the field. Telephone: digits, "(", ")", "-",
// backspace. Tax number: digits, backspace, Ctrl+J, Ctrl+V, Ctrl+Z.
bool keyAccepted(char32_t key, KeyFilterType type);

// Check digit of the uniform business number over the text as typed: exactly 8 characters,
// a non-digit read as -1. The weighted sum (or, with a "7" in the seventh place, the sum with
// that place's 10 replaced by 1) must be divisible by 5; that has been the issuing rule since
// 2023-04-01, and every number valid under the older divisible-by-10 test stays valid.
bool checkTaxNo(std::string_view text);

// Certificate-number prefix: an empty (trimmed) text passes; otherwise it must begin with the
// scheme's certificate prefix ("CI" or "V").
bool certPrefixOk(std::string_view text, std::string_view certPrefix);
// "證書號碼開頭需為 CI " or "證書號碼開頭需為 V ".
std::string certPrefixMessage(std::string_view certPrefix);

// Certificate-number length on leave: a trimmed text of 3 to 12 characters is too short; an
// empty field or one holding only the prefix passes.
bool certLengthOk(std::string_view text);

// A seven-digit ROC date as it stands in a date field (trimmed first).
enum class DateVerdict { Empty, Valid, Malformed };
DateVerdict rocDateVerdict(std::string_view value);

// The production-site validity date, also judged against today.
enum class ValidityVerdict { Empty, Passed, Malformed, Expired, ShortValidity };
ValidityVerdict validityVerdict(std::string_view value, const calendar::Clock& clock);

// The commodity code (value without separators): a non-empty value whose trimmed code is under
// 11 characters is too short.
bool commodityCodeLengthOk(std::string_view value);
// A commodity code as its list holds it, typed or read from a file: its characters with the
// separators put in, "84181010001A" -> "8418.10.10.00.1-A" (missing characters leave their
// pieces empty).
std::string commodityCodeShown(std::string_view code);

// Characters (not bytes) of a text, and of the text without its leading and trailing blanks:
// the "shorter than 8 / 13 characters" tests of the tax and certificate numbers.
std::size_t charLength(std::string_view value);
std::size_t trimmedLength(std::string_view value);

// Messages of the rules themselves (field hints live in the field table).
namespace rule_messages {
inline constexpr std::string_view TaxNoShort = "「統一編號」至少輸入八碼!";
inline constexpr std::string_view TaxNoInvalid = "統編有誤,請重新輸入!!";
inline constexpr std::string_view CertLength = "證書號碼需為13碼 ";
inline constexpr std::string_view ValidityMalformed = "「有效期限」日期格式不正確!";
inline constexpr std::string_view ValidityExpired = "ISO證書已過期，請重新填寫!";
inline constexpr std::string_view ValidityShort =
    "ISO證書有效期限最好為一個月以上，以免ISO證書過期無法進行印證";
inline constexpr std::string_view RegistrationDateMalformed = "「登錄日期」日期格式不正確!";
inline constexpr std::string_view CertExpiryMalformed = "「證書期限」日期格式不正確!";
inline constexpr std::string_view AuthorisationDateMalformed = "「授權有效日期」日期格式不正確!";
inline constexpr std::string_view CommodityCodeShort = "商品號列至少輸入11碼!";
// A remembered number typed over particulars that differ from the memory's.
inline std::string replaceTypedApplicant(std::string_view regno) {
    return "統一編號 " + std::string(regno) +
           " 已記憶的申請人資料與已輸入的不同,是否以記憶的資料取代?";
}
}  // namespace rule_messages

}  // namespace zuli::application
