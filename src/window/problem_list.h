#pragma once
// The problem list: "檢查全部" runs every check of the completeness check at once and lists
// what it finds, each problem with its page and field, in the order the check reports them.
// Activating an entry turns to its page and puts the focus into its field, as the check does;
// a problem about a row of a list goes to that row. Saving and printing are not affected: they
// still stop at the first problem with its box.

#include <QDockWidget>
#include <QString>
#include <vector>

#include "application/check_failure.h"
#include "components/calendar.h"

class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace zuli::window {

class FormView;

inline constexpr char kCheckAllCaption[] = "檢查全部";

class ProblemList : public QDockWidget {
    Q_OBJECT
  public:
    ProblemList(FormView& view, const calendar::Clock& clock, QWidget* parent = nullptr);

    // Runs the checks afresh and shows the list (the dock becomes visible).
    void runChecks();
    // Runs them afresh when the list is shown, leaving the focus where it is and the chosen
    // entry chosen while it is still listed: after the application was cleared, read or
    // restored, and a short pause after the fields change.
    void refresh();
    static constexpr int kPauseMs = 400;
    QTimer* pauseTimer() const { return pause_; }

    // Every reason a save would fail: the completeness check's problems, then the values the
    // file cannot hold.
    static std::vector<application::CheckFailure> saveProblems(const application::FormState& state,
                                                               const calendar::Clock& clock);
    // Goes to problem i, as activating its entry does.
    void activate(std::size_t i);

    const std::vector<application::CheckFailure>& problems() const { return problems_; }
    QTreeWidget* entries() const { return tree_; }

    // The texts of an entry's columns: page, field, message.
    static QString pageText(const FormView& view, const application::CheckFailure& p);
    static QString fieldText(const FormView& view, const application::CheckFailure& p);

  private:
    void fill();
    void activated(QTreeWidgetItem* item);

    FormView& view_;
    const calendar::Clock& clock_;
    QTreeWidget* tree_;
    QTimer* pause_;
    std::vector<application::CheckFailure> problems_;
};

}  // namespace zuli::window
