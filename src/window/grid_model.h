#pragma once
// A row list shown in a table view in the grid convention: the header row carries the
// headings with the row count in its corner cell, column 0 is the fixed column, the data rows
// are followed by the empty entry row.

#include <QAbstractTableModel>
#include <string>
#include <vector>

#include "application/detail_list.h"

namespace zuli::window {

class DetailGridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // The list must outlive the model.
    explicit DetailGridModel(const application::DetailList& list, QObject* parent = nullptr);

    const application::DetailList& list() const { return *list_; }

    // Model rows are grid rows 1 .. n + 1 (the header row is the view's header).
    static int modelRow(std::size_t gridRow) { return static_cast<int>(gridRow) - 1; }
    static std::size_t gridRow(int modelRow) { return static_cast<std::size_t>(modelRow) + 1; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Shows the list as it is now; true when anything changed.
    bool refresh();

  private:
    struct Snapshot {
        std::string count;  // the corner cell
        std::vector<std::string> headings;
        std::vector<application::DetailList::Row> rows;  // data rows as held, and the entry row
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot take() const;
    bool same() const;

    const application::DetailList* list_;
    Snapshot shown_;
};

}  // namespace zuli::window
