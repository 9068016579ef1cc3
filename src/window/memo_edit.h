#pragma once
// A several-line edit whose length is limited in Big5 bytes: typing or pasting past the limit
// is refused, a text set by the program is kept whole.

#include <QPlainTextEdit>

#include "components/qt/ime.h"

namespace zuli::window {

class MemoEdit : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit MemoEdit(QWidget* parent = nullptr);

    int maxBytes() const { return maxBytes_; }
    void setMaxBytes(int bytes) { maxBytes_ = bytes; }

    // The program's text: not cut, and not reported as edited.
    void setValue(const QString& text);

    components::ImeSettings& Ime() { return ime_; }

  signals:
    // The user changed the text (within the limit).
    void edited();

  protected:
    void focusInEvent(QFocusEvent* event) override;

  private:
    void changed();

    int maxBytes_ = 0;
    QString accepted_;
    bool restoring_ = false;
    components::ImeSettings ime_{this};
};

}  // namespace zuli::window
