#pragma once
// The register window's dialogs: the new state with its note, the remarks, and where a print
// goes. A refused change opens its dialog again with what was typed and the reason above it.

#include <QDialog>
#include <QString>
#include <optional>
#include <string>

class QLabel;
class QPlainTextEdit;

namespace zuli::reg {

enum class PrintTarget { Preview, Printer, Pdf };

struct StateChoice {
    std::string state;
    std::string note;
};

// A multi-line editor that holds at most `limit` characters and says how many it holds.
class LimitedTextEdit : public QWidget {
    Q_OBJECT
  public:
    LimitedTextEdit(int limit, QWidget* parent = nullptr);
    QString text() const;
    void setText(const QString& text);
    QPlainTextEdit* editor() const { return edit_; }
    QLabel* counter() const { return count_; }

  private:
    void enforce();

    int limit_;
    QPlainTextEdit* edit_;
    QLabel* count_;
};

// The reason a try was refused, shown above the fields (hidden when there is none).
QLabel* reasonLabel(const QString& reason, QWidget* parent);

// `current`: the receipt's state now (not offered); `typed`: the last try's choice.
std::optional<StateChoice> stateDialog(QWidget* parent, const std::string& current,
                                       const StateChoice& typed, const QString& reason,
                                       const QString& title);
std::optional<QString> remarksDialog(QWidget* parent, const QString& text, const QString& reason);
std::optional<PrintTarget> printTargetDialog(QWidget* parent);

}  // namespace zuli::reg
