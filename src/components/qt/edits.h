#pragma once
// The library's edits: Enter and the arrows move between fields, a full field can skip to the
// next one, a fill character pads short entries on leaving, and OnValid can keep the focus.
// MaxLength counts Big5 bytes; typing past it is refused.

#include <QLineEdit>
#include <functional>
#include <utility>

#include "components/qt/ime.h"
#include "components/qt/style_set.h"

namespace zuli::components {

// Sender, var CanLeave.
using TValidEvent = std::function<void(QObject* sender, bool& canLeave)>;

enum class EditCharCase { ecNormal, ecUpperCase, ecLowerCase };

class THCustomEdit : public QLineEdit, public StyleColorTarget, public StyleFontTarget {
    Q_OBJECT
    Q_PROPERTY(QColor Color READ Color WRITE setColor)

  public:
    explicit THCustomEdit(QWidget* parent = nullptr);

    bool TabOnEnter() const { return tabOnEnter_; }
    void setTabOnEnter(bool on) { tabOnEnter_ = on; }
    bool AutoSkip() const { return autoSkip_; }
    void setAutoSkip(bool on) { autoSkip_ = on; }
    // The fill character; a null character means no fill.
    QChar AddChar() const { return addChar_; }
    void setAddChar(QChar c) { addChar_ = c; }

    // In Big5 bytes; 0 means no limit. Texts set by the program are not cut.
    int MaxLength() const { return maxLength_; }
    void setMaxLength(int bytes);
    EditCharCase CharCase() const { return charCase_; }
    void setCharCase(EditCharCase c);

    QColor Color() const;
    void setColor(const QColor& color);
    void applyStyleColor(const QColor& color) override { setColor(color); }
    void applyStyleFont(const QFont& font) override { setFont(font); }

    bool UseDefaultIME() const { return ime_.UseDefaultIME(); }
    void setUseDefaultIME(bool on) { ime_.setUseDefaultIME(on); }
    ImeSettings& Ime() { return ime_; }
    const ImeSettings& Ime() const { return ime_; }

    const TValidEvent& OnValid() const { return onValid_; }
    void setOnValid(TValidEvent handler) { onValid_ = std::move(handler); }

    // Start and end of the selection, in characters; both the caret when nothing is selected.
    std::pair<int, int> Selection() const;

  signals:
    void OnEnter(QObject* sender);
    // Only when the focus really leaves (OnValid let it go).
    void OnExit(QObject* sender);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // Leaving: the fill, then OnValid; the focus comes back when OnValid refuses.
    virtual void DoExit();
    void FillOnExit();
    // OnValid; false when it kept the focus.
    bool ValidOnExit();

    // The skip after a typed character; armed tells how the field stood before it.
    virtual void finishAutoSkip(bool armed);
    std::size_t caretBytes() const;

  private:
    bool armAutoSkip() const;

    bool tabOnEnter_ = true;
    bool autoSkip_ = false;
    QChar addChar_;
    int maxLength_ = 0;
    EditCharCase charCase_ = EditCharCase::ecNormal;
    ImeSettings ime_{this};
    TValidEvent onValid_;
    bool entered_ = false;            // a focus-out without our focus-in is no leaving
    std::size_t committedBytes_ = 0;  // of the text before the change being validated
    friend class EditValidator;
};

// The edit of the windows: a custom edit with a style link.
class THEdit : public THCustomEdit, public StyledControl {
    Q_OBJECT
  public:
    explicit THEdit(QWidget* parent = nullptr) : THCustomEdit(parent) {}
    TStyleLink& StyleLink() override { return styleLink_; }

  private:
    TStyleLink styleLink_{this};
};

}  // namespace zuli::components
