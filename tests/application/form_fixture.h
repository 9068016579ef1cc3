#pragma once
// A form in a scheme with a recording message interface, and small helpers the form tests share.

#include <set>

#include "application/form_state.h"
#include "recording_ui.h"

namespace zuli::application::testing {

struct Form {
    explicit Form(Scheme scheme) : form(scheme, ui) { ui.clear(); }
    RecordingUi ui;
    FormState form;

    FormState* operator->() { return &form; }

    std::set<Page> shownTopPages() const {
        std::set<Page> out;
        for (const auto& p : pages())
            if (p.control == PageControl::PageControl1 && form.pageShown(p.page)) out.insert(p.page);
        return out;
    }
};

inline const char* schemeName(Scheme s) { return s == Scheme::QMR1121 ? "QMR1121" : "QMR1122"; }

}  // namespace zuli::application::testing
