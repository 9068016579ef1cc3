#pragma once
// The intake register's window 收件登錄: the query form over the received files, the master
// grid with the chosen receipt's fields, its details and history below, and the commands
// import, state change, remarks, delete, print and export. Every change goes through the
// register, so the user's rights and the lost-update check hold.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "components/calendar.h"
#include "data/inquiry.h"
#include "data/qt/date_edits.h"
#include "frame/base_window.h"
#include "register/qt/receipt_print.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace zuli::components {
class THiComboBox;
}
namespace zuli::data {
class THDBCtrlGrid;
class THDBEdit;
}  // namespace zuli::data
namespace zuli::printing {
struct ReportTemplates;
}

namespace zuli::reg {

class Register;

// The received date is kept as text "YYY/MM/DD"; the date edit shows it through its digits.
class ReceivedDateEdit : public data::THCoreDBDateEdit {
    Q_OBJECT
  public:
    using THCoreDBDateEdit::THCoreDBDateEdit;

  protected:
    std::string FieldShownValue() const override;
};

enum class PrintTarget { Preview, Printer, Pdf };

struct StateChoice {
    std::string state;
    std::string note;
};

class RegisterWindow : public frame::TfmBase {
    Q_OBJECT
  public:
    RegisterWindow(frame::ProgramParams params, Register& reg, QWidget* parent = nullptr);
    ~RegisterWindow() override;

    // The dialogs, replaceable so that a session can be driven without a person.
    std::function<QStringList(QWidget*)> chooseFiles;
    std::function<std::optional<StateChoice>(QWidget*, const std::string& current)> chooseState;
    std::function<std::optional<QString>(QWidget*, const QString& current)> askRemarks;
    std::function<std::optional<PrintTarget>(QWidget*)> choosePrintTarget;
    std::function<QString(QWidget*, const QString& suggested)> chooseSavePath;  // PDF and export
    std::function<bool(QWidget*, const QString& question)> confirm;
    void setClock(const calendar::Clock* clock) { clock_ = clock; }

    // The commands behind the buttons.
    void importChosen();  // through chooseFiles
    void importFiles(const QStringList& files);
    void runQuery();
    void clearQuery();
    void changeState();
    void editRemarks();
    void deleteReceipt();
    void printReceipt(ReceiptJob which);
    void exportReceipt();

    // The receipt the grid is on; empty when none.
    std::string currentReceipt();

    // The query form.
    data::THDBDateEdit* edFrom = nullptr;
    data::THDBDateEdit* edTo = nullptr;
    QLineEdit* edTaxPrefix = nullptr;
    components::THiComboBox* cbInstitution = nullptr;
    components::THiComboBox* cbState = nullptr;
    // The master, its fields, the details.
    data::THDBCtrlGrid* gridReceipts = nullptr;
    data::THDBEdit* edReceiptNo = nullptr;
    data::THDBEdit* edCompany = nullptr;
    data::THDBEdit* edTaxNo = nullptr;
    data::THDBEdit* edProduct = nullptr;
    data::THDBEdit* edApplyNo = nullptr;
    data::THDBEdit* edState = nullptr;
    data::THDBEdit* edInstitution = nullptr;
    QLabel* lbStateName = nullptr;  // the names the codes stand for
    QLabel* lbInstitutionName = nullptr;
    data::THDBEdit* edCheck = nullptr;
    data::THDBEdit* edRemarks = nullptr;
    ReceivedDateEdit* edReceived = nullptr;
    QTabWidget* tabDetails = nullptr;
    QProgressBar* progress = nullptr;
    QToolButton* btnImport = nullptr;
    QToolButton* btnState = nullptr;
    QToolButton* btnRemarks = nullptr;
    QToolButton* btnDelete = nullptr;
    QToolButton* btnPrintForm = nullptr;
    QToolButton* btnPrintAttachments = nullptr;
    QToolButton* btnExport = nullptr;

  protected:
    void FirstActivate() override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    QToolButton* commandButton(const char* name, const char* caption,
                               void (RegisterWindow::*command)());
    void buildQueryForm(QWidget* parent);
    void buildRecord(QWidget* parent);
    void buildDetails(QWidget* parent);
    void fillInstitutions();
    void updateCommands();
    void showNames();
    // The query again, on `receiptNo` when it is still there.
    void reopen(const std::string& receiptNo);
    // Runs a register operation on a live connection (connecting again after an idle
    // disconnect); its refusal or error goes to the error box.
    bool attempt(const std::function<void()>& operation);
    std::string currentScheme();

    Register& reg_;
    const calendar::Clock* clock_ = nullptr;
    calendar::SystemClock systemClock_;
    std::unique_ptr<printing::ReportTemplates> templates_;
    data::THInquery inquiry_;  // before the links the combo boxes own
    std::vector<std::unique_ptr<data::THInqueryLink>> links_;
    components::NavQuery query_;
};

}  // namespace zuli::reg
