// The change log of THrQuery: applying it in dependency order, merging it after a commit,
// dropping it, and checking it after a COMMIT whose answer was lost.

#include <algorithm>

#include "data/dataset.h"
#include "data/messages.h"

namespace zuli::data {

using components::DataSetState;

std::string texts::applyFailed(const std::string& coreName) {
    return "資料異動失敗!!! (" + coreName + ")";
}

ReconcileInfo reconcile(UpdateKind kind, const DbError& e) {
    if (e.kind() == ErrorKind::Conflict) return {kind, 1, texts::kChangedByOther, e};
    if (e.kind() == ErrorKind::DuplicateKey && kind == UpdateKind::Insert) {
        return {kind, 9729, texts::kDuplicateOnInsert, e};
    }
    if (e.kind() == ErrorKind::DuplicateKey && kind == UpdateKind::Modify) {
        return {kind, 9996, texts::kDuplicateOnUpdate, e};
    }
    // The database refused a right the role lacks: the same words as the client's own check.
    if (e.kind() == ErrorKind::Permission) {
        return {kind, 0,
                kind == UpdateKind::Insert   ? texts::kNoAddRight
                : kind == UpdateKind::Modify ? texts::kNoModifyRight
                                             : texts::kNoDeleteRight,
                e};
    }
    if (e.kind() == ErrorKind::ReadOnly) return {kind, 0, texts::kReadOnlyData, e};
    return {kind, 0, "錯誤訊息：" + e.message() + "\r錯誤代號：" + e.code(), e};
}

namespace {

std::string quoteIdent(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// A table name as the database resolves it: a quoted name as written, an unquoted one in any
// case. The connections report origins quoted or not; the developer writes them either way.
std::string resolvedName(const std::string& name) {
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        std::string out;
        for (std::size_t i = 1; i + 1 < name.size(); ++i) {
            out += name[i];
            if (name[i] == '"' && name[i + 1] == '"') ++i;
        }
        return out;
    }
    std::string out = name;
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// "main"."t" or main.t: the table's own name as the database resolves it.
std::string ownName(const std::string& name) {
    std::size_t start = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '"') quoted = !quoted;
        if (name[i] == '.' && !quoted) start = i + 1;
    }
    return resolvedName(name.substr(start));
}

bool hasTriggers(Connection& c, const std::string& table) {
    const std::string sql =
        "SELECT 1 FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = ? "
        "COLLATE NOCASE UNION ALL SELECT 1 FROM sqlite_temp_schema WHERE "
        "type = 'trigger' AND tbl_name = ? COLLATE NOCASE";
    const std::string name = ownName(table);
    std::vector<Value> row;
    return c.query(sql, {name, name})->next(row);
}

// A value read back as the field holds it: SQLite declares no type for what RETURNING gives.
Value fitted(Value v, FieldType type) {
    if (const auto* n = std::get_if<std::int64_t>(&v); n && type == FieldType::Boolean)
        return *n != 0;
    return v;
}

}  // namespace

// --- change log

int THrQuery::ChangeCount() const {
    int n = static_cast<int>(deleted_.size() + setDeletes_.size());
    for (const Row& row : rows_) n += row.status != RowStatus::Unchanged;
    return n;
}

bool THrQuery::UpdatesPending() const {
    return ChangeCount() > 0 || state_ == DataSetState::Edit || state_ == DataSetState::Insert;
}

std::vector<std::size_t> THrQuery::updatableFields() const {
    const std::string table = resolvedName(UpdateTable());
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const FieldDef& f = fields_[i];
        if (f.kind != FieldKind::Data || f.originName.empty() || f.type == FieldType::Blob)
            continue;
        if (!f.originTable.empty() && resolvedName(f.originTable) != table) continue;
        out.push_back(i);
    }
    return out;
}

std::string THrQuery::column(std::size_t field) const {
    return quoteIdent(fields_[field].originName);
}

// The row as it was read: every column of the table compared, so a row changed meanwhile by
// another user matches nothing.
Condition THrQuery::originalWhere(const std::vector<Value>& original) const {
    Condition c;
    for (std::size_t i : updatableFields()) {
        if (!c.text.empty()) c.text += " AND ";
        if (isNull(original[i])) {
            c.text += column(i) + " IS NULL";
        } else {
            c.text += column(i) + " = ?";
            c.values.push_back(original[i]);
        }
    }
    if (c.text.empty())
        throw DbError(ErrorKind::Other, "the data set has no column of " + UpdateTable());
    return c;
}

