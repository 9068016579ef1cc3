#pragma once
// The intake register's window 收件登錄: the query form (query_form.h) over the received files,
// the master grid with the query's counts, the chosen receipt's fields with its details and
// history below (record_view.h, and the audit trail for supervisors), and the commands import,
// state change (of one or of every selected receipt), remarks, delete, print, export, the day's
// list and CSV. Every change goes through the register, made from the version of the receipt the
// grid shows.

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "components/calendar.h"
#include "frame/base_window.h"
#include "register/qt/query_form.h"
#include "register/qt/receipt_print.h"
#include "register/qt/record_view.h"
#include "register/qt/register_dialogs.h"
#include "register/register.h"

class QAbstractButton;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;

namespace zuli::data {
class THDBCtrlGrid;
}
namespace zuli::printing {
struct ReportTemplates;
}

namespace zuli::reg {

class RegisterWindow : public frame::TfmBase {
    Q_OBJECT
  public:
    RegisterWindow(frame::ProgramParams params, Register& reg, QWidget* parent = nullptr);
    ~RegisterWindow() override;

    // The dialogs, replaceable so that a session can be driven without a person. A refused
    // change asks again with what was typed and the reason.
    std::function<QStringList(QWidget*)> chooseFiles;
    std::function<std::optional<StateChoice>(QWidget*, const std::string& current,
                                             const StateChoice& typed, const QString& reason,
                                             const QString& title)>
        chooseState;
    std::function<std::optional<QString>(QWidget*, const QString& text, const QString& reason)>
        askRemarks;
    std::function<std::optional<PrintTarget>(QWidget*)> choosePrintTarget;
    std::function<QString(QWidget*, const QString& suggested)> chooseSavePath;  // PDF, export, CSV
    std::function<bool(QWidget*, const QString& question)> confirm;
    void setClock(const calendar::Clock* clock) { clock_ = clock; }

    // The commands behind the buttons.
    void importChosen();  // through chooseFiles
    void importFiles(const QStringList& files);
    void runQuery();
    void clearQuery();
    void refresh();  // the query again, marking what others changed since it was shown
    void changeState();
    void editRemarks();
    void deleteReceipt();
    void printReceipt(ReceiptJob which);
    void exportReceipt();
    void printDayList();
    void exportCsv();
    void toggleNoteVisible();  // the history line's note for the applicant, or not
    void manageAccounts();     // 申請人帳號 (supervisors)

    // The receipt the grid is on (the panel and the tabs show the same); empty when none.
    std::string currentReceipt();
    // The receipts selected in the grid, the current one first.
    std::vector<ReceiptRef> selectedReceipts();
    // Receipts shown that others changed since (marked in the grid).
    const std::set<std::string>& changedElsewhere() const { return changed_; }
    // Looks for changes by others now (on a server, as they are announced).
    void checkForChanges();

    QueryForm* queryForm = nullptr;
    QPushButton* btnQuery = nullptr;
    QPushButton* btnQueryAll = nullptr;
    QLabel* lbCounts = nullptr;  // the query's total and its count per state
    // The master and the chosen receipt.
    data::THDBCtrlGrid* gridReceipts = nullptr;
    RecordView* record = nullptr;
    QProgressBar* progress = nullptr;
    QToolButton* btnImport = nullptr;
    QToolButton* btnState = nullptr;
    QToolButton* btnRemarks = nullptr;
    QToolButton* btnDelete = nullptr;
    QToolButton* btnPrintForm = nullptr;
    QToolButton* btnPrintAttachments = nullptr;
    QToolButton* btnExport = nullptr;
    QToolButton* btnNoteVisible = nullptr;
    QToolButton* btnAccounts = nullptr;  // supervisors only
    QPushButton* btnRefresh = nullptr;
    QPushButton* btnDayList = nullptr;
    QPushButton* btnCsv = nullptr;

  protected:
    void FirstActivate() override;
    // After an idle disconnect or a lost connection the open queries run again on the new
    // connection, on the receipt the grid showed.
    void SetConnTorF(bool connect) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    QToolButton* commandButton(const char* name, const char* caption, const char* key,
                               std::function<void()> command);
    // The button's key, named in its tool tip.
    void bindKey(QAbstractButton* button, const char* key);
    void buildQueryForm(QWidget* parent);
    void buildResultLine(QWidget* parent);
    void buildGrid(QWidget* parent);
    void fillInstitutions();
    void updateCommands();
    void showTitle();
    void showCounts(const QueryCounts& counts);
    // The query's form as the register takes it; none (after saying why) for a bad date.
    std::optional<ReceiptQuery> formQuery();
    // The query again, on `receiptNo` when it is still there.
    void reopen(const std::string& receiptNo);
    // The data set's cursor on the row the grid shows, so panel, tabs and commands agree.
    void followGrid();
    // The receipt of the grid's row, from the rows read (no statement).
    std::string gridReceipt();
    // The versions of the rows read from `first` on, as they were shown.
    void rememberShown(int first = 0);
    // Sorting by a heading, in the database.
    void sortBy(int column);
    // Widths and order are kept per user in QMRREG.ini of the settings folder.
    QString settingsGroup();
    void saveColumns();
    void restoreOrder();
    void restoreColumns();
    // Runs a register operation on a live connection (connecting again after an idle
    // disconnect or a lost connection); its refusal or error goes to the error box, or to
    // `reason` when given. A read is tried once more after a lost connection. `retryable`:
    // whether the same change may go through another time (not so a missing right).
    bool attempt(const std::function<void()>& operation, QString* reason = nullptr,
                 bool retryRead = false, bool* retryable = nullptr);
    QString failureText(const std::exception& e);
    std::string currentScheme();
    std::int64_t currentVersion();

    Register& reg_;
    const calendar::Clock* clock_ = nullptr;
    calendar::SystemClock systemClock_;
    std::unique_ptr<printing::ReportTemplates> templates_;
    data::Condition query_;
    std::string orderColumn_;
    bool orderDescending_ = false;
    std::map<std::string, std::int64_t> shown_;  // receipt, version as shown
    std::map<std::string, int> widths_;          // field, width of its column
    std::set<std::string> changed_;
    QTimer* changeTimer_ = nullptr;
    bool lostConnection_ = false;
};

}  // namespace zuli::reg
