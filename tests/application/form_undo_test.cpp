// Undo and redo of the form's steps: whatever the user did, taking every step back returns the
// form to where it started and making them again returns it to where it ended, with the rules'
// state (pages, markings, labels) and not only the values; a kind change that hid pages brings
// them back with their lists; typing merges; a step that does not fit the form changes nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form_fixture.h"
#include "random_operations.h"

namespace zuli::application {
namespace {

using testing::Form;
using testing::RandomOperations;

// What the user entered and what the rules made of it; not where he stands.
struct Entered {
    std::vector<std::string> texts;
    std::vector<std::vector<DetailList::Row>> rows;  // data rows as held, then the entry row
    std::vector<std::string> headings;               // AdvSG1's, which the mode renames
    RuleState rules;
    bool operator==(const Entered&) const = default;
};

Entered entered(const FormState& s) {
    Entered e;
    for (const auto& f : fields()) e.texts.push_back(s.text(f.control));
    for (const auto& info : lists()) {
        const DetailList& l = s.list(info.id);
        auto& rows = e.rows.emplace_back();
        for (std::size_t r = 1; r <= l.entryRow(); ++r) rows.push_back(l.heldRow(r));
    }
    for (std::size_t c = 1; c <= s.list(ListId::AdvSG1).columnCount(); ++c)
        e.headings.push_back(s.list(ListId::AdvSG1).heading(c));
    e.rules = s.rules();
    return e;
}

// One recorded step around an operation; none when it changed nothing entered.
template <typename Op>
std::optional<FormChange> step(FormState& s, Op op) {
    s.beginChange();
    op();
    FormChange c = s.endChange();
    if (c.empty()) return std::nullopt;
    return c;
}

TEST(FormUndo, EveryRandomWalkUndoesToItsStartAndRedoesToItsEnd) {
    for (Scheme scheme : {Scheme::QMR1121, Scheme::QMR1122}) {
        for (unsigned seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(std::string(testing::schemeName(scheme)) + " seed " +
                         std::to_string(seed));
            Form f(scheme);
            RandomOperations walk(f, seed);
            std::vector<FormChange> steps;
            std::vector<Entered> at{entered(f.form)};  // before each step, then the end
            for (int i = 0; i < 300; ++i) {
                // The walk rarely picks a change item, whose presets make fields read-only.
                const auto op = [&] {
                    if (i % 9 == 0)
                        (void)f->selectItem(Control::HCodeBox4, static_cast<int>(seed + i) % 7 - 1);
                    else
                        walk.step();
                };
                if (auto c = step(f.form, op)) {
                    steps.push_back(std::move(*c));
                    at.push_back(entered(f.form));
                } else {
                    // No step: nothing entered changed, only where the user stands.
                    ASSERT_TRUE(entered(f.form) == at.back()) << "operation " << i;
                }
            }
            ASSERT_GT(steps.size(), 50u);
            for (std::size_t k = steps.size(); k-- > 0;) {
                ASSERT_TRUE(f->undo(steps[k])) << "step " << k;
                ASSERT_TRUE(entered(f.form) == at[k]) << "after undoing step " << k;
            }
            for (std::size_t k = 0; k < steps.size(); ++k) {
                ASSERT_TRUE(f->redo(steps[k])) << "step " << k;
                ASSERT_TRUE(entered(f.form) == at[k + 1]) << "after redoing step " << k;
            }
        }
    }
}

TEST(FormUndo, AStepThatDoesNotFitChangesNothing) {
    Form f(Scheme::QMR1121);
    FormState& s = f.form;
    s.turnTo(Page::TabSheet8);
    // One step that writes into two lists: the applicant copied into the sites, a model added.
    (void)s.edit(Control::Edit41, "12345675");
    (void)s.edit(Control::Edit14, "ZR-100");
    const auto both = step(s, [&] {
        f.ui.answers.push_back(true);
        (void)s.TabSheet14Exit();
        (void)s.addRow(ListId::AdvSG3);
    });
    ASSERT_TRUE(both);
    ASSERT_EQ(s.list(ListId::AdvSG1).dataRowCount(), 1u);

    // The model's row goes another way: the step no longer fits, and the site stays too.
    (void)s.moveFirst();
    (void)s.deleteRow(ListId::AdvSG3);
    ASSERT_EQ(s.list(ListId::AdvSG3).dataRowCount(), 0u);
    const Entered before = entered(s);
    EXPECT_FALSE(s.undo(*both));
    EXPECT_TRUE(entered(s) == before);

    // Redoing a step that is done does not fit either.
    const auto typed = step(s, [&] { (void)s.edit(Control::Edit1, "佐立"); });
    ASSERT_TRUE(typed);
    EXPECT_FALSE(s.redo(*typed));
    EXPECT_EQ(s.text(Control::Edit1), "佐立");
    EXPECT_TRUE(s.undo(*typed));
    EXPECT_EQ(s.text(Control::Edit1), "");
}

TEST(FormUndo, UndoingAKindBringsBackItsPagesAndListsAndShowsPageOne) {
    Form f(Scheme::QMR1121);
    FormState& s = f.form;
    s.clickKindButton(KindButton::RadioButton2);
    s.clickSubKind(2);  // "證書資料變更": pages 三 and 四、證書資料變更
    s.turnTo(Page::TabSheet3);
    (void)s.selectItem(Control::HCodeBox4, 0);  // "申請人中文名稱": both fields editable
    (void)s.edit(Control::Edit20, "新名稱");
    (void)s.edit(Control::Edit19, "舊名稱");
    (void)s.addRow(ListId::AdvSG6);
    ASSERT_EQ(s.list(ListId::AdvSG6).dataRowCount(), 1u);
    const Entered before = entered(s);

    const auto conversion = step(s, [&] { s.clickKindButton(KindButton::RadioButton3); });
    ASSERT_TRUE(conversion);
    ASSERT_FALSE(s.pageShown(Page::TabSheet3));
    ASSERT_FALSE(s.pageShown(Page::TabSheet2));
    s.turnTo(Page::TabSheet13);

    f.ui.clear();
    ASSERT_TRUE(s.undo(*conversion));
    EXPECT_TRUE(entered(s) == before);
    EXPECT_TRUE(s.pageShown(Page::TabSheet3));
    EXPECT_EQ(s.list(ListId::AdvSG6).cell(2, 1), "舊名稱");
    EXPECT_TRUE(s.onScreen(Page::TabSheet1));
    EXPECT_EQ(f.ui.events, std::vector<testing::UiEvent>{testing::turnEvent(Page::TabSheet1)});

    ASSERT_TRUE(s.redo(*conversion));
    EXPECT_FALSE(s.pageShown(Page::TabSheet3));
    EXPECT_TRUE(s.pageShown(Page::TabSheet13));
}

TEST(FormUndo, UndoTurnsToTheFieldOrListItChangesWithoutRunningItsRules) {
    Form f(Scheme::QMR1121);
    FormState& s = f.form;
    // A typed step shows its field; its rules do not run again (the issuer's country and the
    // English names' markings come back as they were).
    auto issuer = step(s, [&] { (void)s.edit(Control::HCodeBox2, "JP-JQA"); });
    ASSERT_TRUE(issuer);
    issuer->typed = Control::HCodeBox2;
    ASSERT_EQ(s.text(Control::HCodeBox_Orgcountry), "JP");
    ASSERT_TRUE(s.required(Control::Edit_companyeng));
    s.turnTo(Page::TabSheet14);
    f.ui.clear();
    ASSERT_TRUE(s.undo(*issuer));
    EXPECT_EQ(s.text(Control::HCodeBox2), "");
    EXPECT_EQ(s.text(Control::HCodeBox_Orgcountry), "");
    EXPECT_FALSE(s.required(Control::Edit_companyeng));
    EXPECT_TRUE(s.onScreen(Page::TabSheet5));
    EXPECT_EQ(f.ui.events,
              (std::vector<testing::UiEvent>{testing::turnEvent(Page::TabSheet5),
                                             testing::focusEvent(Control::HCodeBox2)}));

    // A list's step shows the list's page and its first entry field.
    (void)s.edit(Control::Edit14, "ZR-100");
    const auto added = step(s, [&] { (void)s.addRow(ListId::AdvSG3); });
    ASSERT_TRUE(added);
    s.turnTo(Page::TabSheet1);
    f.ui.clear();
    ASSERT_TRUE(s.undo(*added));
    EXPECT_EQ(s.list(ListId::AdvSG3).dataRowCount(), 0u);
    EXPECT_EQ(s.text(Control::Edit14), "ZR-100");
    EXPECT_EQ(f.ui.events, (std::vector<testing::UiEvent>{testing::turnEvent(Page::TabSheet8),
                                                          testing::focusEvent(Control::Edit14)}));
}

TEST(FormUndo, TypingInOneFieldMergesIntoOneStep) {
    Form f(Scheme::QMR1121);
    FormState& s = f.form;
    auto first = step(s, [&] { (void)s.edit(Control::Edit1, "佐"); });
    auto second = step(s, [&] { (void)s.edit(Control::Edit1, "佐立"); });
    auto other = step(s, [&] { (void)s.edit(Control::Edit2, "台北"); });
    ASSERT_TRUE(first && second && other);
    first->merge(*second);
    EXPECT_EQ(first->fields, (std::vector<FieldEdit>{{Control::Edit1, "", "佐立"}}));
    // Fields keep the table's order; typing back to the start leaves nothing.
    first->merge(*other);
    ASSERT_EQ(first->fields.size(), 2u);
    EXPECT_EQ(first->fields[0].control, Control::Edit1);
    auto erased = step(s, [&] {
        (void)s.edit(Control::Edit1, "");
        (void)s.edit(Control::Edit2, "");
    });
    ASSERT_TRUE(erased);
    first->merge(*erased);
    EXPECT_TRUE(first->empty());
}

TEST(FormUndo, LongListsComeBackRowForRow) {
    Form f(Scheme::QMR1121);
    FormState& s = f.form;
    DetailList& models = s.list(ListId::AdvSG3);
    for (int i = 0; i < 3000; ++i) models.appendRow({i % 7 ? "M-" + std::to_string(i) : ""});
    s.turnTo(Page::TabSheet8);
    const Entered full = entered(s);
    const std::size_t current = models.currentRow();
    const auto middle = step(s, [&] {
        (void)s.AdvSG1ClickCell(ListId::AdvSG3, 1, 1500);
        (void)s.deleteRow(ListId::AdvSG3);
    });
    const auto all = step(s, [&] { (void)s.deleteAll(); });
    ASSERT_TRUE(middle && all);
    ASSERT_EQ(models.dataRowCount(), 0u);
    ASSERT_TRUE(s.undo(*all));
    EXPECT_EQ(models.dataRowCount(), 2999u);
    ASSERT_TRUE(s.undo(*middle));
    EXPECT_TRUE(entered(s) == full);
    EXPECT_EQ(models.currentRow(), current);
}

}  // namespace
}  // namespace zuli::application
