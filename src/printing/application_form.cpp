#include "printing/application_form.h"

#include <array>
#include <charconv>
#include <stdexcept>
#include <string>

#include "application/codelists.h"
#include "components/text.h"

namespace zuli::printing {

using application::ApplyRecord;
using application::DetailList;
using application::ListId;
using namespace form_texts;

namespace {

constexpr std::string_view kCrLf = "\r\n";

// A stored field by section and key; a name the record does not know is a fault of ours.
std::string field(const ApplyRecord& record, std::string_view section, std::string_view key) {
    if (auto v = record.value(section, key)) return *std::move(v);
    throw std::logic_error("no field " + std::string(section) + "." + std::string(key));
}

std::string orBlank(std::string value) {
    return value.empty() ? std::string(Blank) : std::move(value);
}

// Row r, column c of the list's grid; rows after the last data row read as empty (the entry
// row below them may hold a half-typed row).
std::string rowCell(const DetailList& list, std::size_t column, std::size_t row) {
    return row <= list.dataRowCount() ? list.cell(column, row) : std::string();
}

// The count cell read as a number; a text that is no number counts as none.
long countNumber(const DetailList& list) {
    const std::string text = list.countCell();
    long n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    return (ec == std::errc() && end == text.data() + text.size()) ? n : 0;
}

void setAll(Report& form, std::initializer_list<std::string_view> labels, std::string_view text) {
    for (std::string_view l : labels) form.setCaption(l, std::string(text));
}

// The company name on Tqmr1121_r12: from 50 bytes on, k = L div 25 lines cut at bytes 25, 50,
// ..., 25·k, each followed by a line break, then the rest, at 9 points. Every cut is counted
// from the start of the name; one inside a character moves back before it, the others stand.
void fillCompanyName(const ApplyRecord& record, Report& form) {
    const std::string name = field(record, "APPLY_DATA", "NAMECHINESE");
    const std::size_t pieces = text::big5Length(name) / 25;
    if (pieces <= 1) {
        form.setCaption("QRLabel108", name);
        form.setFontSize("QRLabel108", form.definition().find("QRLabel108")->font.points);
        return;
    }
    std::string out;
    std::size_t from = 0;
    for (std::size_t i = 1; i <= pieces; ++i) {
        const std::size_t cut = text::cutBig5(name, 25 * i).size();
        out.append(name, from, cut - from);
        out += kCrLf;
        from = cut;
    }
    out.append(name, from);
    form.setCaption("QRLabel108", std::move(out));
    form.setFontSize("QRLabel108", 9);
}

// Production sites: one site on the form, several on the attached list.
void fillSites(const ApplyRecord& record, Report& form) {
    const DetailList& sites = record.list(ListId::AdvSG1);
    const std::string count = sites.countCell();
    constexpr std::array<std::string_view, 4> labels = {"QRLabel116", "QRLabel117", "QRLabel118",
                                                        "QRLabel119"};
    if (count == "1") {
        form.setCaption("QRLabel116", rowCell(sites, 3, 1));
        form.setCaption("QRLabel117", rowCell(sites, 4, 1));
        form.setCaption("QRLabel118", orBlank(rowCell(sites, 5, 1)));
        form.setCaption("QRLabel119", orBlank(rowCell(sites, 6, 1)));
    } else {
        const std::string_view text = count > "1" ? SeeAttached : Blank;
        for (std::string_view l : labels) form.setCaption(l, std::string(text));
    }
}

// Product, series models and test reports: the same labels on both forms.
void fillProduct(const ApplyRecord& record, Report& form) {
    form.setCaption("QRLabel121", field(record, "PRODUCET_DATA", "CNAME"));
    form.setCaption("QRLabel122", field(record, "PRODUCET_DATA", "ENAME"));
    form.setCaption("QRLabel123", field(record, "PRODUCET_DATA", "TYPE"));

    const DetailList& series = record.list(ListId::AdvSG3);
    const long models = countNumber(series);
    form.setCaption("QRLabel124", models == 1   ? rowCell(series, 1, 1)
                                  : models >= 2 ? std::string(SeeAttached)
                                                : std::string(Blank));

    const DetailList& reports = record.list(ListId::AdvSG4);
    const std::string count = reports.countCell();
    if (count == "1") {
        form.setCaption("QRLabel125", rowCell(reports, 1, 1));
        form.setCaption("QRLabel126", rowCell(reports, 2, 1));
    } else {
        const std::string_view text = countNumber(reports) > 1 ? SeeAttached : Blank;
        setAll(form, {"QRLabel125", "QRLabel126"}, text);
    }
}

void fillApplicant(const ApplyRecord& record, Report& form) {
    form.setCaption("QRLabel109", field(record, "APPLY_DATA", "ADDRESSCHINESE"));
    form.setCaption("QRLabel110", field(record, "APPLY_DATA", "NAMEOFMANAGER"));
    form.setCaption("QRLabel111", field(record, "APPLY_DATA", "COMPANYID"));
    form.setCaption("QRLabel112", field(record, "APPLY_DATA", "NAMEOFCONTACT"));
    form.setCaption("QRLabel113", field(record, "APPLY_DATA", "TELOFCONTACT"));
    form.setCaption("QRLabel114", orBlank(field(record, "APPLY_DATA", "FAXOFCONTACT")));
}

// The applicant code of a new application; "空白" when it is blank.
std::string applicantCode(const ApplyRecord& record) {
    std::string code = field(record, "APPLY_KIND", "FACTURE_CODE");
    return text::trim(code).empty() ? std::string(Blank) : code;
}

bool isChangeKind(int kind) {
    return kind == 2 || kind == 3 || kind == 4 || kind == 6 || kind == 7;
}

// What kind 4 ticks and writes besides the change box; it differs between the schemes.
using Kind4Fill = void (*)(const ApplyRecord& record, Report& form, const std::string& applyNo);

// The boxes of the application's kind and the numbers beside them, the same on both forms
// but for kind 4.
void fillKindBoxes(const ApplyRecord& record, Report& form, Kind4Fill kind4) {
    const int kind = record.ApplyKind();
    if (kind == 1) {
        form.setCaption("QRLabel89", std::string(Tick));
        form.setCaption("QRLabel127", applicantCode(record));
    }
    if (isChangeKind(kind)) {
        const std::string applyNo = field(record, "APPLY_KIND", "APPLY_NO");
        form.setCaption("QRLabel102", std::string(Tick));
        form.setCaption("QRLabel128", applyNo);
        switch (kind) {
            case 2:
                form.setCaption("QRLabel103", std::string(Tick));
                break;
            case 3:
                form.setCaption("QRLabel104", std::string(Tick));
                break;
            case 6:
                form.setCaption("QRLabel107", std::string(Tick));
                break;
            case 7:
                form.setCaption("QRLabel107", std::string(Tick));
                form.setCaption("QRLabel129", std::string(ApprovalPrefix) + applyNo);
                break;
            case 4:
                kind4(record, form, applyNo);
                break;
        }
    }
    if (kind == 5) form.setCaption("QRLabel129", std::string(Tick));
}

}  // namespace

void PrepareAP12_1(const ApplyRecord& record, Report& form) {
    fillCompanyName(record, form);
    fillApplicant(record, form);
    form.setCaption("QRLabel_c_email", orBlank(field(record, "APPLY_DATA", "ContEMAIL")));
    fillSites(record, form);

    // Commodity codes: up to three on the form.
    const DetailList& codes = record.list(ListId::AdvSG2);
    if (countNumber(codes) > 3) {
        form.setCaption("QRLabel120", std::string(SeeAttached));
        form.setCaption("QRLabel130", "");
        form.setCaption("QRLabel131", "");
    } else {
        form.setCaption("QRLabel120", rowCell(codes, 1, 1));
        form.setCaption("QRLabel130", rowCell(codes, 1, 2));
        form.setCaption("QRLabel131", rowCell(codes, 1, 3));
    }
    fillProduct(record, form);

    // Boxes and the fields that depend on the kind.
    static constexpr std::array<std::string_view, 7> modeBoxes = {
        "QRLabel82", "QRLabel83", "QRLabel84", "QRLabel85", "QRLabel86", "QRLabel87", "QRLabel132"};
    for (std::string_view box : modeBoxes) form.setCaption(box, std::string(EmptyBox));
    setAll(form,
           {"QRLabel89", "QRLabel102", "QRLabel103", "QRLabel104", "QRLabel105", "QRLabel106",
            "QRLabel107"},
           EmptyBox);
    form.setCaption("QRLabel129", "");
    form.setCaption("QRLabel127", std::string(Blank));
    form.setCaption("QRLabel128", std::string(Blank));
    form.setCaption("representative", "  ");

    const int kind = record.ApplyKind();
    const int module = record.module();
    if ((kind == 1 || kind == 2) && module >= 1 && module <= 7)
        form.setCaption(modeBoxes[std::size_t(module - 1)], std::string(Tick));
    // Kind 4 is an authorisation: the authorised party's address beside its box.
    fillKindBoxes(record, form, [](const ApplyRecord& r, Report& f, const std::string&) {
        f.setCaption("QRLabel106", std::string(Tick));
        f.setCaption("representative", field(r, "DESIGNED_DATA", "ADDRESSCHINESE"));
    });
}

void PrepareAPV2(const ApplyRecord& record, Report& form) {
    form.setCaption("QRLabel108", field(record, "APPLY_DATA", "NAMECHINESE"));
    fillApplicant(record, form);
    form.setCaption("QRLabel115", orBlank(field(record, "APPLY_DATA", "EMAIL")));
    fillSites(record, form);
    fillProduct(record, form);

    setAll(form,
           {"QRLabel82", "QRLabel83", "QRLabel75", "QRLabel89", "QRLabel102", "QRLabel103",
            "QRLabel104", "QRLabel105", "QRLabel107"},
           EmptyBox);
    setAll(form, {"QRLabel129", "QRLabel128"}, "  ");
    form.setCaption("QRLabel129", "");
    form.setCaption("QRLabel127", std::string(Blank));

    const int kind = record.ApplyKind();
    if (kind == 1 || kind == 2) {
        switch (record.module()) {
            case 1:
                form.setCaption("QRLabel82", std::string(Tick));
                break;
            case 2:
                form.setCaption("QRLabel83", std::string(Tick));
                break;
            case 3:
                form.setCaption("QRLabel75", std::string(Tick));
                break;
            case 4:
                setAll(form, {"QRLabel83", "QRLabel75"}, Tick);
                break;
        }
    }
    // Kind 4 is a re-application: its box, and the old number after the re-application prefix.
    fillKindBoxes(record, form, [](const ApplyRecord&, Report& f, const std::string& applyNo) {
        f.setCaption("QRLabel107", std::string(Tick));
        f.setCaption("QRLabel129", std::string(ReapplicationPrefix) + applyNo);
    });
}

bool setInstitutionHeader(Report& r12, std::string_view toOrg) {
    const auto item = application::selHiComboBox(toOrg);
    const auto all = application::institutions();
    if (!item || *item == 0 || *item >= all.size()) return false;
    r12.setCaption("QRLabel138", std::string(all[*item].name));
    r12.setCaption("QRLabel139", std::string(all[*item].english));
    return true;
}

}  // namespace zuli::printing
