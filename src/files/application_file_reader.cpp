#include "files/application_file_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "application/codelists.h"
#include "application/lists.h"
#include "application/rules.h"
#include "components/calendar.h"
#include "components/parallel.h"
#include "components/text.h"
#include "files/application_file_format.h"
#include "files/application_file_scan.h"
#include "files/file_messages.h"
#include "files/ini_profile_document.h"
#include "files/platform_file.h"

namespace zuli::files {

namespace {

using application::Control;
using application::DetailList;
using application::FormState;
using application::Page;
using application::PageSet;
using application::Scheme;

// Ends the parse; the reason follows "讀取失敗!".
struct ReadFailure {
    std::string reason;
};

// A whole decimal number in the 32-bit range, as the platform's conversion accepts it.
std::optional<int> toInt(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(v);
}

bool sevenDigits(std::string_view s) {
    if (s.size() != 7) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The pages in use once the file's kind is selected: the selection and pages are copied onto
// a scratch state, which then selects the kind exactly as the window will.
PageSet pagesAfterKind(const FormState& state, int kind) {
    application::SilentUi ui;
    FormState scratch(state.scheme(), ui);
    scratch.record().selection = state.selection();
    scratch.TabShow(state.pageShown(Page::TabSheet2), state.pageShown(Page::TabSheet3),
                    state.pageShown(Page::TabSheet11), state.pageShown(Page::TabSheet12),
                    state.pageShown(Page::TabSheet13));
    scratch.selectApplyKind(kind);
    scratch.radBtn();
    return pagesInUse(scratch);
}

// What the parser reads through: the profile's reads. walk() may visit a key line whose name
// came before in the section (the first one counts); its views live until the visit returns.
class ProfileSource {
  public:
    explicit ProfileSource(const IniProfile& doc)
        : doc_(doc), lines_(scan::lineBound(doc.text())) {}
    std::size_t lineBound() const { return lines_; }
    std::string read(std::string_view section, std::string_view key) const {
        return doc_.read(section, key);
    }
    bool hasKey(std::string_view section, std::string_view key) const {
        return doc_.hasKey(section, key);
    }
    template <typename Visit>
    void walk(std::string_view section, Visit&& visit) const {
        doc_.forEachKey(section, visit);
    }
    std::size_t parts(std::string_view) const { return 1; }
    template <typename Visit>
    void walkPart(std::string_view section, std::size_t, bool, Visit&& visit) {
        walk(section, visit);
    }
    void release(std::string_view) {}
    // A document in memory is small: its parts run in turn here.
    template <typename Work>
    void sideBySide(std::size_t n, Work&& work) {
        for (std::size_t i = 0; i < n; ++i) work(i);
    }

  private:
    const IniProfile& doc_;
    std::size_t lines_;
};

// The same reads straight over a file's text, without the profile's line model: a file that is
// only read costs its text and what it holds.
class TextSource {
  public:
    // lines: the file's lines, counted generously. pool: threads to walk the pieces side by
    // side; none walks them in turn.
    TextSource(std::vector<std::string> pieces, std::size_t lines, parallel::Pool* pool = nullptr)
        : scan_(std::move(pieces)), lines_(lines), pool_(pool) {}
    std::size_t lineBound() const { return lines_; }
    // work(i) for i below n, on the pool's threads.
    template <typename Work>
    void sideBySide(std::size_t n, Work&& work) {
        if (!pool_) {
            for (std::size_t i = 0; i < n; ++i) work(i);
            return;
        }
        pool_->forEach(n, work);
    }
    // The section is read no more: its text may go.
    void release(std::string_view section) {
        if (const auto* s = scan_.find(section)) scan_.release(*s);
    }
    std::string read(std::string_view section, std::string_view key) const {
        const auto v = find(section, key);
        return v ? detail::cutValue(detail::unquoted(*v)) : std::string();
    }
    bool hasKey(std::string_view section, std::string_view key) const {
        return find(section, key).has_value();
    }
    template <typename Visit>
    void walk(std::string_view section, Visit&& visit) const {
        if (const auto* s = scan_.find(section)) scan_.forEachKeyLine(*s, readValue(visit));
    }
    // The walk in parts that may run on different threads at once, each part of a section
    // visiting what walk() visits of it, in its order. lastReading: the text of a part may go
    // once it is walked.
    std::size_t parts(std::string_view section) const {
        const auto* s = scan_.find(section);
        return s ? scan_.pieceCount(*s) : 0;
    }
    template <typename Visit>
    void walkPart(std::string_view section, std::size_t part, bool lastReading, Visit&& visit) {
        if (const auto* s = scan_.find(section))
            scan_.keyLinesOfPiece(*s, part, lastReading, readValue(visit));
    }

  private:
    // The visit as a read gives values.
    template <typename Visit>
    static auto readValue(Visit& visit) {
        return
            [&visit, cut = std::string()](std::string_view name, std::string_view value) mutable {
                value = detail::unquoted(value);
                if (value.size() > detail::kMaxValueBytes) value = cut = detail::cutValue(value);
                visit(name, value);
            };
    }

    // The first key line of the name, as the profile finds it.
    std::optional<std::string_view> find(std::string_view section, std::string_view key) const {
        const auto* s = scan_.find(section);
        return s ? scan_.firstValue(*s, key) : std::nullopt;
    }

    detail::SectionScan scan_;
    std::size_t lines_;
    parallel::Pool* pool_;
};

struct ParsedSection {
    const FileSection* section;
    std::vector<std::pair<Control, std::string>> scalars;
    std::optional<int> module;
    std::vector<DetailList::Row> rows;
};

// Everything the file gives, checked and converted, before anything of the window changes.
struct ParsedApplication {
    std::string factureCode;
    std::string applyNo;
    int kind = 0;
    std::vector<ParsedSection> sections;  // after APPLY_KIND, in reading order
    std::optional<std::string> institution;
};

// A list section as far as it goes without the window, made in three steps: prepared in turn,
// walked in parts (pieces of its text) side by side, the parts put together. What can fail is
// kept for the section's turn.
struct ListPart {
    bool started = false;
    std::size_t base = 0;  // the row of rows[0]: the first row the part names
    std::vector<DetailList::Row> rows;
    std::vector<std::uint16_t> seen, slow;  // bits per key, as in ListWalk
    struct Cell {
        std::size_t row, key;
        std::string text;
        bool slow;
    };
    std::vector<Cell> before;  // cells of rows before base, in file order
};
struct ListWalk {
    std::optional<ReadFailure> failure;
    std::size_t count = 0;
    std::string countText;
    std::array<std::size_t, 16> columns{};  // of each key, from 0
    DetailList::Row missing;                // what a missing cell reads as
    std::vector<ListPart> parts;
    std::vector<DetailList::Row> rows;
    std::vector<std::uint16_t> seen;    // per row: a bit per key the file gives
    std::vector<std::uint16_t> slow;    // per row: keys whose dates need the full reading
    std::vector<std::size_t> slowRows;  // rows with such dates, in order
};

template <typename Source>
class Parser {
  public:
    Parser(const FormState& state, Source& doc) : state_(state), doc_(doc) {}

    ParsedApplication run() {
        ParsedApplication out;
        const Scheme scheme = state_.scheme();
        const FileSection& kindSection = *fileSection("APPLY_KIND");
        out.applyNo = read(kindSection.name, "APPLY_NO");
        out.factureCode = read(kindSection.name, "FACTURE_CODE");
        if (out.applyNo.empty()) out.applyNo = application::emptyApplyNo(scheme);
        out.kind = number(kindSection.name, "KIND", read(kindSection.name, "KIND"));

        const PageSet pages = pagesAfterKind(state_, out.kind);
        std::vector<const FileSection*> used;
        for (const FileSection& s : fileSections())
            if (s.name != kVersionSection && &s != &kindSection && inUse(s, scheme, pages))
                used.push_back(&s);
        // The institution is read from the last section at the end; every other section is done
        // with once it is parsed.
        const std::string_view last = used.empty() ? kindSection.name : used.back()->name;
        if (!used.empty()) doc_.release(kindSection.name);
        // The lists are walked first, side by side in a large file; what can fail or warn
        // then comes section by section in file order, as reading them in turn would have it.
        std::vector<ListWalk> walks(used.size());
        std::vector<std::size_t> lists;
        std::vector<std::pair<std::size_t, std::size_t>> parts;  // (section, part)
        for (std::size_t i = 0; i < used.size(); ++i) {
            if (!used[i]->list) continue;
            lists.push_back(i);
            walks[i] = prepareList(*used[i]);
            for (std::size_t p = 0; p < walks[i].parts.size(); ++p) parts.emplace_back(i, p);
        }
        doc_.sideBySide(parts.size(), [&](std::size_t j) {
            const auto [i, p] = parts[j];
            walkPart(*used[i], walks[i], p, used[i]->name != last);
        });
        doc_.sideBySide(lists.size(),
                        [&](std::size_t j) { joinParts(*used[lists[j]], walks[lists[j]]); });
        for (std::size_t i = 0; i < used.size(); ++i) {
            const FileSection& s = *used[i];
            out.sections.push_back(s.list ? finishList(s, walks[i]) : scalars(s));
            if (s.name != last) doc_.release(s.name);
        }
        if (scheme == Scheme::QMR1121) {
            const auto item = application::selHiComboBox(read(last, kToOrgKey));
            out.institution =
                item ? std::string(application::institutions()[*item].name) : std::string();
        }
        return out;
    }

  private:
    std::string read(std::string_view section, std::string_view key) const {
        std::string v = doc_.read(section, key);
        // The profile read trims already; only a quoted value can still carry blanks.
        if (!v.empty() && (static_cast<unsigned char>(v.front()) <= 0x20 ||
                           static_cast<unsigned char>(v.back()) <= 0x20))
            v = text::trim(v);
        return v;
    }

    static int number(std::string_view section, std::string_view key, const std::string& value) {
        const auto n = toInt(value);
        if (!n) throw ReadFailure{messages::notANumber(section, key, value)};
        return *n;
    }

    ParsedSection scalars(const FileSection& s) {
        ParsedSection out{&s, {}, {}, {}};
        for (const FileKey& k : s.keys) {
            std::string value = read(s.name, k.key);
            if (k.form == ValueForm::Module) {
                out.module = number(s.name, k.key, value);
                continue;
            }
            if (const auto field = scalarField(s, k))
                out.scalars.emplace_back(*field, restore(s, k, 0, std::move(value)));
        }
        return out;
    }

    ListWalk prepareList(const FileSection& s) {
        ListWalk w;
        try {
            const application::ListInfo& info = application::listInfo(*s.list);
            w.countText = doc_.hasKey(s.name, info.countKey) ? read(s.name, info.countKey) : "0";
            const int count = number(s.name, info.countKey, w.countText);
            if (count <= 0) return w;
            // No list can hold more rows than the file has lines.
            if (static_cast<std::size_t>(count) > doc_.lineBound())
                throw ReadFailure{messages::countBeyondFile(s.name, info.countKey, w.countText)};
            w.count = static_cast<std::size_t>(count);
        } catch (ReadFailure& f) {
            w.failure = std::move(f);
            return w;
        }
        for (std::size_t k = 0; k < s.keys.size(); ++k)
            w.columns[k] = listColumn(s, s.keys[k].key) - 1;
        // What a missing cell reads as, a column at a time; a missing date is empty and needs
        // no check.
        std::vector<std::string> missing(application::listInfo(*s.list).columns.size());
        for (std::size_t k = 0; k < s.keys.size(); ++k)
            if (!isDate(s.keys[k].form)) missing[w.columns[k]] = restore(s.keys[k].form, {});
        w.missing = DetailList::Row(missing);
        w.parts.resize(doc_.parts(s.name));
        return w;
    }

    // One pass over a part instead of a lookup per cell, straight into rows. A part makes rows
    // only up to the last one it holds; the rows after the file's last come when they join.
    // The first line of a name counts, as a lookup finds it. Values without side effects are
    // restored on the way, and so are dates that can neither fail nor warn; the others wait
    // for their turn.
    void walkPart(const FileSection& s, ListWalk& w, std::size_t p, bool lastReading) {
        ListPart& part = w.parts[p];
        std::size_t expected = 0;
        OpenRow open(w.missing.size());
        doc_.walkPart(s.name, p, lastReading, [&](std::string_view name, std::string_view value) {
            const auto cell = rowCell(s, name, w.count, expected);
            if (!cell) return;
            const ValueForm form = s.keys[cell->key].form;
            const std::string_view v = trimmed(value);
            if (!part.started) {
                part.started = true;
                part.base = cell->row;
            }
            if (cell->row < part.base) {
                ListPart::Cell c{cell->row, cell->key, {}, false};
                c.slow = !restoreQuietly(form, v, c.text);
                part.before.push_back(std::move(c));
                return;
            }
            const std::size_t r = cell->row - part.base;
            if (r >= part.seen.size()) {
                part.seen.resize(r + 1);
                part.slow.resize(r + 1);
                part.rows.resize(r + 1);
            }
            const auto bit = static_cast<std::uint16_t>(1u << cell->key);
            if (part.seen[r] & bit) return;
            part.seen[r] |= bit;
            if (open.at != r) open.move(part.rows, r, w.missing);
            if (!restoreQuietly(form, v, open.cells[w.columns[cell->key]])) part.slow[r] |= bit;
        });
        open.close(part.rows);
    }

    // The row whose keys are being read, as strings, packed once the keys move on to another
    // row: a row's keys come together in a file as written.
    struct OpenRow {
        static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
        explicit OpenRow(std::size_t columns) : cells(columns) {}
        std::size_t at = kNone;
        std::vector<std::string> cells;
        DetailList::Row::Slabs slabs;

        void close(std::vector<DetailList::Row>& rows) {
            if (at != kNone) rows[at] = slabs.make(cells);
            at = kNone;
        }
        // Row r opened with the cells it holds, or those of a missing row.
        void move(std::vector<DetailList::Row>& rows, std::size_t r,
                  const DetailList::Row& missing) {
            close(rows);
            const DetailList::Row& from = rows[r].empty() ? missing : rows[r];
            for (std::size_t c = 0; c < cells.size(); ++c) cells[c].assign(from[c]);
            at = r;
        }
    };

    // The value as it goes into its cell; false (the text as it stands) for a date that may
    // fail or warn.
    static bool restoreQuietly(ValueForm form, std::string_view value, std::string& out) {
        if (isDate(form)) {
            if (quickDate(form, value, out)) return true;
            out.assign(value);
            return false;
        }
        if (form == ValueForm::Trimmed || form == ValueForm::AsIs)
            out.assign(value);
        else
            out = restore(form, value);
        return true;
    }

    // The parts in file order, an earlier line of a name winning as in one pass.
    void joinParts(const FileSection& s, ListWalk& w) {
        if (w.failure || w.count == 0) return;
        std::size_t size = 0;
        for (const ListPart& part : w.parts) {
            if (!part.rows.empty()) size = std::max(size, part.base + part.rows.size());
            for (const ListPart::Cell& c : part.before) size = std::max(size, c.row + 1);
        }
        // Rows after the last one the file holds read as rows whose keys are all missing, as
        // holes do; the file's lines bounded the count already.
        size = std::max(size, w.count);
        w.rows.resize(size);
        w.seen.resize(size);
        w.slow.resize(size);
        const auto put = [&](std::size_t r, std::size_t k, std::string_view text, bool slow) {
            const auto bit = static_cast<std::uint16_t>(1u << k);
            if (w.seen[r] & bit) return;
            w.seen[r] |= bit;
            if (w.rows[r].empty()) w.rows[r] = w.missing;
            w.rows[r].set(w.columns[k], text);
            if (slow) w.slow[r] |= bit;
        };
        for (ListPart& part : w.parts) {
            for (std::size_t i = 0; i < part.rows.size(); ++i) {
                const std::size_t r = part.base + i;
                if (part.seen[i] == 0) continue;
                if (w.seen[r] == 0) {
                    w.rows[r] = std::move(part.rows[i]);
                    w.seen[r] = part.seen[i];
                    w.slow[r] = part.slow[i];
                    continue;
                }
                for (std::size_t k = 0; k < s.keys.size(); ++k)
                    if (part.seen[i] & (1u << k))
                        put(r, k, part.rows[i][w.columns[k]], part.slow[i] & (1u << k));
            }
            for (ListPart::Cell& c : part.before) put(c.row, c.key, c.text, c.slow);
            part = {};
        }
        const bool holesBlank = DetailList::blank(w.missing);
        for (std::size_t r = 0; r < size; ++r) {
            if (w.seen[r] == 0) {
                if (!holesBlank) w.rows[r] = w.missing;
            } else if (w.slow[r] != 0) {
                w.slowRows.push_back(r);
            } else if (DetailList::blank(w.rows[r])) {
                w.rows[r] = {};  // held as the list holds it
            }
        }
    }

    // A date in seven digits that is a real day, as the full reading gives it; false for
    // anything else (it may fail or warn there).
    static bool quickDate(ValueForm form, std::string_view value, std::string& out) {
        if (value.empty()) {
            out.clear();
            return true;
        }
        if (form == ValueForm::ValidityDate && (value[0] < '0' || value[0] > '2')) return false;
        if (!sevenDigits(value) || !calendar::IsRocDate(value)) return false;
        const char slashed[] = {value[0], value[1], value[2], '/',     value[3],
                                value[4], '/',      value[5], value[6]};
        out.assign(slashed, sizeof slashed);
        return true;
    }

    // The rest of a walked list, in its turn: its failure, and the dates that wait, in row
    // order and within a row in key order, so that they fail or warn in the order the lookups
    // met them.
    ParsedSection finishList(const FileSection& s, ListWalk& w) {
        if (w.failure) throw std::move(*w.failure);
        ParsedSection out{&s, {}, {}, std::move(w.rows)};
        for (const std::size_t r : w.slowRows) {
            std::vector<std::string> cells = out.rows[r].cells();
            for (std::size_t k = 0; k < s.keys.size(); ++k)
                if (w.slow[r] & (1u << k)) {
                    std::string& cell = cells[w.columns[k]];
                    cell = restore(s, s.keys[k], r + 1, std::move(cell));
                }
            DetailList::Row row(cells);
            out.rows[r] = row.blank() ? DetailList::Row() : std::move(row);
        }
        return out;
    }

    static bool isDate(ValueForm form) {
        return form == ValueForm::Date || form == ValueForm::ValidityDate;
    }

    struct Cell {
        std::size_t row, key;  // from 0
    };

    // The cell that a row key "<stem><row>" names. Row numbers are written without leading
    // zeros, as the lookup by stem and number spells them; no stem ends in a digit, so the
    // trailing digits are the whole number. `expected` holds the stem that follows in writing
    // order, which is almost always the next one read.
    static std::optional<Cell> rowCell(const FileSection& s, std::string_view name,
                                       std::size_t rows, std::size_t& expected) {
        std::size_t digits = name.size();
        while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
        const std::string_view number = name.substr(digits);
        if (number.empty() || number.front() == '0' || number.size() > 10) return std::nullopt;
        std::size_t row = 0;
        for (char c : number) row = row * 10 + static_cast<std::size_t>(c - '0');
        if (row > rows) return std::nullopt;

        const std::string_view stem = name.substr(0, digits);
        const std::size_t keys = s.keys.size();
        for (std::size_t i = 0, k = expected; i < keys; ++i, k = k + 1 == keys ? 0 : k + 1) {
            if (detail::NoCaseEqual{}(s.keys[k].key, stem)) {
                expected = k + 1 == keys ? 0 : k + 1;
                return Cell{row - 1, k};
            }
        }
        return std::nullopt;
    }

    // As read() above, for a value of the walk.
    static std::string_view trimmed(std::string_view v) { return detail::trimBlanks(v); }

    // row: the list row from 1, or 0 for a scalar.
    std::string restore(const FileSection& s, const FileKey& k, std::size_t row,
                        std::string value) {
        switch (k.form) {
            case ValueForm::ValidityDate:
                if (!value.empty() && (value[0] < '0' || value[0] > '2'))
                    throw ReadFailure{std::string(messages::SiteValidityMalformed)};
                return date(s, k, row, value);
            case ValueForm::Date:
                return date(s, k, row, value);
            case ValueForm::Memo:
            case ValueForm::CommodityCode:
            case ValueForm::Category:
                return restore(k.form, value);
            default:
                return value;
        }
    }

    // The forms that neither fail nor warn.
    static std::string restore(ValueForm form, std::string_view value) {
        switch (form) {
            case ValueForm::Memo:
                return restoreMemo(value);
            case ValueForm::CommodityCode:
                return application::commodityCodeShown(value);
            case ValueForm::Category:
                return restoreCategory(value);
            default:
                return std::string(value);
        }
    }

    std::string date(const FileSection& s, const FileKey& k, std::size_t row,
                     const std::string& value) {
        if (value.empty()) return value;
        // A real day in seven digits comes out of the conversion with its slashes put in.
        if (std::string out; quickDate(ValueForm::Date, value, out)) return out;
        calendar::Converted c;
        try {
            c = calendar::ConvertDate(value, 0, 7);
        } catch (const std::exception&) {
            const std::string key = std::string(k.key) + (row ? std::to_string(row) : "");
            throw ReadFailure{messages::notADate(s.name, key, value)};
        }
        if (!c.message.empty()) ui().errorBox(c.message);
        return std::move(c.text);
    }

    application::FormUi& ui() const { return state_.ui(); }

    const FormState& state_;
    Source& doc_;
};

// Replays the window's reading with values that are known to be good.
void apply(FormState& state, ParsedApplication& p) {
    application::ApplyRecord& record = state.record();
    (void)state.ClearScreen();
    record.setText(Control::MaskEdit2, std::move(p.applyNo));
    record.setText(Control::MaskEdit1, std::move(p.factureCode));
    state.selectApplyKind(p.kind);
    state.radBtn();

    for (ParsedSection& s : p.sections) {
        for (auto& [field, value] : s.scalars) record.setText(field, std::move(value));
        if (s.module) state.selectModule(*s.module);
        if (!s.section->list) continue;
        DetailList& list = record.list(*s.section->list);
        list.clear();
        list.setRows(std::move(s.rows));
        if (*s.section->list == application::ListId::AdvSG1) {
            (void)state.setText(Control::HCodeBox2, {});
            (void)state.setText(Control::HCodeBox3, {});
        } else if (*s.section->list == application::ListId::AdvSG6) {
            (void)state.setText(Control::HCodeBox4, {});
            (void)state.setText(Control::Edit19, {});
            (void)state.setText(Control::Edit20, {});
        }
    }
    if (p.institution) record.setText(Control::HiComboBox1, std::move(*p.institution));
}

ReadOutcome failed(FormState& state, std::string_view reason) {
    ReadOutcome out{ReadResult::Failed, std::string(messages::ReadFailed) + std::string(reason)};
    state.showStatus(out.message);
    return out;
}

template <typename Source>
ReadOutcome readDocument(FormState& state, Source&& doc) {
    if (text::trim(doc.read(kVersionSection, kVersionKey)) != kVersion) {
        state.errorBox(messages::VersionMismatch);
        return {ReadResult::VersionMismatch, std::string(messages::VersionMismatch)};
    }
    ParsedApplication parsed;
    try {
        parsed = Parser<std::remove_reference_t<Source>>(state, doc).run();
    } catch (const ReadFailure& f) {
        return failed(state, f.reason);
    }
    apply(state, parsed);
    state.showStatus(messages::ReadDone);
    return {ReadResult::Read, std::string(messages::ReadDone)};
}

}  // namespace

ReadOutcome readApplication(FormState& state, const IniProfile& doc) {
    return readDocument(state, ProfileSource(doc));
}

ReadOutcome readApplicationText(FormState& state, std::string utf8Text) {
    const std::size_t lines = scan::lineBound(utf8Text);
    std::vector<std::string> pieces;
    pieces.push_back(std::move(utf8Text));
    return readDocument(state, TextSource(std::move(pieces), lines));
}

ReadOutcome readApplicationBytes(FormState& state, std::string big5Bytes, std::string_view name,
                                 std::string* bytes) {
    const auto refuse = [&](const ForeignTextFound& foreign) {
        ReadOutcome out = failed(state, std::string(name) + messages::notBig5Text(foreign));
        out.fault = FileFault::ForeignText;
        out.foreign = foreign;
        return out;
    };
    // UTF-8 is seen before decoding; NUL bytes on the way, which looks at every byte anyway.
    if (looksLikeUtf8(big5Bytes)) return refuse(*foreignText(big5Bytes));
    parallel::Pool pool(scan::threadsFor(big5Bytes.size()));
    // Bytes that a caller keeps stay whole.
    const bool giveBack = !bytes && scan::givesBack(big5Bytes, pool);
    std::vector<std::string> pieces;
    std::size_t lines = 0, nulLine = 0;
    try {
        pieces = scan::decodedPieces(big5Bytes, lines, pool, giveBack, nulLine);
    } catch (const IniReadError& e) {
        // What foreignText would find in the bytes, some of which may have gone: no UTF-8 (seen
        // above), and a NUL byte only where a piece met one.
        if (nulLine) return refuse({ForeignText::NulBytes, nulLine});
        ReadOutcome out = failed(state, std::string(name) + e.what());
        out.fault = FileFault::NotBig5;
        out.faultReason = e.what();
        return out;
    }
    bool gaveBack = false;
    if (bytes)
        *bytes = std::move(big5Bytes);
    else
        gaveBack = scan::dropBytes(big5Bytes, pool);
    ReadOutcome out = readDocument(state, TextSource(std::move(pieces), lines, &pool));
    if (gaveBack) giveFreeRoomBack();
    return out;
}

ReadOutcome ReadFromFile(FormState& state, const std::string& fileName, std::string* bytes) {
    if (fileName.empty()) return {ReadResult::NoName, {}, FileFault::Missing};
    std::optional<std::string> read;
    try {
        read = readWholeFile(fileName);
    } catch (const FileError& e) {
        ReadOutcome out = failed(state, "Unable to read " + fileName + ": " + e.what());
        out.fault = FileFault::Unreadable;
        out.faultReason = e.what();
        return out;
    }
    if (!read) {  // no file: no version
        ReadOutcome out = readApplication(state, IniProfile());
        out.fault = FileFault::Missing;
        return out;
    }
    return readApplicationBytes(state, std::move(*read), fileName + ": ", bytes);
}

}  // namespace zuli::files
