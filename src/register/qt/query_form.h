#pragma once
// The query form 查詢條件 of the register's window: received between two dates, receipt and
// tax number beginning with, company and product containing, institution and state. Enter in
// any of its fields asks for the query; the window puts its query buttons in the form's row.

#include <QGroupBox>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "components/calendar.h"
#include "register/register.h"

class QBoxLayout;
class QLineEdit;

namespace zuli::components {
class THiComboBox;
}
namespace zuli::data {
class THDBDateEdit;
}

namespace zuli::reg {

class QueryForm : public QGroupBox {
    Q_OBJECT
  public:
    explicit QueryForm(QWidget* parent);

    data::THDBDateEdit* edFrom = nullptr;
    data::THDBDateEdit* edTo = nullptr;
    QLineEdit* edQueryNo = nullptr;
    QLineEdit* edTaxPrefix = nullptr;
    QLineEdit* edCompanyPart = nullptr;
    QLineEdit* edProductPart = nullptr;
    components::THiComboBox* cbInstitution = nullptr;
    components::THiComboBox* cbState = nullptr;

    // Where the window's query buttons go.
    QBoxLayout* buttonRow() const { return buttons_; }
    // The institutions to choose from, by name, with their codes.
    void setInstitutions(const QStringList& names, const QStringList& codes);
    // The form as the register takes it, the dates completed as of today; none for a date that
    // names no day: `refuse` says so, then the date has the focus.
    std::optional<ReceiptQuery> query(const calendar::Clock* clock, const calendar::Date& today,
                                      const std::function<void()>& refuse);
    // Every field empty.
    void clear();

  signals:
    void entered();  // Enter in one of the fields

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QBoxLayout* buttons_ = nullptr;
    std::vector<QObject*> fields_;
};

}  // namespace zuli::reg
