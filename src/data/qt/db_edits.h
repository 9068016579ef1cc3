#pragma once
// Data-bound edits: the keyboard habits of the library's edits over a field of a data set, and
// the core-linked edit with the required-field check, the query look, its part of a query by
// form, and a value carried into the next new record.

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "components/navigator_core.h"
#include "components/qt/edits.h"
#include "components/qt/style_set.h"
#include "data/core.h"
#include "data/dataset.h"

namespace zuli::data {

// A required field left empty; the text is the message shown.
class ERequiredField : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class THDBCustomEdit : public components::THCustomEdit,
                       public components::INavPendingEdit,
                       private components::INavDataObserver {
    Q_OBJECT
  public:
    explicit THDBCustomEdit(QWidget* parent = nullptr);
    ~THDBCustomEdit() override;

    THrQuery* DataSource() const { return source_; }
    void setDataSource(THrQuery* source);
    const QString& DataField() const { return dataField_; }
    void setDataField(const QString& name);
    // The name the messages use; the field's name when not set.
    QString DisplayLabel() const { return displayLabel_.isEmpty() ? dataField_ : displayLabel_; }
    void setDisplayLabel(const QString& label) { displayLabel_ = label; }

    // A mask in the notation "!999/99/99;0;_" (pattern; 1 when separators belong to the value;
    // blank character). With a mask the maximum length is that of the mask.
    const QString& EditMask() const { return editMask_; }
    virtual void setEditMask(const QString& mask);

    // The field's index in the data set, -1 when unbound.
    int FieldNo() const;
    const FieldDef* Field() const;
    // What the user typed, as the field's value takes it: without separators unless the mask
    // keeps them, blank positions as spaces, trailing spaces cut.
    std::string TypedValue() const;

    // Writes the text into the field when the data set is editing or inserting.
    void WritePendingEdit() override;
    // Shows the field's value.
    void Refresh();
    // Whether the edit adds a condition to its core's query by form.
    virtual bool TakesQueryCondition() const { return false; }

  protected:
    virtual THCustomCore* BoundCore() const { return nullptr; }
    bool InQuery() const;
    // The text the field's value shows as (before the mask places it).
    virtual std::string FieldShownValue() const;
    virtual void StoreValue();

    void DoExit() override;
    void finishAutoSkip(bool armed) override;
    // Where errors of typing (a refused edit) and of leaving go.
    void ReportError(const QString& text);

  private:
    void DataSetChanged() override { Refresh(); }
    void EditingStateChanged() override { Refresh(); }
    void ActiveChanged() override { Refresh(); }
    void DataSourceGone(components::INavDataSource* source) override;
    void userEdited();
    void showValue(const std::string& value);
    int maskLength() const;

    THrQuery* source_ = nullptr;
    QString dataField_, displayLabel_, editMask_;
    struct MaskPos {
        bool input;
        QChar ch;
    };
    std::vector<MaskPos> mask_;
    bool keepLiterals_ = true;
    QChar blank_ = QLatin1Char('_');
    bool refreshing_ = false;
};

// What a core-linked edit does on its core's events; shared by the edits and the date edits.
class CoreEditBinding {
  public:
    CoreEditBinding(THDBCustomEdit& edit, components::TStyleIO& style);
    THCustomCore* Core() const { return link_.Core(); }
    void setCore(THCustomCore* core);
    TSQLScript& SQLScript() { return script_; }
    const TSQLScript& SQLScript() const { return script_; }

    // The edit's condition for a query by form; the date edit replaces it.
    std::function<Condition(const TSQLScript&)> MakeCondition;

  private:
    void checkData();
    void remain(int kind);

    THDBCustomEdit& edit_;
    components::TStyleIO& style_;
    TSQLScript script_;
    TCoreDataLink link_;
};

class THCoreDBEdit : public THDBCustomEdit, public components::StyledControl {
    Q_OBJECT
  public:
    explicit THCoreDBEdit(QWidget* parent = nullptr);

    components::TStyleIO& StyleLink() override { return styleLink_; }
    THCustomCore* Core() const { return binding_.Core(); }
    void setCore(THCustomCore* core) { binding_.setCore(core); }
    const TSQLScript& SQLScript() const { return binding_.SQLScript(); }
    void setSQLScript(const TSQLScript& script) { binding_.SQLScript() = script; }
    bool TakesQueryCondition() const override {
        return SQLScript().Operation != TSQLOperation::soIgnore;
    }

  protected:
    THCustomCore* BoundCore() const override { return Core(); }

  private:
    components::TStyleIO styleLink_{this};
    CoreEditBinding binding_{*this, styleLink_};
};

class THDBEdit : public THCoreDBEdit {
    Q_OBJECT
  public:
    using THCoreDBEdit::THCoreDBEdit;
};

// The field's condition for what the user typed (FieldCondition over the typed value).
Condition TypedCondition(const THDBCustomEdit& edit, const TSQLScript& script);

}  // namespace zuli::data
