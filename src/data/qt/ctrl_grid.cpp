/*
 * Shows a data set's loaded rows in a Qt table view and keeps the current row the same on both
 * sides. The model remembers the row and column counts it last announced and compares them with
 * the source at each notification, to choose between a full reset and an insertion of new rows. It
 * then signals the current record, which the grid selects; a row chosen in the view goes back to
 * the data set, with a flag that breaks the circle. Keys either move the record or pass the focus
 * on, and a core-linked grid sends its moves through the core.
 */
#include "data/qt/ctrl_grid.h"

#include <QChildEvent>
#include <QHeaderView>
#include <QKeyEvent>

#include "components/qt/focus_moves.h"

namespace zuli::data {

using components::DataSetState;

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

// A source that went first has already cleared the pointer through DataSourceGone.
DataSetModel::~DataSetModel() {
    if (source_) source_->RemoveObserver(this);
}

void DataSetModel::setDataSource(THrQuery* source) {
    if (source == source_) return;
    if (source_) source_->RemoveObserver(this);
    source_ = source;
    if (source_) source_->AddObserver(this);
    reset();
}

// The source is going away, so the pointer is dropped without calling RemoveObserver on it.
void DataSetModel::DataSourceGone(components::INavDataSource* source) {
    if (source != source_) return;
    source_ = nullptr;
    reset();
}

// The counts must change between the begin and end calls, since views read the sizes again at the
// end. The signal comes last because a reset clears the view's current index and the grid has to
// select the record again.
void DataSetModel::reset() {
    beginResetModel();
    const bool open = source_ && source_->Active();
    rows_ = open ? source_->RecordCount() : 0;
    columns_ = open ? static_cast<int>(source_->Fields().size()) : 0;
    renumbered_ = source_ ? source_->RenumberCount() : 0;
    endResetModel();
    if (open) emit currentRecordChanged(source_->RecNo());
}

// Also runs for changes of the editing state. A data set that was closed counts as zero rows and
// columns and so takes the reset path.
void DataSetModel::DataSetChanged() {
    const bool open = source_ && source_->Active();
    const int rows = open ? source_->RecordCount() : 0;
    const int columns = open ? static_cast<int>(source_->Fields().size()) : 0;
    // Rows put in front of those shown, or others in their place: every row moved.
    if (columns != columns_ || rows < rows_ || (open && source_->RenumberCount() != renumbered_)) {
        reset();
        return;
    }
    // The next packet arrived: only the new rows are announced.
    if (rows > rows_) {
        // Qt wants the announcement before the count grows, with both ends included: 50 rows shown
        // and 100 loaded announces rows 50 to 99.
        beginInsertRows({}, rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    }
    // The notification does not say which cells changed, so all are repainted. An empty model has
    // no valid corner indexes to name.
    if (rows_ > 0 && columns_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1));
    if (open) emit currentRecordChanged(source_->RecNo());
}

int DataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || !source_ || !source_->Active()) return {};
    // Tests the row against the source's present count, not the remembered one, because a view may
    // ask before the model has heard of a change.
    if (index.row() >= source_->RecordCount() || index.column() >= columns_) return {};
    return QString::fromStdString(toText(source_->RowValue(index.row(), index.column())));
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Row numbers only when counted from the first row (not for the last rows alone).
    if (orientation == Qt::Vertical)
        return source_ && source_->HoldsFirstRow() ? QVariant(section + 1) : QVariant();
    if (!source_ || section < 0 || section >= columns_) return {};
    return QString::fromStdString(
        source_->Fields()[static_cast<std::size_t>(section)].DisplayLabel());
}

// Restricted to browsing, so scrolling during an edit or insertion loads nothing.
bool DataSetModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && source_ && source_->CanFetchMore() &&
           source_->State() == DataSetState::Browse;
}

// Announces no rows itself; DataSetChanged does that when it sees the larger count.
void DataSetModel::fetchMore(const QModelIndex& parent) {
    if (canFetchMore(parent)) source_->FetchMore();
}

