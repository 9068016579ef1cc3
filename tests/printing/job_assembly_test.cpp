// Both print jobs as the window's commands make them: the templates of every situation in
// order, the lists' fixed order, the transfer agreements and the approval page, the recipient
// set before the check, and the same pages on every run.

#include "printing/job_assembly.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../application/form_fixture.h"
#include "application/codelists.h"
#include "application/form_ui.h"
#include "fixed_metrics.h"
#include "printing/job_pages.h"

namespace zuli::printing {
namespace {

using application::Control;
using application::FormState;
using application::KindButton;
using application::ListId;
using application::Scheme;
using Names = std::vector<std::string_view>;

// A fixed day keeps dated text the same on every run. The transfer agreement's year 一百一十三 follows
// from it: 2024 − 1911 = 113 in the Taiwanese calendar.
const calendar::FixedClock kClock({2024, 5, 7});

// Lays the job out with fixed character widths, so line breaks and page counts don't depend on the
// fonts of the machine that runs the tests.
std::vector<Page> pagesOf(const PrintJob& job) { return jobPages(job, kFixedMetrics); }

// Takes the place of the window's dialogs: the text of every message box is collected in shown, so
// a test can tell whether a command complained and how often. Status texts are dropped and
// questions are answered no without a record.
class QuietUi : public application::FormUi {
  public:
    void showStatus(std::string_view) override {}
    void errorBox(std::string_view t) override { shown.emplace_back(t); }
    void infoBox(std::string_view t) override { shown.emplace_back(t); }
    void plainBox(std::string_view t) override { shown.emplace_back(t); }
    bool askYesNo(std::string_view) override { return false; }
    void turnTo(application::Page) override {}
    void focus(Control) override {}
    std::vector<std::string> shown;
};

struct Window {
    explicit Window(Scheme scheme) : state(scheme, ui) {}
    // Has to be declared before state: members are built in the order of declaration, and state's
    // constructor is given ui.
    QuietUi ui;
    FormState state;
    // The jobs of one window fill these same reports, so what a run writes is still there for the
    // next one. Several tests below rely on that.
    ReportTemplates templates;