namespace {

// A statement of the log: a refused one is reported and counted.
template <class Run>
bool applyOne(Run&& run, UpdateKind kind, const std::string& sql, const std::vector<Value>& values,
              bool mustMatch, const ReconcileHandler& onError) {
    try {
        const std::int64_t n = run(sql, values);
        if (mustMatch && n == 0) {
            throw DbError(ErrorKind::Conflict, "the row was changed or deleted by another user",
                          "1");
        }
        return true;
    } catch (const DbError& e) {
        if (onError) onError(reconcile(kind, e));
        if (e.kind() == ErrorKind::ConnectionLost) throw;
        return false;
    }
}

}  // namespace

PreparedStatement& THrQuery::prepared(const std::string& sql) {
    auto& st = applyStatements_[sql];
    if (!st) st = conn().prepare(sql);
    return *st;
}

std::int64_t THrQuery::run(const std::string& sql, const std::vector<Value>& values) {
    return prepared(sql).execute(values);
}

int THrQuery::applyWrites(int, const ReconcileHandler& onError) {
    const std::string table = UpdateTable();
    const auto cols = updatableFields();
    const bool writes = std::any_of(rows_.begin(), rows_.end(), [](const Row& r) {
        return r.status == RowStatus::Inserted || r.status == RowStatus::Modified;
    });
    if (!writes) return 0;
    // A record with no column of the table would go in as a row of defaults: its values lost.
    if (cols.empty())
        throw DbError(ErrorKind::Other, "the data set has no column of " + UpdateTable());
    // What the database made of the row (a key it generated, DEFAULTs, what triggers set) is
    // read back. PostgreSQL returns it with the statement. SQLite's RETURNING costs several
    // times the insert and shows the row before its AFTER triggers (the only ones it has) ran,
    // so there the row is read again by its rowid, when the database may have added to it: an
    // insert that left a column out, and any write to a table with triggers. A table without
    // rowid takes what RETURNING gives.
    std::string names;
    for (std::size_t i : cols) names += (names.empty() ? "" : ", ") + column(i);
    const std::string returning = " RETURNING " + names;
    std::string insertTail = returning, updateTail = returning;
    PreparedStatement *afterInsert = nullptr, *byRowid = nullptr;
    bool triggers = true;
    if (conn().backend() == Backend::SQLite) {
        triggers = hasTriggers(conn(), table);
        const std::string select = "SELECT " + names + " FROM " + table + " WHERE rowid = ";
        try {
            afterInsert = &prepared(select + "last_insert_rowid()");
            insertTail.clear();
        } catch (const DbError&) {
        }
        updateTail.clear();
        if (triggers) {
            updateTail = afterInsert ? " RETURNING rowid" : returning;
            if (afterInsert) byRowid = &prepared(select + "?");
        }
    }
    // Runs a write and keeps what came back for the merge after the commit.
    auto write = [&](PreparedStatement& st, Row& row, bool returns, PreparedStatement* reread) {
        return [&, returns, reread](const std::string&, const std::vector<Value>& v) {
            std::vector<Value> made, next;
            std::int64_t n = 0;
            if (returns) {
                auto rows = st.query(v);
                while (rows->next(next))
                    if (n++ == 0) made = next;
            } else {
                n = st.execute(v);
            }
            if (n == 0) return n;
            if (reread) {
                const std::vector<Value> key =
                    reread == byRowid ? std::vector<Value>{made.at(0)} : std::vector<Value>{};
                reread->query(key)->next(made);
            }
            if (made.size() < cols.size()) return n;
            for (std::size_t k = 0; k < cols.size(); ++k) {
                Value v = fitted(std::move(made[k]), fields_[cols[k]].type);
                const Value& had = row.values[cols[k]];
                if (sameValue(v, had) && v.index() == had.index()) continue;
                if (row.saved.empty()) row.saved = row.values;
                row.saved[cols[k]] = std::move(v);
            }
            return n;
        };
    };
    std::map<std::string, std::pair<std::string, PreparedStatement*>> insertSql;
    std::string nullMask;
    std::vector<Value> values;
    for (Row& row : rows_) {
        row.saved = row.linked;  // a master's new key is what the database holds once saved
        if (row.status == RowStatus::Inserted) {
            const std::vector<Value>& given = row.linked.empty() ? row.values : row.linked;
            // Null columns are left to their defaults: one statement per pattern of nulls.
            values.clear();
            std::string& mask = nullMask;
            mask.assign(cols.size(), '0');
            for (std::size_t k = 0; k < cols.size(); ++k) {
                if (isNull(given[cols[k]])) continue;
                mask[k] = '1';
                values.push_back(given[cols[k]]);
            }
            auto& [sql, st] = insertSql[mask];
            if (!st) {
                std::string given, marks;
                for (std::size_t k = 0; k < cols.size(); ++k) {
                    if (mask[k] == '0') continue;
                    given += (given.empty() ? "" : ",") + column(cols[k]);
                    marks += marks.empty() ? "?" : ",?";
                }
                sql = given.empty()
                          ? "INSERT INTO " + table + " DEFAULT VALUES"
                          : "INSERT INTO " + table + " (" + given + ") VALUES (" + marks + ")";
                st = &prepared(sql + insertTail);
            }
            const bool complete = mask.find('0') == std::string::npos;
            PreparedStatement* reread = complete && !triggers ? nullptr : afterInsert;
            if (!applyOne(write(*st, row, !insertTail.empty(), reread), UpdateKind::Insert, sql,
                          values, false, onError))
                return 1;
        } else if (row.status == RowStatus::Modified) {
            std::string set;
            values.clear();
            for (std::size_t i : cols) {
                if (sameValue(row.values[i], row.original[i]) &&
                    row.values[i].index() == row.original[i].index())
                    continue;
                set += (set.empty() ? "" : ", ") + column(i) + " = ?";
                values.push_back(row.values[i]);
            }
            if (set.empty()) continue;
            const Condition where = originalWhere(row.original);
            values.insert(values.end(), where.values.begin(), where.values.end());
            const std::string sql = "UPDATE " + table + " SET " + set + " WHERE " + where.text;
            if (!applyOne(write(prepared(sql + updateTail), row, !updateTail.empty(), byRowid),
                          UpdateKind::Modify, sql, values, true, onError)) {
                return 1;
            }
        }
    }
    return 0;
}

