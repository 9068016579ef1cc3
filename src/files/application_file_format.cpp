/*
 * Turns an application record into the ordered sections, keys and stored texts of its file, and
 * converts stored category and memo texts back. One constant table, kSections, drives it all:
 * inUse picks the sections by scheme and shown pages, and each key's ValueForm picks the
 * conversion. storedFrom walks that table in order, so the order of its rows and keys is the order
 * of the entries it returns. Both public builders go through storedFrom and differ only in whether
 * list cells are included. No state is kept between calls.
 */
#include "files/application_file_format.h"

#include <string>

#include "application/codelists.h"
#include "components/text.h"
#include "files/file_messages.h"

namespace zuli::files {

namespace {

using application::ListId;
using application::Page;
using application::Scheme;
using F = ValueForm;

constexpr FileKey kVersionKeys[] = {{kVersionKey, F::Version}};
// These three forms are worked out from the record in storedFrom; storedValue has no case of its
// own for them.
constexpr FileKey kApplyKind[] = {
    {"KIND", F::Kind}, {"FACTURE_CODE", F::FactureCode}, {"APPLY_NO", F::ApplyNo}};
constexpr FileKey kApplyData[] = {
    {"NAMECHINESE", F::Trimmed},   {"ADDRESSCHINESE", F::Trimmed}, {"COMPANYID", F::Trimmed},
    {"NAMEOFMANAGER", F::Trimmed}, {"NAMEOFCONTACT", F::Trimmed},  {"TELOFCONTACT", F::Trimmed},
    {"FAXOFCONTACT", F::Trimmed},  {"EMAIL", F::Trimmed},          {"ContEMAIL", F::Trimmed},
    {"NAMEENGLISH", F::Trimmed},
};
// In a list section the keys are stems, and the row number is appended on saving: FACTORY_U of row
// 2 is stored as FACTORY_U2.
constexpr FileKey kFactory[] = {
    {"FACTORY_U", F::Trimmed}, {"FACTORY_N", F::Trimmed},      {"FACTORY_A", F::Trimmed},
    {"FACTORY_R", F::Trimmed}, {"FACTORY_E", F::Trimmed},      {"FACTORY_P", F::Trimmed},
    {"FACTORY_O", F::Trimmed}, {"FACTORY_C", F::ValidityDate}, {"FACTORY_D", F::Trimmed},
};
constexpr FileKey kProduct[] = {
    {"CNAME", F::Trimmed}, {"ENAME", F::Trimmed}, {"TYPE", F::Trimmed}, {"MODULE", F::Module}};
constexpr FileKey kCommodity[] = {{"CCC_CODE", F::CommodityCode}};
constexpr FileKey kCategory[] = {{"PROD_KIND", F::Category}};
constexpr FileKey kSerial[] = {{"SERIAL_S", F::AsIs}};
constexpr FileKey kReport[] = {{"REPORT_L", F::AsIs}, {"REPORT_R", F::AsIs}};
constexpr FileKey kCert[] = {
    {"CERT_T", F::Trimmed}, {"CERT_N", F::AsIs}, {"CERT_D", F::Date}, {"CERT_E", F::Date}};
constexpr FileKey kCaseChange[] = {
    {"NAMEOFCONTACT", F::Trimmed}, {"TELOFCONTACT", F::Trimmed}, {"FAXOFCONTACT", F::Trimmed}};
constexpr FileKey kCaseChangeData[] = {
    {"CASECHANGE_C", F::Trimmed}, {"CASECHANGE_B", F::AsIs}, {"CASECHANGE_A", F::AsIs}};
constexpr FileKey kApprove[] = {{"APPRVRSP", F::Memo},
                                {"CONTACT", F::Trimmed},
                                {"CONTACTTEL", F::Trimmed},
                                {"CONTACTFAX", F::Trimmed}};
constexpr FileKey kDesigned[] = {
    {"COMPANYUID", F::Trimmed},    {"NAMECHINESE", F::Trimmed},   {"ADDRESSCHINESE", F::Trimmed},
    {"NAMEOFMANAGER", F::Trimmed}, {"NAMEOFCONTACT", F::Trimmed}, {"TELOFCONTACT", F::Trimmed},
    {"FAXOFCONTACT", F::Trimmed},  {"EMAIL", F::Trimmed},         {"CERTDATE", F::AsIs},
    {"PRODNAME", F::AsIs},
};
constexpr FileKey kTransM[] = {
    {"APPLYNO", F::Trimmed},        {"COMPANYUID", F::Trimmed},    {"NAMECHINESE", F::Trimmed},
    {"ADDRESSCHINESE", F::Trimmed}, {"NAMEOFMANAGER", F::Trimmed}, {"NAMEOFCONTACT", F::Trimmed},
    {"TELOFCONTACT", F::Trimmed},   {"FAXOFCONTACT", F::Trimmed},  {"EMAIL", F::Trimmed},
};
constexpr FileKey kTransD[] = {{"TRANS_N", F::AsIs}};

// clang-format off
constexpr FileSection kSections[] = {
    {kVersionSection,   std::nullopt,     std::nullopt,    std::nullopt,      kVersionKeys},
    {"APPLY_KIND",      std::nullopt,     std::nullopt,    std::nullopt,      kApplyKind},
    {"APPLY_DATA",      std::nullopt,     std::nullopt,    std::nullopt,      kApplyData},
    {"FACTORY_DATA",    Page::TabSheet2,  std::nullopt,    ListId::AdvSG1,    kFactory},
    {"PRODUCET_DATA",   Page::TabSheet2,  std::nullopt,    std::nullopt,      kProduct},
    {"CCC_CODE",        Page::TabSheet2,  Scheme::QMR1121, ListId::AdvSG2,    kCommodity},
    {"PROD_KIND",       Page::TabSheet2,  Scheme::QMR1122, ListId::AdvSG2_1,  kCategory},
    {"SERIAL_DATA",     Page::TabSheet2,  std::nullopt,    ListId::AdvSG3,    kSerial},
    {"REPORT_DATA",     Page::TabSheet2,  std::nullopt,    ListId::AdvSG4,    kReport},
    {"CERT_DATA",       Page::TabSheet2,  std::nullopt,    ListId::AdvSG5,    kCert},
    {"CASECHANGE",      Page::TabSheet3,  std::nullopt,    std::nullopt,      kCaseChange},
    {"CASECHANGE_DATA", Page::TabSheet3,  std::nullopt,    ListId::AdvSG6,    kCaseChangeData},
    {"APPROVE_CASE",    Page::TabSheet11, std::nullopt,    std::nullopt,      kApprove},
    {"DESIGNED_DATA",   Page::TabSheet12, std::nullopt,    std::nullopt,      kDesigned},
    {"TRANS_DATA_M",    Page::TabSheet13, std::nullopt,    std::nullopt,      kTransM},
    {"TRANS_DATA_D",    Page::TabSheet13, std::nullopt,    ListId::AdvSG7,    kTransD},
};
// clang-format on

// The reader takes a row key apart at its trailing digits, which works only while no stem of a
// list ends in a digit and no two stems of a list differ in letter case alone.
constexpr bool stemsSplitAtTheirDigits() {
    // Folds ASCII letters only, and by hand because the check runs at compile time, where
    // std::toupper cannot be called.
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    for (const FileSection& s : kSections) {
        // Keys of scalar sections carry no row number, so they may end in a digit.
        if (!s.list) continue;
        for (std::size_t i = 0; i < s.keys.size(); ++i) {
            const std::string_view a = s.keys[i].key;
            // A stem "X1" in row 2 would give "X12", the same key as a stem "X" in row 12. The
            // empty test comes first because back() needs a character.
            if (a.empty() || (a.back() >= '0' && a.back() <= '9')) return false;
            for (std::size_t j = i + 1; j < s.keys.size(); ++j) {
                const std::string_view b = s.keys[j].key;
                bool same = a.size() == b.size();
                for (std::size_t c = 0; same && c < a.size(); ++c)
                    same = upper(a[c]) == upper(b[c]);
                if (same) return false;
            }
        }
    }
    return true;
}
// A new list key that breaks either rule stops the build instead of producing files whose rows are
// mixed up.
static_assert(stemsSplitAtTheirDigits());

// Drops every occurrence of each listed character, wherever it stands: "112/05/01" without "/"
// gives "1120501".
std::string withoutChars(std::string_view s, std::string_view chars) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (chars.find(c) == std::string_view::npos) out.push_back(c);
    return out;
}

// Each CR LF, and a lone CR or LF, becomes "<br>": the value must stay on one line.
std::string memoToLine(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' || s[i] == '\n') {
            // Steps over the LF of a CR LF pair so that the pair counts as one break: "a\r\n\nb"
            // becomes "a<br><br>b".
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
            out += "<br>";
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

}  // namespace

std::span<const FileSection> fileSections() { return kSections; }

// Compares names exactly, letter case included. The pointer refers to the constant table, so it
// stays valid and must not be freed; an unknown name gives null.
const FileSection* fileSection(std::string_view name) {
    for (const auto& s : kSections)
        if (s.name == name) return &s;
    return nullptr;
}

// Counting from 1 leaves 0 free for "no such column". storedFrom and forEachStoredCell subtract 1
// without testing for 0, so each stem of a list section in kSections needs a column with the same
// keyStem.
std::size_t listColumn(const FileSection& section, std::string_view stem) {
    if (!section.list) return 0;
    const auto columns = application::listInfo(*section.list).columns;
    for (std::size_t c = 0; c < columns.size(); ++c)
        if (columns[c].keyStem == stem) return c + 1;
    return 0;
}

// The section name is part of the lookup because keys repeat: NAMECHINESE stands in APPLY_DATA,
// DESIGNED_DATA and TRANS_DATA_M.
std::optional<application::Control> scalarField(const FileSection& section, const FileKey& key) {
    return application::fieldByKey(section.name, key.key);
}

// The scheme is tested before the page: PROD_KIND stays out under QMR1121 even while TabSheet2 is
// shown. A section without a page needs no more than the scheme test.
bool inUse(const FileSection& section, Scheme scheme, const application::PageSet& pages) {
    if (section.onlyIn && *section.onlyIn != scheme) return false;
    return !section.page || pages.shown(*section.page);
}

// Copies just the five pages that kSections refers to. A section tied to another page needs that
// page added here, or its state is never passed on to inUse.
application::PageSet pagesInUse(const application::FormState& state) {
    application::PageSet pages;
    for (Page p :
         {Page::TabSheet2, Page::TabSheet3, Page::TabSheet11, Page::TabSheet12, Page::TabSheet13})
        pages.setShown(p, state.pageShown(p));
    return pages;
}

std::string storedValue(ValueForm form, std::string_view text) {
    switch (form) {
        case F::Trimmed:
            return text::trim(text);
        case F::AsIs:
            return std::string(text);
        case F::Memo:
            // Trimming comes first, so whatever it strips from the ends never turns into "<br>".
            return memoToLine(text::trim(text));
        case F::ValidityDate:
            return withoutChars(text::trim(text), "/");
        case F::Date:
            // Unlike ValidityDate, the text is not trimmed, so blanks around the date remain in
            // the stored value.
            return withoutChars(text, "/");
        case F::CommodityCode:
            return withoutChars(text, ".-");
        case F::Category:
            // The last argument sets the direction: 0 here turns item text into value text, 1 in
            // restoreCategory does the reverse.
            return application::reCBoxValue(
                application::codeList(application::CodeListId::Categories), text, 0);
        default:
            return std::string(text);
    }
}

namespace {

// Builds the entries for both public functions. With cells false, a list section gets its count
// entry alone, while scalars are the same either way.
StoredApplication storedFrom(const application::ApplyRecord& record,
                             const application::PageSet& pages, bool cells) {
    using application::Control;
    StoredApplication out;
    const Scheme scheme = record.scheme();
    for (const FileSection& s : kSections) {
        // VERSION has no value in the record. Without this skip, Ver would reach the default case
        // below and take the text of MaskEdit1.
        if (s.name == kVersionSection || !inUse(s, scheme, pages)) continue;
        StoredSection stored{&s, {}};
        if (s.list) {
            const application::DetailList& list = record.list(*s.list);
            const application::ListInfo& info = application::listInfo(*s.list);
            const std::size_t n = list.dataRowCount();
            // One place for the count and one for each cell: 3 rows of CERT_DATA with its 4 keys
            // need 13.
            stored.entries.reserve(1 + (cells ? n * s.keys.size() : 0));
            // An empty list still gets its count entry, with "0". Row 0 makes entryPlace name the
            // field of the first column instead of a cell.
            stored.entries.push_back(
                {std::string(info.countKey), std::to_string(n), info.columns[0].entry, 0, true});
            if (cells) {
                // Sized for at most 16 keys in a section, as is the array in forEachStoredCell;
                // the longest list section, FACTORY_DATA, has 9. Raise both for a longer one.
                application::Control entries[16] = {};
                for (std::size_t k = 0; k < s.keys.size(); ++k)
                    entries[k] = info.columns[listColumn(s, s.keys[k].key) - 1].entry;
                std::string number;
                forEachStoredCell(record, s,
                                  [&](std::uint32_t r, std::size_t k, std::string value) {
                                      // The row number is converted once per row. This relies on
                                      // forEachStoredCell visiting key 0 first in each row.
                                      if (k == 0) number = std::to_string(r);
                                      std::string key;
                                      key.reserve(s.keys[k].key.size() + number.size());
                                      key.append(s.keys[k].key).append(number);
                                      stored.entries.push_back(
                                          {std::move(key), std::move(value), entries[k], r, false});
                                  });
            }
        } else {
            for (const FileKey& k : s.keys) {
                std::string value;
                // Stands in for keys that have no field, such as KIND and MODULE. Their values do
                // not come from it, but the entry still carries it as its place for messages.
                Control field = Control::MaskEdit1;
                if (const auto f = scalarField(s, k)) field = *f;
                switch (k.form) {
                    case F::Kind:
                        value = std::to_string(record.ApplyKind());
                        break;
                    case F::Module:
                        value = std::to_string(record.module());
                        break;
                    case F::FactureCode:
                        // For any other kind the value stays empty, yet the key is still stored.
                        if (record.ApplyKind() == 1) value = text::trim(record.text(field));
                        break;
                    case F::ApplyNo:
                        value = record.changedApplyNo();
                        break;
                    default:
                        value = storedValue(k.form, record.text(field));
                        break;
                }
                stored.entries.push_back({std::string(k.key), std::move(value), field, 0, false});
            }
        }
        out.sections.push_back(std::move(stored));
    }
    // Set for QMR1121 even when the trimmed text is empty, so an empty institution differs from
    // none, which is what QMR1122 gets.
    if (scheme == Scheme::QMR1121) out.toOrg = text::trim(record.text(Control::HiComboBox1));
    return out;
}

}  // namespace

StoredApplication storedApplication(const application::ApplyRecord& record,
                                    const application::PageSet& pages) {
    return storedFrom(record, pages, true);
}

StoredApplication storedCountsAndScalars(const application::ApplyRecord& record,
                                         const application::PageSet& pages) {
    // Avoids holding a string pair per cell: 200 rows of CERT_DATA give 1 entry here and 801 in
    // storedApplication.
    return storedFrom(record, pages, false);
}

std::string entryPlace(const application::ApplyRecord& record, const StoredEntry& entry) {
    const application::FieldInfo& f = application::fieldInfo(entry.field);
    // Only a list cell has a row to name; scalars and counts are described by their field's label.
    if (!f.list || entry.row == 0) return messages::fieldPlace(f.label);
    const application::ListInfo& info = application::listInfo(*f.list);
    return messages::listCellPlace(application::pageCaption(info.page, record.scheme()), entry.row,
                                   text::trim(record.list(*f.list).heading(f.column)));
}

std::string restoreCategory(std::string_view stored) {
    return application::reCBoxValue(application::codeList(application::CodeListId::Categories),
                                    stored, 1);
}

std::string restoreMemo(std::string_view stored) {
    std::string out;
    out.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size();) {
        // Near the end, compare takes just the characters left, so a tail such as "<br" is unequal
        // and is copied as it is. The match is case-sensitive: "<BR>" stays text. A lone LF saved
        // by memoToLine therefore comes back as CR LF.
        if (stored.compare(i, 4, "<br>") == 0) {
            out.append(kMemoLineBreak);
            i += 4;
        } else {
            out.push_back(stored[i++]);
        }
    }
    return out;
}

}  // namespace zuli::files
