#pragma once
// The data-aware control grid: a table view over the rows a data set has loaded, which loads
// the next packet as the user scrolls, follows the data set's current record and moves it.

#include <QAbstractTableModel>
#include <QTableView>

#include "components/navigator_core.h"
#include "components/qt/style_set.h"
#include "data/core.h"
#include "data/dataset.h"

namespace zuli::data {

class DataSetModel : public QAbstractTableModel, private components::INavDataObserver {
    Q_OBJECT
  public:
    explicit DataSetModel(QObject* parent = nullptr);
    ~DataSetModel() override;

    THrQuery* DataSource() const { return source_; }
    void setDataSource(THrQuery* source);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // A Qt view asks canFetchMore() when it reaches the last row and calls fetchMore() only on
    // true. Rows added there must be announced with beginInsertRows() and endInsertRows(), or the
    // view does not learn of them.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

  signals:
    void currentRecordChanged(int row);

  private:
    void DataSetChanged() override;
    void EditingStateChanged() override { DataSetChanged(); }
    // Opening or closing can change the columns as well as the rows, so it goes to reset() and not
    // to DataSetChanged().
    void ActiveChanged() override { reset(); }
    void DataSourceGone(components::INavDataSource* source) override;
    void reset();

    THrQuery* source_ = nullptr;
    int rows_ = 0;
    int columns_ = 0;
    std::uint64_t renumbered_ = 0;  // the source's RenumberCount() the rows were shown for
};

class THDBCustomCtrlGrid : public QTableView, public components::StyleColorTarget {
    Q_OBJECT
  public:
    explicit THDBCustomCtrlGrid(QWidget* parent = nullptr);

    bool TabOnEnter() const { return tabOnEnter_; }
    void setTabOnEnter(bool on) { tabOnEnter_ = on; }
    // 4: Up and Down move the current row.
    int Tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    THrQuery* DataSource() const { return model_->DataSource(); }
    void setDataSource(THrQuery* source) { model_->setDataSource(source); }
    DataSetModel* DataModel() const { return model_; }

    void applyStyleColor(const QColor& color) override;

  protected:
    // The row moves of the grid's keys; a core-linked grid moves its core.
    virtual void MoveRow(bool down);
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;

  private:
    bool handleKey(QKeyEvent* event);
    void followRecord(int row);

    DataSetModel* model_;
    bool tabOnEnter_ = true;
    int tag_ = 0;
    bool following_ = false;
};

class THCoreDBCtrlGrid : public THDBCustomCtrlGrid, public components::StyledControl {
    Q_OBJECT
  public:
    explicit THCoreDBCtrlGrid(QWidget* parent = nullptr);

    // The reference points into the grid itself, so it must not be kept beyond the grid's life.
    components::TStyleLink& StyleLink() override { return styleLink_; }
    THCustomCore* Core() const { return link_.Core(); }
    void setCore(THCustomCore* core);

  protected:
    void MoveRow(bool down) override;

  private:
    components::TStyleLink styleLink_{this};
    TCoreDataLink link_;
};

class THDBCtrlGrid : public THCoreDBCtrlGrid {
    Q_OBJECT
  public:
    using THCoreDBCtrlGrid::THCoreDBCtrlGrid;
};

}  // namespace zuli::data
