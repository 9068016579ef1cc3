/*
 * Serves a row list to a table view from a copied snapshot, so what the view reads changes only
 * when refresh() runs. The constructor takes the first snapshot; after that refresh() compares the
 * list with it and, on a difference, replaces it and signals the view. The cell and header methods
 * read that snapshot, not the live rows. The list counts rows and columns from 1, the snapshot's
 * vectors from 0.
 */
#include "window/grid_model.h"

#include <QBrush>
#include <QColor>
#include <QPalette>

#include "application/lists.h"

namespace zuli::window {

namespace {
QString qs(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

DetailGridModel::DetailGridModel(const application::DetailList& list, QObject* parent)
    : QAbstractTableModel(parent), list_(&list), shown_(take()) {}

DetailGridModel::Snapshot DetailGridModel::take() const {
    Snapshot s;
    s.count = list_->countCell();
    for (std::size_t c = 1; c <= list_->columnCount(); ++c) s.headings.push_back(list_->heading(c));
    s.rows.reserve(list_->entryRow());
    for (std::size_t r = 1; r <= list_->entryRow(); ++r) s.rows.push_back(list_->heldRow(r));
    return s;
}

// The row count is compared first, which keeps rows[r - 1] in range below. Headings have no such
// check, so the list's column count must not change after the snapshot.
bool DetailGridModel::same() const {
    if (shown_.count != list_->countCell() || shown_.rows.size() != list_->entryRow()) return false;
    for (std::size_t c = 1; c <= list_->columnCount(); ++c)
        if (shown_.headings[c - 1] != list_->heading(c)) return false;
    for (std::size_t r = 1; r <= list_->entryRow(); ++r)
        if (shown_.rows[r - 1] != list_->heldRow(r)) return false;
    return true;
}

bool DetailGridModel::refresh() {
    // Compared in place: this runs after every key typed.
    if (same()) return false;
    Snapshot now = take();
    const bool sameShape = now.rows.size() == shown_.rows.size();
    const bool sameHeadings = now.headings == shown_.headings && now.count == shown_.count;
    // A changed row count needs a full reset, which makes views drop their selection. The swap
    // sits between begin and end because rowCount() reads shown_. With equal counts the signals
    // below suffice and the selection stays.
    if (!sameShape) {
        beginResetModel();
        shown_ = std::move(now);
        endResetModel();
        return true;
    }
    shown_ = std::move(now);
    // Section 0 is included because the corner shows the count: three headings give sections 0 to
    // 3.
    if (!sameHeadings) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    return true;
}

int DetailGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.rows.size());
}

int DetailGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.headings.size()) + 1;
}

QVariant DetailGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const auto r = static_cast<std::size_t>(index.row());
    const int c = index.column();
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        if (c == 0 || r >= shown_.rows.size()) return {};
        const auto& row = shown_.rows[r];
        // Column 0 is the fixed one, so model column 1 reads row[0], while shownCell gets the
        // 1-based number 1. A row shorter than the headings shows empty text.
        const auto i = static_cast<std::size_t>(c - 1);
        return i < row.size() ? qs(shownCell(list_->id(), i + 1, row[i])) : QString();
    }
    if (role == Qt::BackgroundRole && c == 0) return QBrush(QPalette().color(QPalette::Button));
    return {};
}

QVariant DetailGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The corner cell counts the data rows.
    if (section == 0) return qs(shown_.count);
    const auto i = static_cast<std::size_t>(section - 1);
    return i < shown_.headings.size() ? qs(shown_.headings[i]) : QVariant();
}

Qt::ItemFlags DetailGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace zuli::window
