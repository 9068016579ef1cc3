/*
 * Builds one SQL statement from an inquiry's own text and the conditions its links deliver. Build
 * sorts the links by Index and asks each for its condition through OnGetCondition; GetCondition
 * makes such a condition from a control's value, after Typed has converted it to the field's type.
 * Link and inquiry point at each other without owning, so SetInquery and both destructors keep the
 * two sides in step. A link with an empty value, or one set to soIgnore, adds nothing to the
 * statement.
 */
#include "data/inquiry.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <stdexcept>

namespace zuli::data {

namespace {

// The result points into the caller's text, which must outlive it. The casts matter because
// isspace is undefined for negative char values, which the bytes of non-ASCII text can be.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool sameWord(std::string_view a, std::string_view b) {
    // Sizes are compared first, since this form of std::equal reads as many characters from b as a
    // has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

bool isEmptyValue(const Value& v) {
    // Only null and zero-length text count as empty: 0, false and a text of blanks are values and
    // give a condition.
    if (isNull(v)) return true;
    const auto* s = std::get_if<std::string>(&v);
    return s && s->empty();
}

template <typename T>
std::optional<T> parseWhole(std::string_view t) {
    T v{};
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // Leftover characters mean failure: read as an integer, "1.5" stops at the point, so Typed
    // goes on to try it as a double.
    if (ec != std::errc{} || end != t.data() + t.size()) return std::nullopt;
    return v;
}

// "('A','B',3)": quoted items are texts (a doubled quote inside stays one), bare items are
// left as texts for the field's type to read. None when the text is not such a list.
std::optional<std::vector<Value>> parseList(std::string_view text) {
    text = trim(text);
    if (text.size() < 2 || text.front() != '(' || text.back() != ')') return std::nullopt;
    text = trim(text.substr(1, text.size() - 2));
    std::vector<Value> items;
    // "()" is a valid list of no items, for which GetCondition gives no condition.
    if (text.empty()) return items;
    std::size_t i = 0;
    while (true) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        std::string item;
        if (i < text.size() && text[i] == '\'') {
            bool closed = false;
            for (++i; i < text.size(); ++i) {
                if (text[i] == '\'') {
                    // Two quotes in a row are one quote of the text, a single one ends the item:
                    // 'O''Brien' is read as O'Brien.
                    if (i + 1 < text.size() && text[i + 1] == '\'') {
                        item += '\'';
                        ++i;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                item += text[i];
            }
            if (!closed) return std::nullopt;
            while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        } else {
            const std::size_t comma = text.find(',', i);
            item = std::string(trim(text.substr(
                i, comma == std::string_view::npos ? std::string_view::npos : comma - i)));
            // An empty bare item is refused, so "(1,,2)" and "(1,)" are no lists, though the
            // quoted '' is a valid empty text.
            if (item.empty() || item.find_first_of("'()") != std::string::npos) return std::nullopt;
            i = comma == std::string_view::npos ? text.size() : comma;
        }
        items.emplace_back(std::move(item));
        if (i >= text.size()) return items;
        // After an item only a comma may follow; "('A' 'B')" ends here.
        if (text[i] != ',') return std::nullopt;
        ++i;
    }
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) {
        // Blank lines are dropped, so a text of nothing but blank lines counts as empty in Build.
        // The newline between the others also ends a "--" comment at its own line.
        if (trim(l).empty()) continue;
        if (!out.empty()) out += '\n';
        out += l;
    }
    return out;
}

}  // namespace

// The inquiry holds plain pointers that Build follows, so a link must leave the list before it
// goes.
THInqueryLink::~THInqueryLink() { SetInquery(nullptr); }

void THInqueryLink::SetInquery(THInquery* inquiry) {
    // Setting the same inquiry again changes nothing: the link is not listed twice and keeps its
    // registration place, which decides among equal Index values.
    if (inquiry == inquery_) return;
    if (inquery_) std::erase(inquery_->links_, this);
    inquery_ = inquiry;
    if (inquery_) inquery_->links_.push_back(this);
}

Join THInqueryLink::JoinOf() const {
    // The first condition has no conjunction.
    return Index() != 0 && Operation() == TSQLOperation::soOR ? Join::Or : Join::And;
}

Value THInqueryLink::Typed(const Value& value) const {
    const auto* text = std::get_if<std::string>(&value);
    switch (fieldType_) {
        case TSQL_FieldType::stString:
            return text ? value : Value{toText(value)};
        case TSQL_FieldType::stNumber:
            if (const auto* b = std::get_if<bool>(&value)) return Value{std::int64_t{*b ? 1 : 0}};
            if (!text) return value;
            // Integers are tried first, so "12" is bound as a whole number and "1.5" as a double.
            // Text that is neither, blanks alone included, throws.
            if (const auto i = parseWhole<std::int64_t>(trim(*text))) return Value{*i};
            if (const auto d = parseWhole<double>(trim(*text))) return Value{*d};
            throw std::invalid_argument("the value for " + fieldName_ + " is no number");
        case TSQL_FieldType::stBoolean: {
            if (std::get_if<bool>(&value)) return value;
            if (const auto* i = std::get_if<std::int64_t>(&value)) return Value{*i != 0};
            if (const auto* d = std::get_if<double>(&value)) return Value{*d != 0};
            const std::string_view t = trim(*text);
            for (const char* yes : {"1", "T", "TRUE", "Y"})
                if (sameWord(t, yes)) return Value{true};
            for (const char* no : {"0", "F", "FALSE", "N"})
                if (sameWord(t, no)) return Value{false};
            throw std::invalid_argument("the value for " + fieldName_ + " is no Boolean");
        }
    }
    return value;
}

Condition THInqueryLink::GetCondition(const Value& value) const {
    if (isEmptyValue(value) || Operation() == TSQLOperation::soIgnore) return {};
    // IN goes to the list overload and everything else is compared here. That overload comes back
    // only when the command is not IN, so the two cannot call each other endlessly.
    if (command_ == TSQLComm::scIN) {
        const auto* text = std::get_if<std::string>(&value);
        if (text && !trim(*text).empty() && trim(*text).front() == '(') {
            const auto list = parseList(*text);
            if (!list)
                throw std::invalid_argument("the list for " + fieldName_ +
                                            " is not a list of values");
            return GetCondition(*list);
        }
        // A value not written as a list becomes a list of one.
        return GetCondition(std::vector<Value>{value});
    }
    return compare(JoinOf(), fieldName_, command_, Typed(value), LikeMode::Pattern);
}

Condition THInqueryLink::GetCondition(const std::vector<Value>& list) const {
    if (list.empty() || Operation() == TSQLOperation::soIgnore) return {};
    // Without IN only the first value of the list is used.
    if (command_ != TSQLComm::scIN) return GetCondition(list.front());
    std::vector<Value> typed;
    typed.reserve(list.size());
    for (const Value& v : list) typed.push_back(Typed(v));
    return inList(JoinOf(), fieldName_, typed);
}

THInquery::~THInquery() {
    // Without this, a link destroyed later would try to remove itself from the list of an inquiry
    // that is gone.
    for (THInqueryLink* link : std::vector(links_)) link->inquery_ = nullptr;
}

Statement THInquery::Build() const {
    std::vector<const THInqueryLink*> ordered(links_.begin(), links_.end());
    // The stable sort keeps registration order among equal Index values. Links left at the default
    // -1 come before the one at 0.
    std::stable_sort(
        ordered.begin(), ordered.end(),
        [](const THInqueryLink* a, const THInqueryLink* b) { return a->Index() < b->Index(); });
    std::vector<Condition> conditions;
    for (const THInqueryLink* link : ordered) {
        Condition c = link->ControlCondition();
        if (c.empty()) continue;
        // Its Operation puts a link with the ANDs or among the alternatives, the first one
        // too (whose conjunction is not written).
        c.join = link->Operation() == TSQLOperation::soOR ? Join::Or : Join::And;
        conditions.push_back(std::move(c));
    }

    // The further SQL is split because its parts go to different places: the condition lines join
    // the links' conditions, while the clauses must follow all conditions.
    const SqlParts other = splitClauses(joinLines(other_));
    std::vector<std::string> lines;
    if (!other.head.empty()) lines.push_back(other.head);
    Statement s = narrow(splitSql(joinLines(sql_)), combine(conditions), lines);
    if (!other.tail.empty()) s.sql += " " + other.tail;

    // Copied into a string at once, since the joined text that trim points into is gone after this
    // statement.
    std::string order(trim(joinLines(orderBy_)));
    if (!order.empty()) {
        // The keyword may be written or left out. Testing the sixth character for a space keeps a
        // column such as "orderno" from being taken for it, so that one gets ORDER BY in front.
        const bool hasKeyword = order.size() > 5 && sameWord(order.substr(0, 5), "ORDER") &&
                                std::isspace(static_cast<unsigned char>(order[5]));
        s.sql += (hasKeyword ? " " : " ORDER BY ") + endSafely(order);
    }
    return s;
}

}  // namespace zuli::data
