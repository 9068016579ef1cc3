#include "data/dataset.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

#include "data/messages.h"

namespace zuli::data {

using components::DataSetState;
namespace r = components;

// Rewrites named parameters as question marks and lists their names in order of appearance,
// repeats included, so that the values can be bound by position. "ID = :ID AND T = ':x'" becomes
// "ID = ? AND T = ':x'" with the one name ID.
ScannedSql scanParams(std::string_view s) {
    ScannedSql out;
    char quote = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        // Quoted text is copied as it stands, so a colon in it starts no parameter. A doubled
        // quote closes and at once reopens the quoting, which gives the same result.
        if (quote) {
            if (c == quote) quote = 0;
            out.sql += c;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            out.sql += c;
            continue;
        }
        // A double colon is SQL's cast operator; both characters are consumed here so that the
        // second is not read as the start of a name.
        if (c == ':' && i + 1 < s.size() && s[i + 1] == ':') {
            out.sql += "::";
            ++i;
            continue;
        }
        if (c == ':' && i + 1 < s.size()) {
            std::size_t j = i + 1;
            std::string name;
            // A quoted name may hold blanks or commas; without a closing quote it runs to the end
            // of the text.
            if (s[j] == '"' || s[j] == '\'') {
                const auto close = s.find(s[j], j + 1);
                const std::size_t end = close == std::string_view::npos ? s.size() : close;
                name = std::string(s.substr(j + 1, end - j - 1));
                j = close == std::string_view::npos ? s.size() : close + 1;
            } else {
                while (j < s.size() && !std::strchr("\n\r ),;", s[j])) ++j;
                name = std::string(s.substr(i + 1, j - i - 1));
            }
            // A colon with no name after it falls through and is copied as plain text.
            if (!name.empty()) {
                out.names.push_back(name);
                out.sql += '?';
                // The loop's increment then lands on j, so the character that ended an unquoted
                // name is still copied.
                i = j - 1;
                continue;
            }
        }
        out.sql += c;
    }
    return out;
}

