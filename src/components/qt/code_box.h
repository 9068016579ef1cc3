#pragma once
// The code picker: a short edit for the code on the left, a list of names on the right.
// Typing a code selects its name; picking a name writes its code. Items (names) and Values
// (codes) run in parallel; a code directory can supply both.

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "components/qt/code_data.h"
#include "components/qt/combo_boxes.h"
#include "components/qt/edits.h"
#include "components/qt/style_set.h"

namespace zuli::components {

class THCodeBox : public QWidget,
                  public StyleColorTarget,
                  public StyleFontTarget,
                  public StyledControl {
    Q_OBJECT
    Q_PROPERTY(QColor Color READ Color WRITE setColor)

  public:
    explicit THCodeBox(QWidget* parent = nullptr);
    ~THCodeBox() override;

    THEdit* EditPart() const { return edit_; }
    THComboBox* ListPart() const { return combo_; }

    // The code.
    QString Text() const;
    // Runs the same handling as a typed change, but never counts as typed by the user.
    void setText(const QString& code);
    // The selected name, -1 for none.
    int ItemIndex() const;
    // Selects name n and writes its code (empty when Values has no entry n).
    void setItemIndex(int n);
    QString SelectedValue() const { return combo_->SelectedValue(); }

    QStringList Items() const;
    void setItems(const QStringList& names);
    const QStringList& Values() const { return combo_->Values(); }
    void setValues(const QStringList& codes);

    QString Classify() const { return classify_; }
    void setClassify(const QString& key) { classify_ = key; }
    THCustomCode* Code() const { return code_; }
    void setCode(THCustomCode* directory) { code_ = directory; }
    bool ItemsLoaded() const { return itemsLoaded_; }
    // Asks the directory for the lists (on) or empties them (off), then selects the code's name.
    void LoadItems(bool on);
    // To call once the window has set the box up, as a stored window does after loading.
    void Loaded();

    TStyleLink& StyleLink() override { return styleLink_; }
    // Assigns into the box's link and the edit part's link.
    void setStyleLink(const TStyleLink& source);

    QChar AddChar() const { return edit_->AddChar(); }
    void setAddChar(QChar c) { edit_->setAddChar(c); }
    EditCharCase CharCase() const { return edit_->CharCase(); }
    void setCharCase(EditCharCase c) { edit_->setCharCase(c); }
    bool AutoSkip() const { return edit_->AutoSkip(); }
    void setAutoSkip(bool on) { edit_->setAutoSkip(on); }
    int MaxLength() const { return edit_->MaxLength(); }
    void setMaxLength(int bytes) { edit_->setMaxLength(bytes); }

    // The edit part's colour (the required marking lives here).
    QColor Color() const { return edit_->Color(); }
    void setColor(const QColor& color) { edit_->setColor(color); }
    QColor ComboBoxColor() const { return combo_->Color(); }
    void setComboBoxColor(const QColor& color) { combo_->setColor(color); }
    void applyStyleColor(const QColor& color) override { setColor(color); }
    void applyStyleFont(const QFont& font) override { setFont(font); }

    int EditWidth() const { return editWidth_; }
    void setEditWidth(int width);
    bool EditVisible() const { return editVisible_; }
    void setEditVisible(bool on);
    bool TabStop() const { return tabStop_; }
    void setTabStop(bool on);
    // The edit part is read-only and the list does not drop down.
    bool ReadOnly() const { return readOnly_; }
    void setReadOnly(bool on);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    // Sender is the edit part.
    void OnChange(QObject* sender);
    void OnDropDown(QObject* sender);
    void OnEnter(QObject* sender);
    void OnExit(QObject* sender);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void doLayout();
    void applyFocusPolicies();
    void selectCode();
    void editChanged();
    void listPicked(int index);
    void droppingDown();
    void checkLeave(bool& canLeave);
    void partEntered();
    void partLeft();

    THEdit* edit_;
    THComboBox* combo_;
    TStyleLink styleLink_{this};
    int editWidth_ = 40;
    bool editVisible_ = true;
    bool tabStop_ = true;
    bool readOnly_ = false;
    QString classify_;
    QPointer<THCustomCode> code_;
    bool itemsLoaded_ = false;
    bool layingOut_ = false;
    bool inside_ = false;
    bool destroying_ = false;
};

}  // namespace zuli::components