// --- the grid

THDBCustomCtrlGrid::THDBCustomCtrlGrid(QWidget* parent)
    : QTableView(parent), model_(new DataSetModel(this)) {
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(model_, &DataSetModel::currentRecordChanged, this,
            [this](int row) { followRecord(row); });
    // Must follow setModel, which gives the view a new selection model. Outside browsing a click
    // changes the view's row but leaves the data set on the record being edited.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) {
                THrQuery* q = DataSource();
                if (following_ || !now.isValid() || !q || q->State() != DataSetState::Browse)
                    return;
                q->MoveToRow(now.row());
            });
}

// Ignores a row the model does not have, such as -1 for no record. The column is kept; with no
// current index its column is -1, which becomes 0.
void THDBCustomCtrlGrid::followRecord(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    // setCurrentIndex emits currentRowChanged before it returns, and without the flag that would
    // send the move back to the data set.
    following_ = true;
    setCurrentIndex(model_->index(row, std::max(0, currentIndex().column())));
    following_ = false;
}

void THDBCustomCtrlGrid::applyStyleColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

// Moves the data set and not the view; the view follows through currentRecordChanged.
void THDBCustomCtrlGrid::MoveRow(bool down) {
    THrQuery* q = DataSource();
    if (!q || !q->Active()) return;
    if (down) {
        q->Next();
    } else {
        q->Prior();
    }
}

// Returns true when the key is used up. Tag 4 is tested first, so Up and Down then move the record
// whatever TabOnEnter or the modifiers say.
bool THDBCustomCtrlGrid::handleKey(QKeyEvent* event) {
    const int key = event->key();
    const bool arrow = key == Qt::Key_Up || key == Qt::Key_Down;
    if (tag_ == 4 && arrow) {
        MoveRow(key == Qt::Key_Down);
        return true;
    }
    // The keypad modifier is not in this list, so Enter on the keypad works like Return.
    if (!tabOnEnter_ ||
        (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        return false;
    }
    // Starts from the child that has the focus, such as a cell editor, otherwise from the grid
    // itself.
    QWidget* from = qobject_cast<QWidget*>(focusWidget() ? focusWidget() : this);
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
        components::MoveFocus(from, false);
        return true;
    }
    if (key == Qt::Key_Up) {
        components::MoveFocus(from, true);
        return true;
    }
    return false;
}

void THDBCustomCtrlGrid::keyPressEvent(QKeyEvent* event) {
    if (handleKey(event)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// Returning true keeps the key from reaching the child control.
bool THDBCustomCtrlGrid::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event))) return true;
    return QTableView::eventFilter(watched, event);
}

void THDBCustomCtrlGrid::childEvent(QChildEvent* event) {
    // The controls the grid holds (cell editors) hand their keys to it first.
    if (event->added() && event->child()->isWidgetType()) event->child()->installEventFilter(this);
    QTableView::childEvent(event);
}

THCoreDBCtrlGrid::THCoreDBCtrlGrid(QWidget* parent) : THDBCustomCtrlGrid(parent) {
    // Follows the core when it changes to another data set later; setCore handles the one it has
    // now.
    link_.OnDataSourceChange = [this](THrQuery* q) { setDataSource(q); };
}

void THCoreDBCtrlGrid::setCore(THCustomCore* core) {
    link_.SetCore(core);
    setDataSource(core ? core->DataSet() : nullptr);
}

// An active core makes the move itself, so that it is not bypassed; without one the data set is
// moved directly.
void THCoreDBCtrlGrid::MoveRow(bool down) {
    THCustomCore* core = Core();
    if (!core || !core->Active()) {
        THDBCustomCtrlGrid::MoveRow(down);
        return;
    }
    if (down) {
        core->Next();
    } else {
        core->Prior();
    }
}

}  // namespace zuli::data

// Its own meta-object code in its own object: a window links only the controls it uses.
#include "moc_ctrl_grid.cpp"