namespace {

// Compares without regard to ASCII case; parameters, fields and labels are all matched through it.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// "T.ID" names the field "ID".
std::string_view lastPart(std::string_view name) {
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

}  // namespace

THrQuery::THrQuery(std::string name) : name_(std::move(name)) {}

// Unties the query in both directions, so neither its master nor its details keep a pointer to it.
// The observers are told from a copy of the list, because one may remove itself while it is being
// told.
THrQuery::~THrQuery() {
    SetMaster(nullptr);
    for (THrQuery* d : details_) d->master_ = nullptr;
    auto observers = observers_;
    for (auto* o : observers) o->DataSourceGone(this);
}

Connection& THrQuery::conn() const {
    if (!connection_) throw DbError(ErrorKind::CantOpen, "no connection");
    return *connection_;
}

// Closes first, since the prepared statements and fetched rows belong to the connection being
// left.
void THrQuery::SetRemoteServer(Connection* connection) {
    if (connection == connection_) return;
    Close();
    connection_ = connection;
}

void THrQuery::SetSQL(const std::string& sql) {
    if (sql == sql_) return;
    Close();
    sql_ = sql;
    scanned_ = scanParams(sql_);
    // One parameter per name; the values of names that survive stay.
    std::vector<std::pair<std::string, Value>> kept;
    for (const std::string& n : scanned_.names) {
        if (std::any_of(kept.begin(), kept.end(), [&](auto& p) { return sameName(p.first, n); }))
            continue;
        Value v;
        for (auto& p : params_) {
            if (sameName(p.first, n)) v = p.second;
        }
        kept.emplace_back(n, v);
    }
    params_ = std::move(kept);
}

// The name must occur in the current SQL, so SetSQL comes first. An open set keeps its rows: Open
// copies the values, and later packets use that copy.
void THrQuery::SetParam(const std::string& name, Value value) {
    for (auto& p : params_) {
        if (sameName(p.first, name)) {
            p.second = std::move(value);
            return;
        }
    }
    throw std::invalid_argument("no parameter " + name);
}

// Gives one value per question mark, not per parameter: for ":A, :B, :A" it returns A, B, A
// although params_ holds two entries.
std::vector<Value> THrQuery::boundParams() const {
    std::vector<Value> out;
    for (const std::string& n : scanned_.names) {
        for (const auto& p : params_) {
            if (sameName(p.first, n)) {
                out.push_back(p.second);
                break;
            }
        }
    }
    return out;
}

void THrQuery::AddCalculatedField(std::string name, FieldType type) {
    Close();
    calculated_.push_back(FieldDef{std::move(name), {}, {}, type, FieldKind::Calculated});
}

void THrQuery::SetDisplayLabel(std::string_view field, std::string label) {
    auto it = std::find_if(displayLabels_.begin(), displayLabels_.end(),
                           [&](const auto& p) { return sameName(p.first, field); });
    if (it == displayLabels_.end())
        it = displayLabels_.insert(displayLabels_.end(), {std::string(field), {}});
    it->second = std::move(label);
    for (FieldDef& f : fields_) labelField(f);
    for (FieldDef& f : calculated_) labelField(f);
}

void THrQuery::labelField(FieldDef& field) const {
    for (const auto& [name, label] : displayLabels_)
        if (sameName(name, field.name)) field.displayLabel = label;
}

// Clears the row's calculated values, then lets OnCalcFields fill them. While the handler runs,
// calcRow_ makes FieldValue and SetFieldValue work on this row instead of the current record.
void THrQuery::calculate(std::vector<Value>& row) {
    if (calculated_.empty()) return;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].kind == FieldKind::Calculated) row[i] = Value{};
    }
    if (!OnCalcFields) return;
    calcRow_ = &row;
    // The destructor resets calcRow_ even when the handler throws; otherwise later reads would go
    // on using this row.
    struct Done {
        std::vector<Value>*& slot;
        ~Done() { slot = nullptr; }
    } done{calcRow_};
    OnCalcFields(*this);
}

void THrQuery::SetKeyFields(std::vector<std::string> keys) {
    Close();
    keyFields_ = std::move(keys);
}

// Does not reread an open set: the statements take the filter in at the next Open. DeleteAll,
// however, uses the new filter at once.
void THrQuery::SetFilter(Condition conditions, std::vector<std::string> lines) {
    filter_ = std::move(conditions);
    lines_ = std::move(lines);
}

std::string THrQuery::UpdateTable() const {
    if (!updateTable_.empty()) return updateTable_;
    for (const FieldDef& f : fields_) {
        if (!f.originTable.empty()) return f.originTable;
    }
    return {};
}

void THrQuery::SetMaster(THrQuery* master) {
    if (master == master_) return;
    // Walks up from the proposed master; meeting this query on the way would close a circle. The
    // check precedes every change, so a refused master leaves the old tie intact.
    for (THrQuery* m = master; m; m = m->master_) {
        if (m == this) throw std::invalid_argument("a query cannot be its own master");
    }
    if (master_) std::erase(master_->details_, this);
    master_ = master;
    if (master_ && std::find(master_->details_.begin(), master_->details_.end(), this) ==
                       master_->details_.end()) {
        master_->details_.push_back(this);
    }
}

// --- open, close, packets

