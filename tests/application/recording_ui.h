#pragma once
// A FormUi that records every call in order and answers questions from a queue, so that
// tests can check exact texts, box kinds, page turns and focus targets.

#include <deque>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "application/fields.h"
#include "application/form_ui.h"
#include "application/pages.h"

namespace zuli::application::testing {

struct UiEvent {
    enum class Kind { Status, Error, Info, Plain, Question, Turn, Focus };
    Kind kind;
    std::string text;                      // Status, Error, Info, Plain, Question
    Page page = Page::TabSheet1;           // Turn
    Control control = Control::MaskEdit1;  // Focus

    friend bool operator==(const UiEvent&, const UiEvent&) = default;
};

// Readable test failures.
inline void PrintTo(const UiEvent& e, std::ostream* os) {
    static constexpr const char* kinds[] = {"status",   "error", "info", "plain",
                                            "question", "turn",  "focus"};
    *os << kinds[static_cast<int>(e.kind)] << "(";
    if (e.kind == UiEvent::Kind::Turn)
        *os << pageInfo(e.page).name;
    else if (e.kind == UiEvent::Kind::Focus)
        *os << fieldInfo(e.control).name;
    else
        *os << e.text;
    *os << ")";
}

inline UiEvent statusEvent(std::string_view t) { return {UiEvent::Kind::Status, std::string(t)}; }
inline UiEvent errorEvent(std::string_view t) { return {UiEvent::Kind::Error, std::string(t)}; }
inline UiEvent infoEvent(std::string_view t) { return {UiEvent::Kind::Info, std::string(t)}; }
inline UiEvent plainEvent(std::string_view t) { return {UiEvent::Kind::Plain, std::string(t)}; }
inline UiEvent questionEvent(std::string_view t) {
    return {UiEvent::Kind::Question, std::string(t)};
}
inline UiEvent turnEvent(Page p) { return {UiEvent::Kind::Turn, {}, p}; }
inline UiEvent focusEvent(Control c) { return {UiEvent::Kind::Focus, {}, Page::TabSheet1, c}; }

class RecordingUi : public FormUi {
  public:
    void showStatus(std::string_view text) override { events.push_back(statusEvent(text)); }
    void errorBox(std::string_view text) override { events.push_back(errorEvent(text)); }
    void infoBox(std::string_view text) override { events.push_back(infoEvent(text)); }
    void plainBox(std::string_view text) override { events.push_back(plainEvent(text)); }
    bool askYesNo(std::string_view question) override {
        events.push_back(questionEvent(question));
        if (answers.empty()) return false;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void turnTo(Page page) override { events.push_back(turnEvent(page)); }
    void focus(Control control) override { events.push_back(focusEvent(control)); }

    // Events other than status-line writes (most tests look at boxes, turns and focus).
    std::vector<UiEvent> shown() const {
        std::vector<UiEvent> out;
        for (const auto& e : events)
            if (e.kind != UiEvent::Kind::Status) out.push_back(e);
        return out;
    }
    void clear() { events.clear(); }

    std::vector<UiEvent> events;
    std::deque<bool> answers;  // answers to askYesNo, "否" when empty
};

}  // namespace zuli::application::testing
