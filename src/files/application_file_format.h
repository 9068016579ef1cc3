#pragma once
// The layout of an application file: its sections in the order a save writes them, when each
// is in use, its keys in order and the form each value is stored in. The writer, the reader,
// the command-line tool's dump and convert all read this one table.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "application/apply_record.h"
#include "application/fields.h"
#include "application/form_state.h"
#include "application/lists.h"
#include "application/pages.h"
#include "application/scheme.h"

namespace zuli::files {

// How a value goes into the file and how it comes back (every value read is trimmed first).
enum class ValueForm : std::uint8_t {
    Version,        // "1.0"
    Kind,           // ApplyKind in decimal
    FactureCode,    // trimmed for kind 1, empty for every other kind
    ApplyNo,        // trimmed under RadioButton2, empty otherwise
    Module,         // mode index + 1
    Trimmed,        // trimmed text (codes too)
    AsIs,           // the text unchanged
    Memo,           // trimmed, each line break as "<br>"; read back with CR LF
    ValidityDate,   // trimmed, "/" removed; checked when read, then YYY/MM/DD
    Date,           // "/" removed; read back as YYY/MM/DD
    CommodityCode,  // "." and "-" removed; read back with the separators put in
    Category,       // the category's value text; read back as its item text
};

struct FileKey {
    std::string_view key;  // scalar key, or the key stem of a list column
    ValueForm form;
};

struct FileSection {
    std::string_view name;
    std::optional<application::Page> page;      // in use while shown; none: always
    std::optional<application::Scheme> onlyIn;  // CCC_CODE, PROD_KIND
    std::optional<application::ListId> list;    // list sections
    std::span<const FileKey> keys;              // scalar keys or row key stems, file order
};

inline constexpr std::string_view kVersionSection = "VERSION";
inline constexpr std::string_view kVersionKey = "Ver";
inline constexpr std::string_view kVersion = "1.0";
inline constexpr std::string_view kToOrgKey = "TO_ORG";
// The memo's line break in the record.
inline constexpr std::string_view kMemoLineBreak = "\r\n";

// Every section of the file, VERSION first.
std::span<const FileSection> fileSections();
const FileSection* fileSection(std::string_view name);
// The grid column (1-based) of a list section's key stem; 0 when the list has no such stem.
std::size_t listColumn(const FileSection& section, std::string_view stem);
// The field of a scalar key; none for KIND, MODULE and Ver.
std::optional<application::Control> scalarField(const FileSection& section, const FileKey& key);

// Whether the section is written and read with these pages shown (VERSION: always).
bool inUse(const FileSection& section, application::Scheme scheme,
           const application::PageSet& pages);

// The pages that decide the sections in use, as the form state shows them.
application::PageSet pagesInUse(const application::FormState& state);

// ---- Stored values ------------------------------------------------------------------------

// One key and its stored value, with the place it came from (for messages).
struct StoredEntry {
    std::string key;
    std::string value;
    application::Control field;  // the scalar's field, or the entry control of the list column
    std::uint32_t row = 0;       // list rows from 1; 0 for scalars and count keys
    bool isCount = false;
};

struct StoredSection {
    const FileSection* section;
    std::vector<StoredEntry> entries;  // in file order, a list's count key first
};

// What a save writes: the sections in use after VERSION, in order, and the institution that
// goes last into the last of them (QMR1121 only).
struct StoredApplication {
    std::vector<StoredSection> sections;
    std::optional<std::string> toOrg;
};

StoredApplication storedApplication(const application::ApplyRecord& record,
                                    const application::PageSet& pages);
// The same with each list section holding its count key only, for a writer that takes the cells
// from forEachStoredCell as it goes.
StoredApplication storedCountsAndScalars(const application::ApplyRecord& record,
                                         const application::PageSet& pages);

// Calls visit(row from 1, index into section.keys, stored text) for every cell of the list
// section, in file order.
template <typename Visit>
void forEachStoredCell(const application::ApplyRecord& record, const FileSection& section,
                       Visit&& visit);

// The stored form of a cell or a scalar text (forms Trimmed to Category).
std::string storedValue(ValueForm form, std::string_view text);

// Where a stored entry came from, as the messages name it.
std::string entryPlace(const application::ApplyRecord& record, const StoredEntry& entry);

// ---- Restored values ---------------------------------------------------------------------

// The category's item text for its value text; empty when there is none.
std::string restoreCategory(std::string_view stored);
// "<br>" -> CR LF.
std::string restoreMemo(std::string_view stored);

template <typename Visit>
void forEachStoredCell(const application::ApplyRecord& record, const FileSection& section,
                       Visit&& visit) {
    const application::DetailList& list = record.list(*section.list);
    std::size_t columns[16] = {};
    for (std::size_t k = 0; k < section.keys.size(); ++k)
        columns[k] = listColumn(section, section.keys[k].key);
    for (std::size_t r = 1; r <= list.dataRowCount(); ++r) {
        const application::DetailList::Row& row = list.row(r);
        for (std::size_t k = 0; k < section.keys.size(); ++k)
            visit(static_cast<std::uint32_t>(r), k,
                  storedValue(section.keys[k].form, row[columns[k] - 1]));
    }
}

}  // namespace zuli::files