void THrQuery::Open() {
    if (active_) return;
    if (BeforeOpen) BeforeOpen(*this);
    Connection& c = conn();
    const SqlParts parts =
        splitSql(scanned_.sql,
                 c.backend() == Backend::PostgreSQL ? SqlDialect::PostgreSQL : SqlDialect::SQLite);
    const Statement base = narrow(parts, filter_, lines_);
    // The SQL's own values around the conditions': those of its tail come after them.
    const std::vector<Value> own = boundParams();
    keyAt_ =
        own.size() - std::min<std::size_t>(own.size(), static_cast<std::size_t>(parts.tailMarks));
    baseValues_.assign(own.begin(), own.begin() + static_cast<long>(keyAt_));
    baseValues_.insert(baseValues_.end(), base.values.begin(), base.values.end());
    baseValues_.insert(baseValues_.end(), own.begin() + static_cast<long>(keyAt_), own.end());
    wrapped_ = parts.wrapped;
    keyset_ = packetRecords_ > 0 && !keyFields_.empty() && parts.tail.empty();
    paged_ = packetRecords_ > 0 && !parts.limited;
    std::string first = base.sql, next;
    lastSql_.clear();
    priorSql_.clear();
    if (keyset_) {
        std::string keys, descending, marks;
        for (std::size_t i = 0; i < keyFields_.size(); ++i) {
            // A sub-select's columns go by their own names.
            const std::string k =
                parts.wrapped ? std::string(lastPart(keyFields_[i])) : keyFields_[i];
            keys += (i ? "," : "") + k;
            descending += (i ? "," : "") + k + " DESC";
            marks += i ? ",?" : "?";
        }
        auto keyed = [&](const char* op) {
            SqlParts p = parts;
            const std::string cmp = keyFields_.size() == 1
                                        ? keys + op + "?"
                                        : "(" + keys + ")" + op + "(" + marks + ")";
            p.where = parts.where.empty() ? cmp : "(" + parts.where + ") AND " + cmp;
            return narrow(p, filter_, lines_).sql;
        };
        first += " ORDER BY " + keys + " LIMIT ?";
        next = keyed(" > ") + " ORDER BY " + keys + " LIMIT ?";
        lastSql_ = keyed(" > ") + " ORDER BY " + descending + " LIMIT ?";
        priorSql_ = keyed(" < ") + " ORDER BY " + descending + " LIMIT ?";
    } else if (paged_) {
        first += " LIMIT ? OFFSET ?";
    }
    firstPacket_ = c.prepare(first);
    nextPacket_ = next.empty() ? nullptr : c.prepare(next);
    lastPacket_.reset();
    priorPacket_.reset();
    rows_.clear();
    deleted_.clear();
    setDeletes_.clear();
    fields_.clear();
    fetched_ = 0;
    more_ = paged_;
    before_ = false;
    commitUnknown_ = false;
    runPacket(true);
    active_ = true;
    cur_ = rows_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = rows_.empty();
    setState(DataSetState::Browse);
    for (auto* o : std::vector(observers_)) o->ActiveChanged();
    if (AfterOpen) AfterOpen(*this);
}

std::vector<Value> THrQuery::keyedParams(const std::vector<Value>& key, std::int64_t limit) const {
    std::vector<Value> params = baseValues_;
    params.insert(params.begin() + static_cast<long>(keyAt_), key.begin(), key.end());
    params.emplace_back(limit);
    return params;
}

THrQuery::Read THrQuery::readRows(PreparedStatement& st, const std::vector<Value>& params,
                                  bool describe, std::vector<Row>& into) {
    auto rows = st.query(params);
    if (describe) {
        fields_.clear();
        for (const ColumnInfo& col : rows->columns()) {
            // A compound's columns are its own: conditions name them so, and no table takes
            // its rows.
            if (wrapped_)
                fields_.push_back(FieldDef{col.name, {}, {}, col.type, FieldKind::Data});
            else
                fields_.push_back(
                    FieldDef{col.name, col.originName, col.originTable, col.type, FieldKind::Data});
        }
        fields_.insert(fields_.end(), calculated_.begin(), calculated_.end());
        for (FieldDef& f : fields_) labelField(f);
        keyIndex_.clear();
        for (const std::string& k : keyFields_) {
            const int i = FieldIndex(lastPart(k));
            if (i < 0)
                throw DbError(ErrorKind::Other, "key field " + k + " is not among the fields");
            keyIndex_.push_back(i);
        }
    }
    Read read;
    std::vector<Value> row;
    auto keyOf = [&](std::vector<Value>& key) {
        key.clear();
        for (int i : keyIndex_) key.push_back(row[static_cast<std::size_t>(i)]);
    };
    while (rows->next(row)) {
        if (keyset_) keyOf(read.count == 0 ? read.firstKey : read.lastKey);
        ++read.count;
        std::vector<Value> values = std::move(row);  // the stream fills a new one
        values.resize(fields_.size());
        calculate(values);
        if (OnFilterRecord && !OnFilterRecord(*this, values)) continue;
        std::vector<Value> original = values;
        into.emplace_back(std::move(values), std::move(original), RowStatus::Unchanged);
    }
    if (read.count == 1) read.lastKey = read.firstKey;
    return read;
}

