#pragma once
// The library's combo boxes: a list of values parallel to the items, Enter (and, in the
// editable style, the arrows) moving between fields, OnValid keeping the focus, and a read-only
// mode that refuses to drop down.

#include <QComboBox>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

#include "components/inquiry_link_hook.h"
#include "components/qt/edits.h"
#include "components/qt/ime.h"
#include "components/qt/style_set.h"

namespace zuli::components {

// Sender, var Value.
using TOnValueEvent = std::function<void(QObject* sender, QString& value)>;

class THCustomComboBox : public QComboBox, public StyleColorTarget, public StyleFontTarget {
    Q_OBJECT
    Q_PROPERTY(QColor Color READ Color WRITE setColor)

  public:
    explicit THCustomComboBox(QWidget* parent = nullptr);

    // Entry n belongs to item n.
    const QStringList& Values() const { return values_; }
    void setValues(const QStringList& values) { values_ = values; }
    // The value of the selected item; empty when nothing is selected or Values is shorter.
    QString SelectedValue() const;

    bool TabOnEnter() const { return tabOnEnter_; }
    void setTabOnEnter(bool on) { tabOnEnter_ = on; }

    // Read-only mode: the text field cannot be typed into and the list does not drop down.
    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool on);

    QColor Color() const;
    void setColor(const QColor& color);
    void applyStyleColor(const QColor& color) override { setColor(color); }
    void applyStyleFont(const QFont& font) override { setFont(font); }

    bool UseDefaultIME() const { return ime_.UseDefaultIME(); }
    void setUseDefaultIME(bool on) { ime_.setUseDefaultIME(on); }
    ImeSettings& Ime() { return ime_; }

    const TValidEvent& OnValid() const { return onValid_; }
    void setOnValid(TValidEvent handler) { onValid_ = std::move(handler); }

    // Refused in read-only mode; otherwise OnDropDown first, so handlers can fill the list.
    void showPopup() override;

  signals:
    void OnDropDown(QObject* sender);
    void OnEnter(QObject* sender);
    void OnExit(QObject* sender);

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void applyReadOnly();

    QStringList values_;
    bool tabOnEnter_ = true;
    bool readOnly_ = false;
    ImeSettings ime_{this};
    TValidEvent onValid_;
    bool entered_ = false;
};

// The combo box of the windows: a custom combo box with a style link.
class THComboBox : public THCustomComboBox, public StyledControl {
    Q_OBJECT
  public:
    explicit THComboBox(QWidget* parent = nullptr) : THCustomComboBox(parent) {}
    TStyleLink& StyleLink() override { return styleLink_; }

  private:
    TStyleLink styleLink_{this};
};

// The inquiry combo box: a custom combo box whose value an inquiry link turns into a query
// condition.
class THiComboBox : public THCustomComboBox {
    Q_OBJECT
  public:
    explicit THiComboBox(QWidget* parent = nullptr) : THCustomComboBox(parent) {}

    InqueryLinkHook* HInqueryLink() const { return link_.get(); }
    void setHInqueryLink(std::unique_ptr<InqueryLinkHook> link) { link_ = std::move(link); }

    const TOnValueEvent& OnValue() const { return onValue_; }
    void setOnValue(TOnValueEvent handler) { onValue_ = std::move(handler); }

    // The selected value as OnValue leaves it: what the inquiry link filters by.
    QString InqueryValue();
    // The link's condition for that value; empty without a link.
    NavCondition GetCondition();

  private:
    std::unique_ptr<InqueryLinkHook> link_;
    TOnValueEvent onValue_;
};

}  // namespace zuli::components
