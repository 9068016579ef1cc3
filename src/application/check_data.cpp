/*
 * Walks the form in a fixed order and hands each problem to a callback, whose answer decides
 * whether the walk goes on. One walker serves two uses: checkData() shows problems as they come
 * and stops at the first one that is not let through, while forEachProblem() visits them all
 * without showing any. Both therefore apply the same rules in the same order. Steps for a page
 * that is not shown pass without a report.
 */
#include "application/check_data.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include "application/form_text.h"
#include "application/lists.h"
#include "application/mask_fit.h"
#include "application/messages.h"
#include "application/rules.h"
#include "application/rules_fields.h"
#include "components/text.h"

namespace zuli::application {

namespace {

using namespace messages;

// Receives each problem in order; false ends the walk.
using Emit = std::function<bool(CheckFailure&&)>;

CheckFailure at(std::string_view message, BoxKind box, Page page, Control focus) {
    return {.message = std::string(message), .box = box, .page = page, .focus = focus};
}

// Message and page come from the field's own table entry, so the caller chooses just the field and
// the kind of box.
CheckFailure hintAt(Control c, BoxKind box = BoxKind::Info) {
    const FieldInfo& f = fieldInfo(c);
    return at(f.hint, box, f.page, c);
}

// Text made up of blanks counts as missing here, unlike in requiredFields().
bool blank(const FormState& s, Control c) { return text::trim(s.text(c)).empty(); }

// Mode items 2 to 4 are the stored MODULE values 3 to 5, because the record adds one to the item.
bool modeNeedsQualityColumns(int modeIndex) { return modeIndex >= 2 && modeIndex <= 4; }

// Every step returns true to go on and false once the callback has ended the walk. A problem that
// was reported but let through therefore counts as true. The walker keeps references only, so
// state, clock and callback must outlive it.
class Walk {
  public:
    Walk(const FormState& s, const calendar::Clock& clock, const Emit& emit)
        : s_(s), clock_(clock), emit_(emit) {}

    // False when a problem ended the walk.
    bool run() {
        // The order of this chain is the order in which the user meets the problems, and && skips
        // the remaining steps after a false.
        return changeApplication() && institution() && kindCodes() && applicant() &&
               applicationData() && caseChanges() && filing() && authorisedParty() &&
               conversion() && siteEntry();
    }

  private:
    bool report(CheckFailure f) { return emit_(std::move(f)); }
    // True when there is nothing to report or when the callback lets the problem pass. The failure
    // argument is built before the condition is looked at, so building it must be harmless when
    // the condition is false.
    bool reportIf(bool cond, CheckFailure f) { return !cond || report(std::move(f)); }

    // A form-order walk: each required field whose text is empty, blanks counting as filled.
    bool requiredFields(Page page) {
        for (Control c : formOrder(page))
            if (!reportIf(s_.required(c) && s_.text(c).empty(), hintAt(c))) return false;
        return true;
    }

    // Goes by the count that the list shows as text, hence the comparison with "0".
    bool listEmpty(ListId id) const { return s_.list(id).countCell() == "0"; }

    // A value that would be saved but that its field's mask cannot show (read from a file).
    bool fitsItsMask(Control c) {
        const std::string value = text::trim(s_.text(c));
        const auto misfit = maskMisfit(c, s_.scheme(), value);
        if (!misfit) return true;
        const FieldInfo& f = fieldInfo(c);
        return report(at(maskMisfitMessage("「" + std::string(f.label) + "」", value, *misfit),
                         BoxKind::Error, f.page, c));
    }
    // The same for the rows of a one-column list typed through a mask (separators that the
    // list shows left out).
    bool rowsFitTheirMask(ListId id) {
        const DetailList& l = s_.list(id);
        const ListColumn& column = listInfo(id).columns[0];
        for (std::size_t r = 1; r <= l.dataRowCount(); ++r) {
            // A cell "12.34-5" is tested as "12345", the form in which the mask takes it.
            const std::string value = detail::without(text::trim(l.cell(1, r)), ".-");
            const auto misfit = maskMisfit(column.entry, s_.scheme(), value);
            if (!misfit) continue;
            const std::string place =
                "「" + std::string(column.heading) + "」第 " + std::to_string(r) + " 筆";
            if (!report({.message = maskMisfitMessage(place, value, *misfit),
                         .box = BoxKind::Error,
                         .list = id,
                         .row = r}))
                return false;
        }
        return true;
    }

