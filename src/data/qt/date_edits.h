#pragma once
// Date edits: a data-bound masked edit that takes an ROC date in one of six notations and tests
// it on leaving; the core-linked one binds the date, not the typed text, into a query.

#include "components/calendar.h"
#include "data/entry_rules.h"
#include "data/qt/db_edits.h"

namespace zuli::data {

class THDBDateEdit : public THDBCustomEdit {
    Q_OBJECT
  public:
    explicit THDBDateEdit(QWidget* parent = nullptr);

    TDateMaskMode MaskMode() const { return mode_; }
    void setMaskMode(TDateMaskMode mode);
    bool DateCheck() const { return dateCheck_; }
    void setDateCheck(bool on) { dateCheck_ = on; }
    bool ErrorSkip() const { return errorSkip_; }
    void setErrorSkip(bool on) { errorSkip_ = on; }
    // Always the mask of the current mode, whatever is given.
    void setEditMask(const QString& mask) override;

    // Today for the month and day modes; the system clock unless set.
    void setClock(const calendar::Clock* clock) { clock_ = clock; }
    calendar::Date Today() const;

    // The typed date as seven ROC digits (completed by the mode); empty when nothing is typed.
    std::string CompletedDate() const;
    // The value a date field takes: ISO text; throws std::invalid_argument for no real day.
    std::string IsoDate() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void DoExit() override;
    std::string FieldShownValue() const override;
    void StoreValue() override;
    bool DateField() const;

  private:
    TDateMaskMode mode_ = TDateMaskMode::dmmYMD;
    bool dateCheck_ = true;
    bool errorSkip_ = false;
    const calendar::Clock* clock_ = nullptr;
};

class THCoreDBDateEdit : public THDBDateEdit, public components::StyledControl {
    Q_OBJECT
  public:
    explicit THCoreDBDateEdit(QWidget* parent = nullptr);

    components::TStyleIO& StyleLink() override { return styleLink_; }
    THCustomCore* Core() const { return binding_.Core(); }
    void setCore(THCustomCore* core) { binding_.setCore(core); }
    const TSQLScript& SQLScript() const { return binding_.SQLScript(); }
    void setSQLScript(const TSQLScript& script) { binding_.SQLScript() = script; }
    bool TakesQueryCondition() const override {
        return SQLScript().Operation != TSQLOperation::soIgnore;
    }

    // A date field compares the date (LIKE becomes "="); a text field takes the typed digits.
    Condition DateCondition(const TSQLScript& script) const;

  protected:
    THCustomCore* BoundCore() const override { return Core(); }

  private:
    components::TStyleIO styleLink_{this};
    CoreEditBinding binding_{*this, styleLink_};
};

}  // namespace zuli::data