int THrQuery::applyDeletes(int, const ReconcileHandler& onError) {
    if (deleted_.empty() && setDeletes_.empty()) return 0;
    const std::string table = UpdateTable();
    auto c = [this](const std::string& sql, const std::vector<Value>& v) { return run(sql, v); };
    for (const SetDelete& d : setDeletes_) {
        if (!applyOne(c, UpdateKind::Delete, "DELETE FROM " + table + " WHERE " + d.where.text,
                      d.where.values, false, onError)) {
            return 1;
        }
    }
    for (const Deleted& d : deleted_) {
        const Condition where = originalWhere(d.original);
        if (!applyOne(c, UpdateKind::Delete, "DELETE FROM " + table + " WHERE " + where.text,
                      where.values, true, onError)) {
            return 1;
        }
    }
    return 0;
}

// Deletes from the details up, then inserts and updates from the master down: foreign keys
// hold at every statement, and a key deleted and entered again is free when it is inserted.
int THrQuery::applyDeletesTree(int maxErrors, const ReconcileHandler& onError) {
    for (THrQuery* d : details_) {
        if (const int failed = d->applyDeletesTree(maxErrors, onError)) return failed;
    }
    if (commitUnknown_) dropAppliedAfterUnknownCommit();
    return applyDeletes(maxErrors, onError);
}

int THrQuery::applyWritesTree(int maxErrors, const ReconcileHandler& onError) {
    if (const int failed = applyWrites(maxErrors, onError)) return failed;
    for (THrQuery* d : details_) {
        d->takeMasterValues(*this);
        if (const int failed = d->applyWritesTree(maxErrors, onError)) return failed;
    }
    return 0;
}

std::uint64_t THrQuery::currentRowId() const {
    if (state_ == DataSetState::Insert) return insertId_;
    return cur_ >= 0 ? rows_[static_cast<std::size_t>(cur_)].id : 0;
}

// A detail row inserted for a master row that the database has just given other values (its
// generated key): the link fields that still hold the master's old values take the new ones.
// Only for this apply; the rows change when the log is merged after the commit.
void THrQuery::takeMasterValues(const THrQuery& master) {
    std::map<std::uint64_t, const Row*> made;
    for (const Row& m : master.rows_) {
        if (m.id != 0 && !m.saved.empty()) made[m.id] = &m;
    }
    std::vector<std::pair<int, int>> link;  // master field, link field
    for (const auto& [mf, lf] : masterLink_) {
        const int mi = master.FieldIndex(mf), li = FieldIndex(lf);
        if (mi >= 0 && li >= 0) link.emplace_back(mi, li);
    }
    for (Row& row : rows_) {
        row.linked.clear();
        const auto it = made.find(row.masterRow);
        if (row.status != RowStatus::Inserted || it == made.end()) continue;
        const Row& m = *it->second;
        for (const auto& [mi, li] : link) {
            const auto i = static_cast<std::size_t>(mi), l = static_cast<std::size_t>(li);
            const bool same = sameValue(row.values[l], m.values[i]) &&
                              row.values[l].index() == m.values[i].index();
            if (!same || sameValue(m.saved[i], m.values[i])) continue;
            if (row.linked.empty()) row.linked = row.values;
            row.linked[l] = m.saved[i];
        }
    }
}

void THrQuery::clearApplyStatements() {
    applyStatements_.clear();
    for (THrQuery* d : details_) d->clearApplyStatements();
}