    bool changeApplication() {
        // Applies to change applications only: 12 characters after trimming are reported and 13
        // pass.
        return reportIf(s_.selection().button == KindButton::RadioButton2 &&
                            trimmedLength(s_.text(Control::MaskEdit2)) < 13,
                        hintAt(Control::MaskEdit2));
    }

    bool institution() {
        return reportIf(s_.scheme() == Scheme::QMR1121 && blank(s_, Control::HiComboBox1),
                        hintAt(Control::HiComboBox1));
    }

    // The codes of page "一、申請類別" that this kind saves.
    bool kindCodes() {
        // Kind 1 has MaskEdit1 tested and RadioButton2 has MaskEdit2 tested. A conversion, kind 5,
        // passes both lines untested, so a value left in either field does not hold it up.
        if (s_.ApplyKind() == 1 && !fitsItsMask(Control::MaskEdit1)) return false;
        return s_.selection().button != KindButton::RadioButton2 || fitsItsMask(Control::MaskEdit2);
    }

    bool applicant() {
        // The length test also catches an empty field. If the page walk then reports the same
        // field with the same hint, forEachProblem() drops the repeat.
        return reportIf(trimmedLength(s_.text(Control::Edit41)) < 8, hintAt(Control::Edit41)) &&
               requiredFields(Page::TabSheet14);
    }

    bool applicationData() {
        if (!s_.pageShown(Page::TabSheet2)) return true;
        // Sites are demanded of new applications only. The further columns matter just for some
        // modes, and an empty list has no rows for that second test to report.
        if (s_.selection().button == KindButton::RadioButton1) {
            if (!reportIf(listEmpty(ListId::AdvSG1),
                          at(SitesMissing, BoxKind::Info, Page::TabSheet5, Control::Edit42)))
                return false;
            if (modeNeedsQualityColumns(s_.modeIndex()) && !siteQualityColumns()) return false;
        }
        if (!requiredFields(Page::TabSheet6)) return false;
        const bool categories = s_.scheme() == Scheme::QMR1122;
        const ListId products = productList(s_.scheme());
        // The scheme decides which list must have rows, and also the message, page and field that
        // the user is sent to.
        if (!reportIf(listEmpty(products), categories ? at(ProductNamesMissing, BoxKind::Info,
                                                           Page::TabSheet4, Control::HCodeBox5)
                                                      : at(CommodityCodesMissing, BoxKind::Info,
                                                           Page::TabSheet7, Control::MaskEdit12)))
            return false;
        if (!categories && !rowsFitTheirMask(ListId::AdvSG2)) return false;
        // Kind 2 is sub-kind item 0 under RadioButton2, the one kind that must list serials.
        return reportIf(s_.ApplyKind() == 2 && listEmpty(ListId::AdvSG3),
                        at(SerialsMissing, BoxKind::Info, Page::TabSheet8, Control::Edit14));
    }

    bool siteQualityColumns() {
        const DetailList& sites = s_.list(ListId::AdvSG1);
        const std::size_t n = sites.dataRowCount();
        for (std::size_t r = 1; r <= n; ++r) {
            // Each blank cell is a problem of its own: if row 2 lacks columns 5 and 7, two
            // problems are reported, both with row 2. They carry a row but no focus field, so
            // forEachProblem() never treats them as repeats.
            for (const auto& [column, tail] : {std::pair{std::size_t{5}, SiteRowIssuer},
                                               std::pair{std::size_t{6}, SiteRowNumber},
                                               std::pair{std::size_t{7}, SiteRowValidity}}) {
                if (!text::trim(sites.cell(column, r)).empty()) continue;
                CheckFailure f{
                    .message = std::string(SiteRowPrefix) + std::to_string(r) + std::string(tail),
                    .box = BoxKind::Info,
                    .list = ListId::AdvSG1,
                    .row = r};
                if (!report(std::move(f))) return false;
            }
        }
        return true;
    }

    bool caseChanges() {
        return reportIf(s_.pageShown(Page::TabSheet3) && listEmpty(ListId::AdvSG6),
                        at(CaseChangesMissing, BoxKind::Info, Page::TabSheet3, Control::HCodeBox4));
    }

    bool filing() {
        if (!s_.pageShown(Page::TabSheet11)) return true;
        for (Control c : {Control::Memo1, Control::Edit21, Control::Edit22})
            if (!reportIf(blank(s_, c), hintAt(c))) return false;
        return true;
    }

