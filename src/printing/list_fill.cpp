#include "printing/list_fill.h"

#include <charconv>
#include <string>
#include <vector>

#include "components/text.h"

namespace zuli::printing {

using application::ApplyRecord;
using application::DetailList;
using application::ListId;
using namespace list_texts;

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::size_t kNamePiece = 69;
constexpr std::size_t kBandPiece = 230;
const std::string kIndent(20, ' ');

// The rows the count cell announces; a count that is no number prints nothing.
std::size_t rowsToPrint(const DetailList& list) {
    const std::string text = list.countCell();
    std::size_t n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return std::min(n, list.dataRowCount());
}

// Where the cut at Big5 byte n of `text` falls, counted from the start. A cut inside a
// character moves back before it, and so does a cut between CR and LF, so no character and no
// line break is ever split; the other cuts stand where they are.
std::size_t cutAt(std::string_view text, std::size_t n) {
    std::size_t at = text::cutBig5(text, n).size();
    if (at > 0 && at < text.size() && text[at - 1] == '\r' && text[at] == '\n') --at;
    return at;
}

// A name or an address in its box: up to four lines cut at bytes 69, 138 and 207, each after
// the indent; the last line takes whatever is left. A text of one line is followed by
// `singleBreaks` breaks.
void appendBlock(std::string& out, std::string_view value, int singleBreaks) {
    const std::size_t length = text::big5Length(value);
    if (length <= kNamePiece) {
        out += kIndent;
        out += value;
        for (int i = 0; i < singleBreaks; ++i) out += kCrLf;
        return;
    }
    const std::size_t pieces = std::min<std::size_t>(4, (length + kNamePiece - 1) / kNamePiece);
    std::size_t from = 0;
    for (std::size_t i = 1; i <= pieces; ++i) {
        const std::size_t to = i < pieces ? cutAt(value, kNamePiece * i) : value.size();
        out += kIndent;
        out += value.substr(from, to - from);
        out += kCrLf;
        out += kCrLf;
        from = to;
    }
}

// "12." as the first three bytes of a line: one blank in front of rows 1 to 9.
std::string rowNumber(std::size_t r) {
    return text::PadLeft(std::to_string(r) + std::string(Point), 3);
}

// Entries are made as they print, from the list itself: row r (1 to n), then the closing one
// where the list has it.
void fillFromRows(const DetailList& list, Report& report, bool closing,
                  std::string (*entry)(const DetailList&, std::size_t row)) {
    const std::size_t n = rowsToPrint(list);
    report.setListSource(n + (closing ? 1 : 0), [&list, n, entry](std::size_t i) {
        return i < n ? entry(list, i + 1) : std::string(RestBlank);
    });
}

std::string oneColumn(const DetailList& list, std::size_t r) {
    return std::to_string(r) + std::string(Point) + list.cell(1, r);
}

std::string site(const DetailList& sites, std::size_t r) {
    return siteEntry(sites.cell(3, r), sites.cell(4, r), sites.cell(5, r), sites.cell(6, r));
}

std::string testReport(const DetailList& reports, std::size_t r) {
    std::string item = rowNumber(r);
    item += Laboratory;
    item += reports.cell(1, r);
    item += kCrLf;
    item += "   ";
    item += ReportNo;
    item += reports.cell(2, r);
    return item;
}

std::string certificate(const DetailList& certs, std::size_t r) {
    std::string item = rowNumber(r);
    item += CertType;
    item += certs.cell(1, r);
    item += kCrLf;
    item += "   ";
    item += CertNo;
    item += certs.cell(2, r);
    item += kCrLf;
    item += "   ";
    item += CertDate;
    item += certs.cell(3, r);  // the expiry date (column 4) is not printed
    return item;
}

}  // namespace

std::string siteEntry(std::string_view name, std::string_view address, std::string_view issuer,
                      std::string_view number) {
    std::string out;
    appendBlock(out, name, 4);
    appendBlock(out, address, 6);
    out += kIndent;
    out += text::PadRight(issuer, 30);
    out += kIndent;
    out += number;
    return out;
}

void PrepareAP02_2(const ApplyRecord& record, Report& report) {
    fillFromRows(record.list(ListId::AdvSG1), report, false, site);
}

void PrepareAP02_3(const ApplyRecord& record, Report& report) {
    fillFromRows(record.list(ListId::AdvSG2), report, true, oneColumn);
}

void PrepareAP02_4(const ApplyRecord& record, Report& report) {
    fillFromRows(record.list(ListId::AdvSG3), report, true, oneColumn);
}

void PrepareAP02_5(const ApplyRecord& record, Report& report) {
    fillFromRows(record.list(ListId::AdvSG4), report, true, testReport);
}

void PrepareAP02_6(const ApplyRecord& record, Report& report) {
    fillFromRows(record.list(ListId::AdvSG5), report, true, certificate);
}

void siteBandRule(PlacedItem& label) {
    const std::size_t k = text::big5Length(label.text) / kBandPiece;
    if (k <= 1) {
        label.font.points = 12;
        return;
    }
    // Cuts at bytes 230·i of the whole entry. The first piece runs on into the second; every
    // later piece ends with two breaks.
    const std::string_view whole = label.text;
    std::string out;
    out.reserve(label.text.size() + 4 * k);
    std::size_t from = 0;
    for (std::size_t i = 1; i <= k; ++i) {
        const std::size_t to = cutAt(whole, kBandPiece * i);
        out += whole.substr(from, to - from);
        if (i > 1) {
            out += kCrLf;
            out += kCrLf;
        }
        from = to;
    }
    const std::string_view rest = whole.substr(from);
    out += rest;
    out += kCrLf;
    out += kCrLf;
    label.text = std::move(out);
    label.font.points = 11;
}

void seriesModelFontRule(PlacedItem& label) {
    label.font.points = text::big5Length(label.text) > 25 ? 10 : 14;
}

}  // namespace zuli::printing
