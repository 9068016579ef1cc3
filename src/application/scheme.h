#pragma once
// The two registration schemes one executable serves, and the texts and values that differ
// between them. The scheme is chosen once from the executable's name and passed to everything
// that depends on it; nothing keeps it in a global.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace zuli::application {

enum class Scheme { QMR1121, QMR1122 };

// "QMR1121" or "QMR1122".
std::string_view ProgID(Scheme scheme);
// Prefix of certificate numbers: "CI" or "V".
std::string_view CertPrefix(Scheme scheme);

// QMR1122 when the file-name part of the path (after the last '/' or '\') contains "QMR1122",
// compared case-sensitively; QMR1121 otherwise.
Scheme schemeFromExecutable(std::string_view executablePath);

// Limit of "原證書號碼" (`MaskEdit2`): 14 characters in QMR1121, 13 in QMR1122.
std::size_t certNumberLimit(Scheme scheme);
// The empty `APPLY_NO`: the prefix and 12 blanks ("CI" + 12, "V" + 12).
std::string emptyApplyNo(Scheme scheme);
// A certificate-number field refilled to its prefix: the prefix and blanks up to 14 characters.
std::string prefixFilledCertNumber(Scheme scheme);

// Texts of the main window that follow the scheme.
struct SchemeTexts {
    std::string_view caption;                        // window caption
    std::string_view fileFilter;                     // open and save dialogs
    std::string_view defaultExtension;               // ".QMR" or ".WLD"
    std::string_view versionLabel;                   // Label56
    std::string_view modeCaption;                    // RadioGroup2
    std::string_view productPageCaption;             // TabSheet4, Label57 and AdvSG2_1 column 1
    std::string_view label15;                        // issuer label at start-up
    std::string_view label16;                        // number label at start-up
    std::span<const std::string_view> subKindItems;  // RadioGroup1
    std::span<const std::string_view> modeItems;     // RadioGroup2
};

const SchemeTexts& schemeTexts(Scheme scheme);

}  // namespace zuli::application