    // A refused check gives a one-name list, which keeps it apart from a job that was made but has
    // nothing to print, an empty list.
    Names formJob() {
        auto job = printApplicationForm(state, templates, kClock);
        return job ? job->templateNames() : Names{"(check failed)"};
    }
    Names attachmentsJob() {
        auto job = printAttachments(state, templates, kClock);
        return job ? job->templateNames() : Names{"(check failed)"};
    }
};

// An application of the kind and mode that passes the completeness check: every page the
// kind uses holds what it needs. Only an approval case gives a reason.
std::unique_ptr<Window> complete(Scheme scheme, int kind, int module = 1) {
    // Kept on the heap, so ui and state stay at the same address when the window is handed to the
    // test.
    auto w = std::make_unique<Window>(scheme);
    FormState& s = w->state;
    // Kind and mode come first, because what has to be filled in depends on them.
    s.selectApplyKind(kind);
    s.radBtn();
    s.selectModule(module);
    // True for kind 7 alone. A reason adds the approval page to the form job whatever the kind, so
    // giving one everywhere would change the expected names of the other cases.
    application::testing::fillCompleteApplication(s, kind == 7);
    return w;
}

// Runs both commands on the same window for every case. In commodity mode 1 the attachments
// include Tqmr1121_r03, in modes 2 and 7 they don't. Conversion puts Tqmr1121_r06 in the form job
// and leaves the attachments empty.
TEST(PrintJobs, EverySituation) {
    struct Case {
        const char* what;
        Scheme scheme;
        int kind, module;
        Names form, attachments;
    };
    constexpr auto A = Scheme::QMR1121, B = Scheme::QMR1122;
    const Case cases[] = {
        {"new, mode 1",
         A,
         1,
         1,
         {"Tqmr1121_r12"},
         {"Tqmr1121_r01", "Tqmr1121_r03", "Tqmr1121_r04"}},
        {"series models, mode 1",
         A,
         2,
         1,
         {"Tqmr1121_r12"},
         {"Tqmr1121_r01", "Tqmr1121_r03", "Tqmr1121_r04"}},
        {"extension, mode 1",
         A,
         3,
         1,
         {"Tqmr1121_r12"},
         {"Tqmr1121_r01", "Tqmr1121_r03", "Tqmr1121_r04"}},
        {"change, mode 1",
         A,
         6,
         1,
         {"Tqmr1121_r12"},
         {"Tqmr1121_r01", "Tqmr1121_r03", "Tqmr1121_r04"}},
        {"approval, mode 1",
         A,
         7,
         1,
         {"Tqmr1121_r12", "approval"},
         {"Tqmr1121_r01", "Tqmr1121_r03", "Tqmr1121_r04"}},
        {"new, mode 2", A, 1, 2, {"Tqmr1121_r12"}, {"Tqmr1121_r01", "Tqmr1121_r04"}},
        {"new, mode 7", A, 1, 7, {"Tqmr1121_r12"}, {"Tqmr1121_r01", "Tqmr1121_r04"}},
        {"authorisation", A, 4, 1, {"Tqmr1121_r12"}, {"Tqmr1121_r05"}},
        {"conversion", A, 5, 1, {"Tqmr1121_r12", "Tqmr1121_r06"}, {}},
        {"voluntary new", B, 1, 1, {"Tqmr1121_rV2"}, {"Tqmr1121_rV1", "Tqmr1121_rV4"}},
        {"voluntary extension, mode 4",
         B,
         3,
         4,
         {"Tqmr1121_rV2"},
         {"Tqmr1121_rV1", "Tqmr1121_rV4"}},
        {"voluntary change", B, 6, 1, {"Tqmr1121_rV2"}, {"Tqmr1121_rV1", "Tqmr1121_rV4"}},
        {"voluntary approval",
         B,
         7,
         1,
         {"Tqmr1121_rV2", "approval"},
         {"Tqmr1121_rV1", "Tqmr1121_rV4"}},
        {"voluntary re-application", B, 4, 1, {"Tqmr1121_rV2"}, {}},
        {"voluntary conversion", B, 5, 1, {"Tqmr1121_rV2"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = complete(c.scheme, c.kind, c.module);
        EXPECT_EQ(w->formJob(), c.form);
        EXPECT_EQ(w->attachmentsJob(), c.attachments);
        // The text after << is evaluated only when the check fails, and then shown has an entry,
        // so front() isn't called on an empty vector.
        EXPECT_TRUE(w->ui.shown.empty()) << w->ui.shown.front();
    }
}

TEST(PrintJobs, ListsWithTwoOrMoreRowsInTheirFixedOrder) {
    // With its starting rows this application gets no list page; a list is printed from its second
    // row on.
    auto w = complete(Scheme::QMR1121, 1);
    EXPECT_EQ(w->formJob(), Names{"Tqmr1121_r12"});

    // Three series models and two test reports: the reports first.
    w->state.list(ListId::AdvSG3).appendRow({"ZL-102"});
    // The window starts with one model, so these two make three.
    w->state.list(ListId::AdvSG3).appendRow({"ZL-103"});
    w->state.list(ListId::AdvSG4).appendRow({"L1", "R1"});
    w->state.list(ListId::AdvSG4).appendRow({"L2", "R2"});
    EXPECT_EQ(w->formJob(), (Names{"Tqmr1121_r12", "Tqmr1121_r02_5", "Tqmr1121_r02_4"}));

    // Every list: sites, codes, reports, certificates, then series models.
    w->state.list(ListId::AdvSG1).appendRow({"2", "TW", "二廠", "台南市", "TW-SGS", "QA-2"});
    w->state.list(ListId::AdvSG2).appendRow({"12345678902B"});
    w->state.list(ListId::AdvSG5).appendRow({"1", "CI1", "1120101", "1150101"});
    w->state.list(ListId::AdvSG5).appendRow({"1", "CI2", "1120101", "1150101"});
    // The order is fixed in the job and isn't that of the numbers in the names: _2, _3, _5, _6 and
    // then _4.
    EXPECT_EQ(w->formJob(), (Names{"Tqmr1121_r12", "Tqmr1121_r02_2", "Tqmr1121_r02_3",
                                   "Tqmr1121_r02_5", "Tqmr1121_r02_6", "Tqmr1121_r02_4"}));
    // Two commodity codes: both on the form, and the list as well.
    const auto job = printApplicationForm(w->state, w->templates, kClock);
    ASSERT_TRUE(job);
    EXPECT_EQ(pagesOf(*job).at(0).label("QRLabel120")->text, "12345678901A");
    EXPECT_EQ(pagesOf(*job).at(0).label("QRLabel130")->text, "12345678902B");
}

TEST(PrintJobs, InstitutionHeaderOfEachRun) {
    auto w = complete(Scheme::QMR1121, 1);
    const auto all = application::institutions();
    // The same window and templates serve all three runs, so a heading left over from the run
    // before would show up here.
    for (std::size_t item : {7u, 2u, 1u}) {
        (void)w->state.setText(Control::HiComboBox1, all[item].name);
        const auto job = printApplicationForm(w->state, w->templates, kClock);
        ASSERT_TRUE(job);
        ASSERT_EQ(job->templateNames(), Names{"Tqmr1121_r12"});
        EXPECT_EQ(pagesOf(*job)[0].label("QRLabel138")->text, all[item].name);
        EXPECT_EQ(pagesOf(*job)[0].label("QRLabel139")->text, all[item].english);
    }
}

TEST(PrintJobs, TransferAgreementPerConvertedCertificate) {
    auto w = complete(Scheme::QMR1121, 5);
    (void)w->state.setText(Control::HiComboBox1, application::institutions()[3].name);
    // The window starts with one certificate, CI123456789012, and these two bring it to three,
    // each with an agreement of its own.
    w->state.list(ListId::AdvSG7).appendRow({"CI123456789013"});
    w->state.list(ListId::AdvSG7).appendRow({"CI123456789014"});
    // The attachments command has not run: the form job sets the agreements' recipient.
    const auto job = printApplicationForm(w->state, w->templates, kClock);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->templateNames(),
              (Names{"Tqmr1121_r12", "Tqmr1121_r06", "Tqmr1121_r06", "Tqmr1121_r06"}));
    const std::vector<Page> pages = pagesOf(*job);
    ASSERT_EQ(pages.size(), 4u);
    // Page 0 is the form, so the agreements start at 1. Their certificates end in 2, 3 and 4,
    // hence i + 1: page 1 carries CI123456789012.
    for (std::size_t i = 1; i <= 3; ++i) {
        const Page& page = pages[i];
        EXPECT_EQ(page.label("QRLabel39")->text, "CI12345678901" + std::to_string(i + 1));
        EXPECT_EQ(page.label("QRLabel56")->text, "CI12345678901" + std::to_string(i + 1));
        EXPECT_EQ(page.label("QRLabel39")->font.points, 16);
        EXPECT_EQ(page.label("QRLabel50")->text, "存續公司");
        EXPECT_EQ(page.label("QRLabel52")->text, "佐立電機股份有限公司");
        EXPECT_EQ(page.label("QRLabel26")->text, "國立成功大學防火安全研究中心");
        EXPECT_EQ(page.label("QRLabel29")->text,
                  "Department of Certification Fire Protection and Safety Research Center "
                  "National Cheng Kung University");
        EXPECT_EQ(page.label("lbl_y")->text, "一百一十三");
    }
}

TEST(PrintJobs, ApprovalPageWhateverTheKind) {
    auto w = complete(Scheme::QMR1121, 1);
    // The second model brings in a list page, which shows that the approval page comes after the
    // lists. The kind is 1 here, so it's the reason that adds the page.
    w->state.list(ListId::AdvSG3).appendRow({"ZL-102"});
    (void)w->state.setText(Control::Memo1, "原因一\r\n原因二");
    EXPECT_EQ(w->formJob(), (Names{"Tqmr1121_r12", "Tqmr1121_r02_4", "approval"}));
}

TEST(PrintJobs, AuthorisationItemKeptFromAnEarlierChoice) {
    // Authorisation chosen, then a new application: the group still shows "授權申請案".
    auto w = complete(Scheme::QMR1121, 4);
    // Changes the kind to 1 but leaves subKind at 4, and the two assertions below make sure that
    // this state was really reached.
    w->state.clickKindButton(KindButton::RadioButton1);
    ASSERT_EQ(w->state.ApplyKind(), 1);
    ASSERT_EQ(w->state.selection().subKind, 4);
    const auto job = printAttachments(w->state, w->templates, kClock);
    ASSERT_TRUE(job);
    // The check passes and a job is returned, but it has no parts. A caller must therefore look at
    // empty() as well as at whether there is a job.
    EXPECT_TRUE(job->empty());
    EXPECT_TRUE(job->parts.empty());
}

TEST(PrintJobs, RecipientIsSetBeforeTheCheck) {
    auto w = complete(Scheme::QMR1121, 1);
    const auto all = application::institutions();
    (void)w->state.setText(Control::HiComboBox1, all[7].name);
    ASSERT_EQ(w->attachmentsJob(), (Names{"Tqmr1121_r01", "Tqmr1121_r03", "Tqmr1121_r04"}));
    // The captions are read from the templates and not from printed pages, because this kind
    // doesn't print r05 and r06, yet they get the recipient too.
    Report* letters[] = {&w->templates.r03, &w->templates.r04, &w->templates.r05,
                         &w->templates.r06};
    for (Report* l : letters) EXPECT_EQ(l->caption("QRLabel26"), all[7].name);

    // No institution: the check stops the command, yet the letters already carry the blank.
    (void)w->state.setText(Control::HiComboBox1, "");
    EXPECT_FALSE(printAttachments(w->state, w->templates, kClock));
    // One box in total: the run before this one passed without a message.
    EXPECT_EQ(w->ui.shown.size(), 1u);
    for (Report* l : letters) EXPECT_EQ(l->caption("QRLabel26"), "");

    // The next run that passes sets it again before printing.
    (void)w->state.setText(Control::HiComboBox1, all[2].name);
    const auto job = printAttachments(w->state, w->templates, kClock);
    ASSERT_TRUE(job);
    // Page 0 belongs to Tqmr1121_r01, so the first letter with a recipient is page 1.
    EXPECT_EQ(pagesOf(*job).at(1).label("QRLabel26")->text, all[2].name);
    EXPECT_EQ(pagesOf(*job).at(1).label("QRLabel29")->text, all[2].english);
}

TEST(PrintJobs, FailedCheckMakesNoJob) {
    auto w = complete(Scheme::QMR1121, 1);
    (void)w->state.setText(Control::Edit1, "");
    EXPECT_FALSE(printApplicationForm(w->state, w->templates, kClock));
    EXPECT_EQ(w->ui.shown.size(), 1u);
    // Nothing was filled.
    EXPECT_EQ(w->templates.r12.caption("QRLabel108"), "空白");
}

// Compares items in their order and without tolerance, since the same input has to give exactly
// the same layout. The sizes are compared first, so that b isn't read past its end.
bool samePages(const std::vector<Page>& a, const std::vector<Page>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t p = 0; p < a.size(); ++p) {
        const auto &x = a[p].items, &y = b[p].items;
        if (x.size() != y.size()) return false;
        for (std::size_t i = 0; i < x.size(); ++i)
            if (x[i].kind != y[i].kind || x[i].name != y[i].name || x[i].left != y[i].left ||
                x[i].top != y[i].top || x[i].width != y[i].width || x[i].height != y[i].height ||
                x[i].text != y[i].text || !(x[i].font == y[i].font) || x[i].fit != y[i].fit ||
                x[i].align != y[i].align || x[i].framed != y[i].framed)
                return false;
    }
    return true;
}

// The same application prints the same pages every time, whatever printed in between.
TEST(PrintJobs, PrintingTwiceGivesTheSamePages) {
    auto w = complete(Scheme::QMR1121, 5);
    // Enough rows for a list page, and the second certificate and the reason below add another
    // agreement and the approval page, so many kinds of page take part in the comparison.
    for (int i = 0; i < 3; ++i) w->state.list(ListId::AdvSG3).appendRow({"M" + std::to_string(i)});
    w->state.list(ListId::AdvSG7).appendRow({"CI123456789099"});
    (void)w->state.setText(Control::Memo1, "理由");
    auto other = complete(Scheme::QMR1121, 4);
    // 40 long rows of another kind of application, so that anything left in the shared templates
    // would differ clearly from the first job.
    for (int i = 0; i < 40; ++i)
        other->state.list(ListId::AdvSG3).appendRow({std::string(30, 'L')});

    // These jobs are kept while the templates are filled again, and their pages are laid out once
    // more at the end. The comparison therefore also shows that a finished job isn't changed by
    // later fills.
    const auto formFirst = printApplicationForm(w->state, w->templates, kClock);
    const auto attachFirst = printAttachments(w->state, w->templates, kClock);
    ASSERT_TRUE(formFirst && attachFirst);
    EXPECT_GT(pagesOf(*formFirst).size(), 3u);
    // Another application through the same templates, then the first one again.
    const PagesInUse otherPages = pagesInUse(other->state);
    // The other application has templates of its own, so its commands would leave these alone.
    // Calling the steps directly lets its record fill this window's templates; the jobs they make
    // aren't needed.
    setLetterRecipients(other->state.record(), w->templates);
    QRCompositeReport2AddReports(other->state.record(), otherPages, w->templates, kClock);
    QRCompositeReport1AddReports(other->state.record(), otherPages, w->templates, kClock);
    const auto formAgain = printApplicationForm(w->state, w->templates, kClock);
    const auto attachAgain = printAttachments(w->state, w->templates, kClock);
    ASSERT_TRUE(formAgain && attachAgain);
    EXPECT_TRUE(samePages(pagesOf(*formFirst), pagesOf(*formAgain)));
    EXPECT_TRUE(samePages(pagesOf(*attachFirst), pagesOf(*attachAgain)));
    EXPECT_EQ(formFirst->templateNames(), formAgain->templateNames());
}

}  // namespace
}  // namespace zuli::printing