int THrQuery::ApplyAll(int maxErrors, const ReconcileHandler& onError) {
    // The events in the order of nested applies: each query's Before, its details', then the
    // Afters from the details up. The first refusal ends the apply (the server aborts the rest
    // of the transaction anyway).
    std::vector<THrQuery*> tree{this};
    for (std::size_t i = 0; i < tree.size(); ++i) {
        tree.insert(tree.end(), tree[i]->details_.begin(), tree[i]->details_.end());
    }
    for (THrQuery* q : tree) {
        if (q->OnApplyAllBefore) q->OnApplyAllBefore(*q);
    }
    int failed = 0;
    try {
        failed = applyDeletesTree(maxErrors, onError);
        if (!failed) failed = applyWritesTree(maxErrors, onError);
    } catch (...) {
        clearApplyStatements();
        throw;
    }
    clearApplyStatements();
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        if ((*it)->OnApplyAllAfter) (*it)->OnApplyAllAfter(**it);
    }
    return failed;
}

void THrQuery::MergeChangeLog() {
    for (THrQuery* d : details_) d->MergeChangeLog();
    bool madeByDatabase = false;
    for (Row& row : rows_) {
        // The row shows what the database holds, so the next save finds it by those values.
        row.linked.clear();
        if (!row.saved.empty()) {
            row.values = std::move(row.saved);
            row.saved.clear();
            calculate(row.values);
            madeByDatabase = true;
        }
        row.original = row.values;
        row.status = RowStatus::Unchanged;
    }
    deleted_.clear();
    setDeletes_.clear();
    commitUnknown_ = false;
    if (madeByDatabase && active_) notifyData();
}

void THrQuery::CancelAll() {
    if (OnCancelAllBefore) OnCancelAllBefore(*this);
    for (THrQuery* d : details_) d->CancelAll();
    Cancel();
    // Rows leaving or coming back among the others: a list showing them starts over.
    if (!deleted_.empty() || std::any_of(rows_.begin(), rows_.end(), [](const Row& r) {
            return r.status == RowStatus::Inserted;
        }))
        ++renumbered_;
    // The cursor stays on its record when that is kept.
    int current = -1;
    std::vector<Row> kept;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        if (row.status == RowStatus::Inserted) continue;
        if (static_cast<int>(i) == cur_) current = static_cast<int>(kept.size());
        row.values = row.original;
        row.status = RowStatus::Unchanged;
        row.saved.clear();
        row.linked.clear();
        kept.push_back(std::move(row));
    }
    rows_ = std::move(kept);
    // Last deleted first, each at its place among the rows read when it was deleted.
    for (auto it = deleted_.rbegin(); it != deleted_.rend(); ++it) {
        const auto at = std::min<std::size_t>(static_cast<std::size_t>(it->position), rows_.size());
        rows_.insert(rows_.begin() + static_cast<long>(at),
                     Row{it->original, it->original, RowStatus::Unchanged});
        if (current >= static_cast<int>(at)) ++current;
    }
    deleted_.clear();
    if (current >= 0) cur_ = current;
    if (!setDeletes_.empty()) {
        // The rows a set delete hid come back from the database.
        setDeletes_.clear();
        if (active_) {
            Close();
            Open();
        }
    }
    if (cur_ >= RecordCount()) cur_ = RecordCount() - 1;
    if (cur_ < 0 && !rows_.empty()) cur_ = 0;
    eof_ = rows_.empty();
    notifyData();
    if (OnCancelAllAfter) OnCancelAllAfter(*this);
}

void THrQuery::MarkCommitUnknown() {
    commitUnknown_ = true;
    for (THrQuery* d : details_) d->MarkCommitUnknown();
}

bool THrQuery::rowExists(const std::vector<Value>& values) {
    const Condition where = originalWhere(values);
    auto rows =
        conn().query("SELECT 1 FROM " + UpdateTable() + " WHERE " + where.text, where.values);
    std::vector<Value> row;
    return rows->next(row);
}

// After a COMMIT whose answer was lost: what the database already holds leaves the log, so
// the next save neither repeats an insert nor reports a conflict for its own earlier update.
// A row is looked for as the database made it (its generated key), when that came back.
void THrQuery::dropAppliedAfterUnknownCommit() {
    for (Row& row : rows_) {
        if (row.status == RowStatus::Unchanged) continue;
        std::vector<Value> made = row.saved.empty() ? row.values : row.saved;
        if (rowExists(made)) {
            row.values = std::move(made);
            calculate(row.values);
            row.original = row.values;
            row.status = RowStatus::Unchanged;
        }
        row.saved.clear();
    }
    std::erase_if(deleted_, [&](const Deleted& d) { return !rowExists(d.original); });
    commitUnknown_ = false;
}

}  // namespace zuli::data