void THrQuery::runPacket(bool first) {
    const std::int64_t n = packetRecords_;
    Read read;
    if (!first && keyset_) {
        read = readRows(*nextPacket_, keyedParams(lastKey_, n), false, rows_);
    } else {
        std::vector<Value> params = baseValues_;
        if (keyset_ || paged_) params.emplace_back(n);
        if (!keyset_ && paged_) params.emplace_back(fetched_);
        read = readRows(*firstPacket_, params, fields_.empty(), rows_);
        if (first && read.count > 0) firstKey_ = read.firstKey;
    }
    fetched_ += read.count;
    if (!paged_ || read.count < n) more_ = false;
    if (read.count > 0 && keyset_) lastKey_ = read.lastKey;
}

void THrQuery::FetchMore() {
    if (!CanFetchMore()) return;
    // Keyset packets join the key of the parameters after the SQL's own ones.
    runPacket(false);
    // The cursor may have stood at the end of the loaded rows; with new rows behind it, it is no
    // longer at the end.
    if (eof_ && cur_ + 1 < RecordCount()) eof_ = false;
    notifyData();
}

void THrQuery::Close() {
    if (!active_) return;
    if (BeforeClose) BeforeClose(*this);
    active_ = false;
    firstPacket_.reset();
    nextPacket_.reset();
    lastPacket_.reset();
    priorPacket_.reset();
    rows_.clear();
    deleted_.clear();
    setDeletes_.clear();
    buffer_.clear();
    cur_ = -1;
    bof_ = eof_ = true;
    more_ = before_ = false;
    modified_ = false;
    setState(DataSetState::Inactive);
    for (auto* o : std::vector(observers_)) o->ActiveChanged();
    if (AfterClose) AfterClose(*this);
}

// --- fields

int THrQuery::FieldIndex(std::string_view name) const {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (sameName(fields_[i].name, name)) return static_cast<int>(i);
    }
    return -1;
}

const Value& THrQuery::FieldValue(int field) const {
    static const Value kNull;
    if (field < 0 || field >= static_cast<int>(fields_.size()))
        throw std::out_of_range("no such field");
    if (calcRow_) return (*calcRow_)[static_cast<std::size_t>(field)];
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return buffer_[static_cast<std::size_t>(field)];
    if (cur_ < 0) return kNull;
    return rows_[static_cast<std::size_t>(cur_)].values[static_cast<std::size_t>(field)];
}

const Value& THrQuery::RowValue(int row, int field) const {
    // The current row goes through FieldValue, so a grid shows the unposted edit in it rather than
    // the stored values.
    if (row == cur_) return FieldValue(field);
    if (row < 0 || row >= RecordCount() || field < 0 || field >= static_cast<int>(fields_.size())) {
        throw std::out_of_range("no such row or field");
    }
    return rows_[static_cast<std::size_t>(row)].values[static_cast<std::size_t>(field)];
}

