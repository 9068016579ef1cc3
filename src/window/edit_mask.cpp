#include "window/edit_mask.h"

namespace zuli::window {

namespace {

// The form's mask characters and their Qt counterparts. In the form's notation "0" is a
// required digit and "9" an optional one (Qt has them the other way round), "L"/"l" a
// required/optional letter, "A"/"a" a letter or digit, "C"/"c" any character.
QChar qtInputChar(char c) {
    switch (c) {
        case '0':
            return QLatin1Char('9');  // required digit
        case '9':
            return QLatin1Char('0');  // optional digit
        case '#':
            return QLatin1Char('#');  // optional digit or sign
        case 'L':
            return QLatin1Char('A');  // required letter
        case 'l':
            return QLatin1Char('a');  // optional letter
        case 'A':
            return QLatin1Char('N');  // required letter or digit
        case 'a':
            return QLatin1Char('n');  // optional letter or digit
        case 'C':
            return QLatin1Char('X');  // required character
        case 'c':
            return QLatin1Char('x');  // optional character
        default:
            return {};
    }
}

bool qtMeta(QChar c) {
    static const QString meta = QStringLiteral("AaNnXx90DdHhBb#><![]{}\\;");
    return meta.contains(c);
}

}  // namespace

EditMask::EditMask(std::string_view mask, std::size_t maxInputs) {
    // Fields: pattern ; literals saved ; blank.
    const auto first = mask.find(';');
    const std::string_view pattern = mask.substr(0, first);
    if (first != std::string_view::npos) {
        const std::string_view rest = mask.substr(first + 1);
        const auto second = rest.find(';');
        const std::string_view save = rest.substr(0, second);
        literalsInValue_ = save != "0";
        if (second != std::string_view::npos && second + 1 < rest.size())
            blank_ = QString::fromUtf8(rest.substr(second + 1).data(), 1).front();
    }
    const QString p = QString::fromUtf8(pattern.data(), static_cast<qsizetype>(pattern.size()));
    std::size_t inputs = 0;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        if (c == QLatin1Char('!') || c == QLatin1Char('>') || c == QLatin1Char('<'))
            continue;  // no position
        if (c == QLatin1Char('\\') && i + 1 < p.size()) {
            positions_.push_back({false, p[++i]});
            continue;
        }
        if (c == QLatin1Char('_')) {  // a blank separator
            positions_.push_back({false, QLatin1Char(' ')});
            continue;
        }
        const QChar q = c.unicode() < 0x80 ? qtInputChar(static_cast<char>(c.unicode())) : QChar();
        if (!q.isNull()) {
            if (inputs == maxInputs) break;  // the separators after the last one stay
            positions_.push_back({true, q});
            ++inputs;
        } else {
            positions_.push_back({false, c});
        }
    }
}

QString EditMask::inputMask(bool upperCase) const {
    QString out;
    if (upperCase) out += QLatin1Char('>');
    for (const Position& p : positions_) {
        if (!p.input && qtMeta(p.ch)) out += QLatin1Char('\\');
        out += p.ch;
    }
    out += QLatin1Char(';');
    out += blank_;
    return out;
}

QString EditMask::placeholder() const {
    QString out;
    for (const Position& p : positions_) out += p.input ? blank_ : p.ch;
    return out;
}

std::string EditMask::value(const QString& shown) const {
    QString out;
    bool typed = false;
    for (std::size_t i = 0; i < positions_.size(); ++i) {
        const QChar c =
            static_cast<qsizetype>(i) < shown.size() ? shown[static_cast<qsizetype>(i)] : blank_;
        if (positions_[i].input) {
            const bool empty = c == blank_ || c == QLatin1Char(' ');
            typed = typed || !empty;
            out += empty ? QLatin1Char(' ') : c;
        } else if (literalsInValue_) {
            out += positions_[i].ch;
        }
    }
    // Erased to blanks and separators, it holds nothing, as an edit never typed into.
    return typed ? out.toStdString() : std::string();
}

bool EditMask::accepts(std::size_t at, QChar c) const {
    for (; at < positions_.size() && !positions_[at].input; ++at)
        if (positions_[at].ch == c) return true;  // typing the separator steps over it
    if (at >= positions_.size()) return false;
    switch (positions_[at].ch.unicode()) {
        case '9':
        case '0':
            return c.isDigit();
        case '#':
            return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-');
        case 'A':
        case 'a':
            return c.isLetter();
        case 'N':
        case 'n':
            return c.isLetterOrNumber();
        default:
            return c.isPrint();
    }
}

QString EditMask::shown(std::string_view value) const {
    const QString v = QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
    QString out;
    qsizetype next = 0;
    for (const Position& p : positions_) {
        if (!p.input && !literalsInValue_) {
            out += p.ch;
            continue;
        }
        const QChar c = next < v.size() ? v[next] : QLatin1Char(' ');
        ++next;
        if (!p.input)
            out += p.ch;
        else
            out += c == QLatin1Char(' ') ? blank_ : c;
    }
    // What the mask fills in by itself is left to it: a blank cannot stand in a required
    // position of a text given to the edit. The text ends after the last typed character and
    // the separators that follow it.
    qsizetype end = 0;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (positions_[static_cast<std::size_t>(i)].input && out[i] != blank_) end = i + 1;
    }
    while (end > 0 && end < out.size() && !positions_[static_cast<std::size_t>(end)].input) ++end;
    out.truncate(end);
    return out;
}

}  // namespace zuli::window