    bool authorisedParty() {
        if (!s_.pageShown(Page::TabSheet12)) return true;
        // The general walk comes first, so a field left empty gets its ordinary hint before the
        // stricter length and date tests below.
        if (!requiredFields(Page::TabSheet12)) return false;
        if (!reportIf(trimmedLength(s_.text(Control::Edit43)) < 8,
                      hintAt(Control::Edit43, BoxKind::Error)))
            return false;
        // Untrimmed: a date of blanks is no date; an empty one fails too.
        const std::string& date = s_.text(Control::MaskEdit8);
        // The size is tested first, so rocDateVerdict() is asked only about texts of exactly 7
        // characters.
        return reportIf(
            date.size() != 7 || rocDateVerdict(date) != DateVerdict::Valid,
            at(AuthorisationDateMalformed, BoxKind::Error, Page::TabSheet12, Control::MaskEdit8));
    }

    bool conversion() {
        if (!s_.pageShown(Page::TabSheet13)) return true;
        // The mask test precedes the required fields, so a misfitting value read from a file is
        // reported before any gap on the page.
        return fitsItsMask(Control::MaskEdit10) && requiredFields(Page::TabSheet13) &&
               reportIf(trimmedLength(s_.text(Control::Edit44)) < 8, hintAt(Control::Edit44)) &&
               reportIf(listEmpty(ListId::AdvSG7), at(TransfersMissing, BoxKind::Info,
                                                      Page::TabSheet13, Control::MaskEdit3)) &&
               rowsFitTheirMask(ListId::AdvSG7);
    }

    // The production-site entry belongs to page "三、申請資料": when that page is not in use
    // (a certificate conversion) what is left in the entry is neither saved nor printed, so it
    // cannot hold the application up, and no hidden page is turned to.
    bool siteEntry() {
        if (!s_.pageShown(Page::TabSheet2)) return true;
        // An empty optional means that the validity raises no problem. Otherwise the walk goes on
        // to the country test only if the callback allows it.
        if (auto validity = validityProblem(s_, clock_); validity && !report(std::move(*validity)))
            return false;
        // Carries no page, field or row, so there is no place in the form to turn to.
        return reportIf(s_.orgCountryRefused(),
                        {.message = std::string(messages::NotRecognised), .box = BoxKind::Error});
    }

    const FormState& s_;
    const calendar::Clock& clock_;
    const Emit& emit_;
};

}  // namespace

// The state is not const because the status line is cleared first and showFailure() works on it. A
// result without a failure means that nothing stopped the walk, not that nothing was shown:
// problems answered with Flow::Go are not recorded.
CheckResult checkData(FormState& state, const calendar::Clock& clock) {
    state.showStatus("");
    CheckResult result;
    const Emit emit = [&](CheckFailure&& f) {
        if (showFailure(state, f) == Flow::Go) return true;
        // Moved only after showFailure() has used it. Returning false then ends the walk, so at
        // most one failure is stored.
        result.failure = std::move(f);
        return false;
    };
    // The return value is not needed, because the callback has already stored the failure that
    // ended the walk.
    Walk(state, clock, emit).run();
    return result;
}

// The callback answers true throughout, so the walk reaches its end and the state stays unchanged.
void forEachProblem(const FormState& state, const calendar::Clock& clock,
                    const std::function<void(CheckFailure&&)>& visit) {
    // Only problems with a field can repeat; rows' problems have none.
    std::vector<std::pair<Control, std::string>> shown;
    const Emit emit = [&](CheckFailure&& f) {
        if (f.focus) {
            // Field and message must both match: the same field with a different message is still
            // visited.
            const bool repeated = std::any_of(shown.begin(), shown.end(), [&](const auto& o) {
                return o.first == *f.focus && o.second == f.message;
            });
            if (repeated) return true;
            // Recorded before the visit, since the message is moved away there.
            shown.emplace_back(*f.focus, f.message);
        }
        visit(std::move(f));
        return true;
    };
    Walk(state, clock, emit).run();
}

// The problems come out in walk order, and an empty vector means none were found.
std::vector<CheckFailure> collectProblems(const FormState& state, const calendar::Clock& clock) {
    std::vector<CheckFailure> out;
    forEachProblem(state, clock, [&](CheckFailure&& f) { out.push_back(std::move(f)); });
    return out;
}

}  // namespace zuli::application