void THrQuery::MoveToRow(int row) {
    if (row < 0 || row >= RecordCount() || row == cur_) return;
    requireBrowse("move in");
    moveTo(row);
    bof_ = row == 0;
    eof_ = false;
}

const Value& THrQuery::FieldValue(std::string_view name) const {
    const int i = FieldIndex(name);
    if (i < 0) throw std::out_of_range("no field " + std::string(name));
    return FieldValue(i);
}

void THrQuery::SetFieldValue(int field, Value value) {
    if (field < 0 || field >= static_cast<int>(fields_.size()))
        throw std::out_of_range("no such field");
    const bool calculated = fields_[static_cast<std::size_t>(field)].kind == FieldKind::Calculated;
    if (calcRow_ || calculated) {
        // A calculated value belongs to its row's computation, and that computation to it only.
        if (!calcRow_ || !calculated)
            throw std::logic_error("only OnCalcFields sets a calculated field, and only those");
        (*calcRow_)[static_cast<std::size_t>(field)] = std::move(value);
        return;
    }
    if (state_ == DataSetState::Browse) Edit();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) {
        throw std::logic_error("the data set is not being edited");
    }
    buffer_[static_cast<std::size_t>(field)] = std::move(value);
    modified_ = true;
    calculate(buffer_);
    notifyData();
}

void THrQuery::SetFieldValue(std::string_view name, Value value) {
    const int i = FieldIndex(name);
    if (i < 0) throw std::out_of_range("no field " + std::string(name));
    SetFieldValue(i, std::move(value));
}

// Converts by the field's type before anything is touched; text that does not convert throws and
// starts no edit.
void THrQuery::SetFieldText(int field, std::string_view text) {
    const auto v = fromText(fields_.at(static_cast<std::size_t>(field)).type, text);
    if (!v)
        throw std::invalid_argument("'" + std::string(text) + "' is not a value of " +
                                    fields_[static_cast<std::size_t>(field)].name);
    SetFieldValue(field, *v);
}

std::vector<Value> THrQuery::RecordValues() const {
    std::vector<Value> out;
    for (int i = 0; i < static_cast<int>(fields_.size()); ++i) out.push_back(FieldValue(i));
    return out;
}

// Copies by position and skips calculated fields, which follow from the others. Surplus values are
// ignored, and fields beyond the end of the list keep theirs.
void THrQuery::SetRecordValues(const std::vector<Value>& values) {
    for (std::size_t i = 0; i < values.size() && i < fields_.size(); ++i) {
        if (fields_[i].kind == FieldKind::Data) SetFieldValue(static_cast<int>(i), values[i]);
    }
}

// --- cursor

void THrQuery::requireBrowse(const char* what) const {
    if (!active_) throw std::logic_error(std::string("cannot ") + what + " a closed data set");
}

void THrQuery::moveTo(int row) {
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) Post();
    if (BeforeScroll) BeforeScroll(*this);
    cur_ = row;
    notifyData();
    if (AfterScroll) AfterScroll(*this);
}

// As moveTo, with `load` run after BeforeScroll (while the record left is still held) and the
// first or last row held as the new one.
void THrQuery::moveAfterLoad(const std::function<void()>& load, bool toLast) {
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) Post();
    if (BeforeScroll) BeforeScroll(*this);
    load();
    cur_ = rows_.empty() ? -1 : toLast ? RecordCount() - 1 : 0;
    notifyData();
    if (AfterScroll) AfterScroll(*this);
}

void THrQuery::First() {
    requireBrowse("move in");
    moveAfterLoad(
        [this] {
            // Nothing unsaved: the first packet again; else every row before, with the changes.
            if (!before_) return;
            if (ChangeCount() == 0)
                reloadFirst();
            else
                fetchPrior(true);
        },
        false);
    bof_ = true;
    eof_ = rows_.empty();
}

