#pragma once
// The attached lists: `PrepareAP02_2` to `PrepareAP02_6` turn the rows of one row list into
// the entries of its template's list band, one text per row, and the print-time rules of the
// production-site band and the series-model label.

#include <string_view>

#include "application/apply_record.h"
#include "printing/page_model.h"
#include "printing/report.h"

namespace zuli::printing {

namespace list_texts {
inline constexpr std::string_view Point = ".";
inline constexpr std::string_view RestBlank = "----- 以下空白 -----";
inline constexpr std::string_view Laboratory = "認可試驗室編號：";
inline constexpr std::string_view ReportNo = "試驗報告編號：";
inline constexpr std::string_view CertType = "證書類別：";
inline constexpr std::string_view CertNo = "証書號碼：";
inline constexpr std::string_view CertDate = "登入日期：";
}  // namespace list_texts

// Each empties the band's entries and gives it one per data row, in row order; all but the
// production sites close with "----- 以下空白 -----". The entries are made from the record's
// list as they print, so the record must outlive printing the report.
void PrepareAP02_2(const application::ApplyRecord& record, Report& r02_2);  // production sites
void PrepareAP02_3(const application::ApplyRecord& record, Report& r02_3);  // commodity codes
void PrepareAP02_4(const application::ApplyRecord& record, Report& r02_4);  // series models
void PrepareAP02_5(const application::ApplyRecord& record, Report& r02_5);  // test reports
void PrepareAP02_6(const application::ApplyRecord& record, Report& r02_6);  // related certificates

// One production site as its band prints it: the name and the address in pieces of 69 bytes
// after 20 blanks, then the issuer padded to 30 bytes and the number.
std::string siteEntry(std::string_view name, std::string_view address, std::string_view issuer,
                      std::string_view number);

// Print rules of the list templates, run as QRLabel2 prints each entry.
// Production sites: an entry of 460 bytes or more is broken into 230-byte pieces at 11 points.
void siteBandRule(PlacedItem& label);
// Series models: longer than 25 bytes prints at 10 points instead of 14.
void seriesModelFontRule(PlacedItem& label);

}  // namespace zuli::printing
