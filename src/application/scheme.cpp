/*
 * Holds what differs between the two schemes and picks it by the Scheme value that callers pass
 * in. schemeFromExecutable settles that value from a path, and the other functions only look
 * things up or build a blank number from CertPrefix. Whatever is not QMR1122 is treated as
 * QMR1121.
 */
#include "application/scheme.h"

#include <array>

namespace zuli::application {

namespace {

constexpr std::array<std::string_view, 5> kSubKinds1121 = {"增列系列型號", "延展申請案",
                                                           "證書資料變更", "核備案", "授權申請案"};
constexpr std::array<std::string_view, 5> kSubKinds1122 = {"增列系列型號", "延展申請案",
                                                           "證書資料變更", "核備案", "重新申請"};

constexpr std::array<std::string_view, 7> kModes1121 = {"模式一",        "模式二加三", "模式二加四",
                                                        "模式二加五",    "模式二加六", "模式二加七",
                                                        "模式二加四五七"};
constexpr std::array<std::string_view, 4> kModes1122 = {
    "產品試驗加符合型式聲明模式",
    "產品試驗加工廠檢查模式",
    "產品試驗加完全品質管理制度或製程品質管理制度模式",
    "工廠檢查模式+產品試驗加完全品質管理制度或製程品質管理制度模式",
};

// The initialisers are positional and mostly of one type, so they must follow the member order of
// SchemeTexts; two swapped texts would still compile. The spans at the end point into the arrays
// above.
const SchemeTexts kTexts1121{
    "商品驗證登錄(QMR1121)",
    "QMR Files [*.qmr]|*.qmr|All Files [*.*]|*.*",
    ".QMR",
    "版本：３.４",
    "驗證登錄申請模式",
    "產品類別",
    "品管證書核發機構",
    "品管系統驗證證書編號",
    kSubKinds1121,
    kModes1121,
};

const SchemeTexts kTexts1122{
    "自願性產品驗證登錄(QMR1122)",
    "WLD Files [*.wld]|*.wld|All Files [*.*]|*.*;",
    ".WLD",
    "版本：２．９",
    "產品驗證申請模式",
    "產品名稱",
    "工廠檢查機構",
    "工廠檢查報告編號",
    kSubKinds1122,
    kModes1122,
};

}  // namespace

std::string_view ProgID(Scheme scheme) { return scheme == Scheme::QMR1122 ? "QMR1122" : "QMR1121"; }

std::string_view CertPrefix(Scheme scheme) { return scheme == Scheme::QMR1122 ? "V" : "CI"; }

Scheme schemeFromExecutable(std::string_view executablePath) {
    const auto slash = executablePath.find_last_of("/\\");
    // Only the file name counts: "/QMR1122/app.exe" gives QMR1121, "/app/QMR1122.exe" gives
    // QMR1122.
    const auto name =
        slash == std::string_view::npos ? executablePath : executablePath.substr(slash + 1);
    return name.find("QMR1122") != std::string_view::npos ? Scheme::QMR1122 : Scheme::QMR1121;
}

std::size_t certNumberLimit(Scheme scheme) { return scheme == Scheme::QMR1122 ? 13 : 14; }

// The blanks are a fixed 12, so the length follows the prefix: 14 characters for "CI", 13 for "V".
std::string emptyApplyNo(Scheme scheme) {
    return std::string(CertPrefix(scheme)) + std::string(12, ' ');
}

// Here the total is fixed instead: "V" is followed by 13 blanks, "CI" by 12.
std::string prefixFilledCertNumber(Scheme scheme) {
    std::string s(CertPrefix(scheme));
    s.resize(14, ' ');
    return s;
}

const SchemeTexts& schemeTexts(Scheme scheme) {
    return scheme == Scheme::QMR1122 ? kTexts1122 : kTexts1121;
}

}  // namespace zuli::application