void THrQuery::Prior() {
    requireBrowse("move in");
    if (cur_ <= 0 && before_) {
        if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) Post();
        fetchPrior(false);
    }
    if (cur_ <= 0) {
        bof_ = true;
        return;
    }
    moveTo(cur_ - 1);
    bof_ = false;
    eof_ = false;
}

void THrQuery::Next() {
    requireBrowse("move in");
    // Stepping past the loaded rows fetches the next packet; eof_ is set only if there is still no
    // row after the cursor.
    if (cur_ + 1 >= RecordCount() && CanFetchMore()) runPacket(false);
    if (cur_ + 1 >= RecordCount()) {
        eof_ = true;
        return;
    }
    moveTo(cur_ + 1);
    bof_ = false;
    eof_ = false;
}

void THrQuery::Last() {
    requireBrowse("move in");
    moveAfterLoad(
        [this] {
            if (!more_) return;
            if (keyset_ && ChangeCount() == 0)
                fetchLastPacket();
            else
                fetchRest();
        },
        true);
    eof_ = true;
    bof_ = rows_.empty();
}

void THrQuery::setState(DataSetState s) {
    if (s == state_) return;
    state_ = s;
    if (OnStateChange) OnStateChange(*this);
    for (auto* o : std::vector(observers_)) o->EditingStateChanged();
}

void THrQuery::notifyData() {
    if (OnDataChange) OnDataChange(*this);
    for (auto* o : std::vector(observers_)) o->DataSetChanged();
}

void THrQuery::AddObserver(components::INavDataObserver* o) {
    if (o && std::find(observers_.begin(), observers_.end(), o) == observers_.end())
        observers_.push_back(o);
}

void THrQuery::RemoveObserver(components::INavDataObserver* o) { std::erase(observers_, o); }

// --- rights and changes

void THrQuery::checkRights(DataSetState moment) const {
    if (!rights_) return;
    const std::uint8_t b = *rights_;
    const bool add = b & r::kRightAdd, modify = b & r::kRightModify, del = b & r::kRightDelete,
               query = b & r::kRightQuery;
    switch (moment) {
        case DataSetState::Inactive:  // delete
            if (!del) throw EUserRole(texts::kNoDeleteRight);
            break;
        case DataSetState::Edit:
            if (!modify) throw EUserRole(texts::kNoModifyRight);
            break;
        case DataSetState::Insert:
            if (!add && !query) throw EUserRole(texts::kNoAddRight);
            break;
        default:  // post
            if (state_ == DataSetState::Insert && !add) throw EUserRole(texts::kNoAddRight);
            if (state_ == DataSetState::Edit && !modify) throw EUserRole(texts::kNoModifyRight);
            if (!add && !modify) throw EUserRole(texts::kNoModifyRight);
            if (queryState_ && query) throw EUserRole(texts::kNoModifyRight);
            break;
    }
}

void THrQuery::Insert() {
    requireBrowse("insert into");
    if (state_ != DataSetState::Browse) Post();
    checkRights(DataSetState::Insert);
    if (BeforeInsert) BeforeInsert(*this);
    buffer_.assign(fields_.size(), Value{});
    insertAt_ = cur_ < 0 ? 0 : cur_;
    insertId_ = ++lastRowId_;
    insertMaster_ = master_ && master_->Active() ? master_->currentRowId() : 0;
    modified_ = false;
    setState(DataSetState::Insert);
    calculate(buffer_);
    if (OnNewRecord) OnNewRecord(*this);
    notifyData();
    if (AfterInsert) AfterInsert(*this);
}

void THrQuery::Edit() {
    try {
        doEdit();
    } catch (const std::exception& e) {
        if (OnEditError) OnEditError(*this, e);
        throw;
    }
}

void THrQuery::doEdit() {
    requireBrowse("edit");
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
    if (cur_ < 0) {
        Insert();
        return;
    }
    checkRights(DataSetState::Edit);
    if (BeforeEdit) BeforeEdit(*this);
    buffer_ = rows_[static_cast<std::size_t>(cur_)].values;
    modified_ = false;
    setState(DataSetState::Edit);
    if (AfterEdit) AfterEdit(*this);
}

