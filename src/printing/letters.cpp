/*
 * Copies record fields into the labels of the letters, declarations and approval page, and holds
 * the rules that depend on text length or on the accepting institution. The templates are reused,
 * so a fill also writes the labels that have nothing to show, or text from an earlier record would
 * remain. The fills leave the recipient alone: setRecipient writes it, and setAddresseeLine must
 * run after that. Label names mean something only within one template; QRLabel46, for instance,
 * takes a commodity code in one letter and a month in another.
 */
#include "printing/letters.h"

#include <charconv>
#include <stdexcept>
#include <vector>

#include "application/codelists.h"
#include "components/numerals.h"
#include "components/text.h"
#include "printing/application_form.h"

namespace zuli::printing {

using application::ApplyRecord;
using application::DetailList;
using application::ListId;

namespace {

// Counted in Big5 bytes, two to a Chinese character: 84 bytes are 42 characters, or 504 points of
// width at 12 points each.
constexpr std::size_t kReasonLineBytes = 84;  // 12-point Kai across the page

// A stored field by section and key; a name the record does not know is a fault of ours.
std::string field(const ApplyRecord& record, std::string_view section, std::string_view key) {
    // An empty string counts as a value and is returned; only a missing optional throws.
    if (auto v = record.value(section, key)) return *std::move(v);
    throw std::logic_error("no field " + std::string(section) + "." + std::string(key));
}

// Row r of column 1; rows after the last data row read as empty (the entry row below them
// may hold a half-typed row).
std::string firstColumn(const DetailList& list, std::size_t row) {
    // Rows are 1-based, and row 0 reads as empty too. Callers can therefore ask for a fixed number
    // of rows, as fillCodes does, without checking the count.
    return row >= 1 && row <= list.dataRowCount() ? list.cell(1, row) : std::string();
}

// Signed, so "-1" is read as -1 and callers must treat anything below 1 as no rows. Text that is
// not wholly a number, or is out of range, gives 0.
long countNumber(const DetailList& list) {
    const std::string text = list.countCell();
    long n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    return (ec == std::errc() && end == text.data() + text.size()) ? n : 0;
}

void setDate(Report& letter, const numerals::PrintDate& date) {
    letter.setCaption("lbl_y", date.year);
    letter.setCaption("lbl_m", date.month);
    letter.setCaption("lbl_d", date.day);
}

void fillCodes(const ApplyRecord& record, Report& letter) {
    const DetailList& codes = record.list(ListId::AdvSG2);
    // The letter has three code labels. Three codes get one each; with four, the first label
    // refers to the attached list and the other two are cleared, so that no codes from an earlier
    // fill stay beside it.
    if (countNumber(codes) > 3) {
        letter.setCaption("QRLabel17", std::string(form_texts::SeeAttached));
        letter.setCaption("QRLabel46", "");
        letter.setCaption("QRLabel49", "");
        return;
    }
    letter.setCaption("QRLabel17", firstColumn(codes, 1));
    letter.setCaption("QRLabel46", firstColumn(codes, 2));
    letter.setCaption("QRLabel49", firstColumn(codes, 3));
}

void fillProduct(const ApplyRecord& record, Report& letter) {
    letter.setCaption("QRLabel27", field(record, "PRODUCET_DATA", "CNAME"));
    letter.setCaption("QRLabel28", field(record, "PRODUCET_DATA", "ENAME"));
    letter.setCaption("QRLabel32", field(record, "PRODUCET_DATA", "TYPE"));
    const DetailList& series = record.list(ListId::AdvSG3);
    const long models = countNumber(series);
    // No models print the blank mark, one prints itself, and two or more refer to the attached
    // list. Two is also the count from which the application-form job attaches AdvSG3, so the two
    // limits must change together.
    letter.setCaption("QRLabel34", models <= 0   ? std::string(form_texts::Blank)
                                   : models == 1 ? firstColumn(series, 1)
                                                 : std::string(form_texts::SeeAttached));
    letter.setCaption("QRLabel38", field(record, "APPLY_DATA", "NAMECHINESE"));
    letter.setCaption("QRLabel39", field(record, "APPLY_DATA", "NAMEOFMANAGER"));
}

// The reason's lines as entered, each broken into pieces that fit the page; blank lines
// inside stay, blank lines at the end go.
std::vector<std::string> reasonLines(std::string_view reason) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    // With <= an empty reason, or the end after a final line break, still passes once as a blank
    // line; the loop at the bottom drops it again.
    while (from <= reason.size()) {
        std::size_t end = reason.find_first_of("\r\n", from);
        if (end == std::string_view::npos) end = reason.size();
        const std::string_view line = reason.substr(from, end - from);
        // A blank line gets its entry here, whatever splitBig5 gives for empty text, so the
        // spacing between paragraphs is kept.
        if (line.empty())
            lines.emplace_back();
        else
            for (std::string& piece : text::splitBig5(line, kReasonLineBytes))
                lines.push_back(std::move(piece));
        if (end == reason.size()) break;
        // A "\r\n" pair is one break: in "A\r\nB" the break is at 1 and the next line starts at 3.
        // Stepping by 1 would add a blank line between them.
        from = end + (reason.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    while (!lines.empty() && text::trim(lines.back()).empty()) lines.pop_back();
    return lines;
}

}  // namespace

void PrepareAP03(const ApplyRecord& record, Report& letter, const calendar::Clock& clock) {
    fillCodes(record, letter);
    fillProduct(record, letter);
    setDate(letter, numerals::todayPrintDate(clock));
}

void PrepareAP04(const ApplyRecord& record, Report& letter) {
    fillCodes(record, letter);
    fillProduct(record, letter);
    // The labels are written with spaces, not skipped, so this fill too decides what they show.
    setDate(letter, {" ", " ", " "});
}

void PrepareAPV4(const ApplyRecord& record, Report& letter, const calendar::Clock& clock) {
    fillProduct(record, letter);
    setDate(letter, numerals::todayPrintDate(clock));
}

void PrepareAP05(const ApplyRecord& record, Report& letter, const calendar::Clock& clock) {
    letter.setCaption("QRLabel38", text::trim(field(record, "DESIGNED_DATA", "PRODNAME")));
    const std::string certificate = field(record, "APPLY_KIND", "APPLY_NO");
    letter.setCaption("QRLabel39", certificate);
    letter.setCaption("QRLabel56", certificate);
    // The validity date has labels of its own; lbl_y, lbl_m and lbl_d take today's date at the
    // end.
    const numerals::PrintDate until =
        numerals::storedPrintDate(field(record, "DESIGNED_DATA", "CERTDATE"));
    letter.setCaption("QRLabel63", until.year);
    letter.setCaption("QRLabel46", until.month);
    letter.setCaption("QRLabel49", until.day);
    letter.setCaption("QRLabel50", field(record, "APPLY_DATA", "NAMECHINESE"));
    letter.setCaption("QRLabel51", field(record, "APPLY_DATA", "NAMEOFMANAGER"));
    letter.setCaption("QRLabel19", field(record, "DESIGNED_DATA", "NAMECHINESE"));
    letter.setCaption("QRLabel52", field(record, "DESIGNED_DATA", "ADDRESSCHINESE"));
    letter.setCaption("QRLabel53", field(record, "DESIGNED_DATA", "NAMEOFMANAGER"));
    letter.setCaption("QRLabel54", field(record, "DESIGNED_DATA", "COMPANYUID"));
    letter.setCaption("QRLabel59", field(record, "DESIGNED_DATA", "NAMEOFCONTACT"));
    letter.setCaption("QRLabel61", field(record, "DESIGNED_DATA", "TELOFCONTACT"));
    setDate(letter, numerals::todayPrintDate(clock));
}

void PrepareAP06(const ApplyRecord& record, std::size_t row, Report& letter,
                 const calendar::Clock& clock) {
    const std::string certificate = firstColumn(record.list(ListId::AdvSG7), row);
    letter.setCaption("QRLabel39", certificate);
    letter.setCaption("QRLabel56", certificate);
    // The size is set on every fill because one template serves all certificates; otherwise a long
    // number would leave its small size to the next, shorter one.
    letter.setFontSize("QRLabel39", transferFontSize(certificate));
    letter.setCaption("QRLabel50", field(record, "TRANS_DATA_M", "NAMECHINESE"));
    letter.setCaption("QRLabel51", field(record, "TRANS_DATA_M", "NAMEOFMANAGER"));
    letter.setCaption("QRLabel12", field(record, "TRANS_DATA_M", "ADDRESSCHINESE"));
    const std::string applicant = field(record, "APPLY_DATA", "NAMECHINESE");
    letter.setCaption("QRLabel52", applicant);
    letter.setFontSize("QRLabel52", transferFontSize(applicant));
    letter.setCaption("QRLabel53", field(record, "APPLY_DATA", "NAMEOFMANAGER"));
    letter.setCaption("QRLabel54", field(record, "APPLY_DATA", "ADDRESSCHINESE"));
    letter.setCaption("QRLabel32", field(record, "APPLY_DATA", "TELOFCONTACT"));
    letter.setCaption("QRLabel45", field(record, "APPLY_DATA", "COMPANYID"));
    setDate(letter, numerals::todayPrintDate(clock));
}

bool hasApprovalReason(const ApplyRecord& record) {
    return !text::trim(field(record, "APPROVE_CASE", "APPRVRSP")).empty();
}

void PrepareApproval(const ApplyRecord& record, Report& page) {
    page.setListItems(reasonLines(field(record, "APPROVE_CASE", "APPRVRSP")));
    page.setCaption("lbl_contact", field(record, "APPROVE_CASE", "CONTACT"));
    page.setCaption("lbl_tel", field(record, "APPROVE_CASE", "CONTACTTEL"));
    page.setCaption("lbl_fax", field(record, "APPROVE_CASE", "CONTACTFAX"));
}

std::string recipientName(const ApplyRecord& record) {
    if (record.scheme() != application::Scheme::QMR1121) return {};
    // Read with value_or, not field(), so a record without TO_ORG gives no recipient instead of
    // throwing.
    const auto item = application::selHiComboBox(record.value("", "TO_ORG").value_or(""));
    const auto all = application::institutions();
    // Entry 0 is not accepted as an institution, and englishInstitutionName likewise starts at 1.
    // With five entries, items 1 to 4 are valid.
    if (!item || *item == 0 || *item >= all.size()) return {};
    return std::string(all[*item].name);
}

void setRecipient(Report& letter, std::string_view name) {
    letter.setCaption("QRLabel26", std::string(name));
}

std::optional<std::string_view> englishInstitutionName(std::string_view chineseName) {
    const auto all = application::institutions();
    for (std::size_t i = 1; i < all.size(); ++i)
        if (all[i].name == chineseName) return all[i].english;
    return std::nullopt;
}

void setAddresseeLine(Report& letter) {
    // Looks up whatever QRLabel26 holds now, so the recipient must be set first. The fallback
    // comes from the definition, not from the current caption, which may still hold the English
    // name of an earlier recipient. That lookup is dereferenced unchecked, so a letter passed here
    // must define QRLabel29.
    const auto english = englishInstitutionName(letter.caption("QRLabel26"));
    letter.setCaption(
        "QRLabel29",
        std::string(english ? *english : letter.definition().find("QRLabel29")->caption));
}

double transferFontSize(std::string_view value) {
    // The limits are inclusive: 38 bytes print at 16 points, 39 at 12, 47 at 10 and 53 at 8. A
    // name of 20 Chinese characters is 40 bytes and prints at 12.
    const std::size_t length = text::big5Length(value);
    return length <= 38 ? 16 : length <= 46 ? 12 : length <= 52 ? 10 : 8;
}

void internalControlFontRule(PlacedItem& label) {
    // These are the product labels written by fillProduct; other labels keep their size. Fifty
    // Chinese characters make exactly 100 bytes and stay at 16 points.
    if (label.name == "QRLabel27" || label.name == "QRLabel28" || label.name == "QRLabel32" ||
        label.name == "QRLabel34")
        label.font.points = text::big5Length(label.text) > 100 ? 12 : 16;
}

void conformityFontRule(PlacedItem& label) {
    // A type of 22 Chinese characters is 44 bytes and stays at 16 points, while 23 make 46 and
    // drop to 11. For the series models the change falls between 20 and 21 characters.
    if (label.name == "QRLabel32") label.font.points = text::big5Length(label.text) > 45 ? 11 : 16;
    if (label.name == "QRLabel34") label.font.points = text::big5Length(label.text) > 40 ? 11 : 16;
}

}  // namespace zuli::printing
