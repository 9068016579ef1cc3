#pragma once
// The form's entry masks ("!999/99/99;0;_": pattern, whether literals belong to the value,
// blank character) in Qt's input-mask notation, and the conversions between the value the
// record holds and the text a masked QLineEdit shows.

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zuli::window {

class EditMask {
  public:
    // maxInputs cuts the pattern after that many input positions (a field whose limit is
    // shorter than its mask).
    explicit EditMask(std::string_view mask, std::size_t maxInputs = std::string_view::npos);

    // The pattern for QLineEdit::setInputMask; ">" in front turns typed letters into capitals.
    QString inputMask(bool upperCase) const;
    // Whether the separators are part of the value (the mask's second field is "1").
    bool literalsInValue() const { return literalsInValue_; }
    QChar blank() const { return blank_; }
    std::size_t positions() const { return positions_.size(); }
    // The empty edit as shown: separators in place, blanks elsewhere.
    QString placeholder() const;

    // The value of a shown text: the typed characters (and the separators when they belong to
    // the value), an empty position read as a blank; empty when no position holds a character.
    std::string value(const QString& shown) const;
    // Whether a character typed with the caret at `at` of the shown text fits: the first input
    // position from there (separators are stepped over, and typing one is fine) takes that kind
    // of character. Past the last position nothing fits.
    bool accepts(std::size_t at, QChar c) const;

    // The text to show for a value: its characters in the input positions (all positions when
    // separators belong to the value), blanks and missing characters as the blank character.
    QString shown(std::string_view value) const;

  private:
    struct Position {
        bool input;
        QChar ch;  // Qt's mask character of an input position, or the separator
    };
    std::vector<Position> positions_;
    bool literalsInValue_ = true;
    QChar blank_ = QLatin1Char('_');
};

}  // namespace zuli::window