void THrQuery::Post() {
    try {
        doPost();
    } catch (const std::exception& e) {
        if (OnPostError) OnPostError(*this, e);
        throw;
    }
}

void THrQuery::doPost() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    if (OnUpdateData) OnUpdateData(*this);
    checkRights(DataSetState::Browse);
    for (Value& v : buffer_) {
        if (auto* s = std::get_if<std::string>(&v); s && s->empty()) v = Value{};
    }
    if (BeforePost) BeforePost(*this);
    if (state_ == DataSetState::Insert) {
        Row row{buffer_, std::vector<Value>(buffer_.size()), RowStatus::Inserted};
        row.id = insertId_;
        row.masterRow = insertMaster_;
        // Not after the last row: those that follow move down.
        if (static_cast<std::size_t>(insertAt_) < rows_.size()) ++renumbered_;
        rows_.insert(rows_.begin() + insertAt_, std::move(row));
        cur_ = insertAt_;
    } else {
        Row& row = rows_[static_cast<std::size_t>(cur_)];
        bool changed = false;
        for (std::size_t i = 0; i < buffer_.size(); ++i)
            changed |=
                fields_[i].kind == FieldKind::Data && (!sameValue(buffer_[i], row.values[i]) ||
                                                       buffer_[i].index() != row.values[i].index());
        if (changed) {
            row.values = buffer_;
            if (row.status == RowStatus::Unchanged) row.status = RowStatus::Modified;
        }
    }
    buffer_.clear();
    modified_ = false;
    bof_ = false;
    eof_ = false;
    setState(DataSetState::Browse);
    notifyData();
    if (AfterPost) AfterPost(*this);
}

void THrQuery::Cancel() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    if (BeforeCancel) BeforeCancel(*this);
    buffer_.clear();
    modified_ = false;
    setState(DataSetState::Browse);
    notifyData();
    if (AfterCancel) AfterCancel(*this);
}

void THrQuery::Delete() {
    try {
        doDelete();
    } catch (const std::exception& e) {
        if (OnDeleteError) OnDeleteError(*this, e);
        throw;
    }
}

void THrQuery::doDelete() {
    requireBrowse("delete from");
    if (state_ == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (state_ == DataSetState::Edit) Cancel();
    if (cur_ < 0) return;
    checkRights(DataSetState::Inactive);
    if (BeforeDelete) BeforeDelete(*this);
    Row& row = rows_[static_cast<std::size_t>(cur_)];
    if (row.status != RowStatus::Inserted) {
        // Its place among the rows read (inserted ones are dropped before it comes back).
        const auto at = std::count_if(rows_.begin(), rows_.begin() + cur_,
                                      [](const Row& r) { return r.status != RowStatus::Inserted; });
        deleted_.push_back(Deleted{row.original, static_cast<int>(at)});
    }
    rows_.erase(rows_.begin() + cur_);
    if (cur_ >= RecordCount()) cur_ = RecordCount() - 1;
    eof_ = rows_.empty();
    notifyData();
    if (AfterDelete) AfterDelete(*this);
}

void THrQuery::DeleteAll() {
    requireBrowse("delete from");
    Cancel();
    if (rows_.empty() && !more_ && !before_ && filter_.empty()) return;
    checkRights(DataSetState::Inactive);
    if (master_ && !filter_.empty()) {
        // The link condition selects every detail row of the master, fetched or not.
        setDeletes_.push_back(SetDelete{filter_});
        rows_.clear();
        more_ = before_ = false;
        cur_ = -1;
        eof_ = bof_ = true;
        notifyData();
        return;
    }
    if (before_) fetchPrior(true);
    if (more_) fetchRest();
    deleteEveryRow();
}

}  // namespace zuli::data
