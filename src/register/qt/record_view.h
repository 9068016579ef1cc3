#pragma once
// The chosen receipt in the register's window: its fields, read-only on the receipts' core, and
// below them its details, its history and, for supervisors, the audit trail, in tabs.

#include <QWidget>
#include <string>

#include "data/qt/date_edits.h"

class QTabWidget;

namespace zuli::data {
class THDBCtrlGrid;
class THDBEdit;
}  // namespace zuli::data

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

class RecordView : public QWidget {
    Q_OBJECT
  public:
    // withAudit: the audit trail's tab (supervisors).
    RecordView(Register& reg, bool withAudit, QWidget* parent);

    data::THDBEdit* edReceiptNo = nullptr;
    data::THDBEdit* edCompany = nullptr;
    data::THDBEdit* edTaxNo = nullptr;
    data::THDBEdit* edProduct = nullptr;
    data::THDBEdit* edApplyNo = nullptr;
    data::THDBEdit* edKind = nullptr;
    data::THDBEdit* edState = nullptr;
    data::THDBEdit* edInstitution = nullptr;
    data::THDBEdit* edCheck = nullptr;
    data::THDBEdit* edRemarks = nullptr;
    ReceivedDateEdit* edReceived = nullptr;
    QTabWidget* tabDetails = nullptr;
    data::THDBCtrlGrid* gridAudit = nullptr;  // supervisors only

  private:
    void buildFields(Register& reg);
    void buildDetails(Register& reg, bool withAudit);
};

}  // namespace zuli::reg
