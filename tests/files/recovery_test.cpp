// The recovery file: what is written comes back exactly (every control, every list, the
// selections, pages and markings), whatever the user did before; damaged files are refused as
// a whole; the file operations.

#include "files/recovery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "../application/form_fixture.h"
#include "../application/random_operations.h"
#include "application/rules_fields.h"
#include "files/platform_file.h"

namespace zuli::files {
namespace {

using namespace application;
using application::testing::Form;
using application::testing::RandomOperations;
using application::testing::UiEvent;

// Every control text, every cell of every list (entry row included), the current rows, the
// selections and the pages, compared through the state's own interface.
void expectSameWindow(const FormState& a, const FormState& b) {
    // EXPECT is used here so that one run reports all differing fields by name. The marking,
    // read-only and enabled states are compared beside the text because two windows can hold the
    // same text and still differ in what the rules have done to a control.
    for (const auto& f : fields()) {
        EXPECT_EQ(a.text(f.control), b.text(f.control)) << f.name;
        EXPECT_EQ(a.required(f.control), b.required(f.control)) << f.name << " marking";
        EXPECT_EQ(a.readOnly(f.control), b.readOnly(f.control)) << f.name << " read-only";
        EXPECT_EQ(a.enabled(f.control), b.enabled(f.control)) << f.name << " enabled";
    }
    for (const auto& info : lists()) {
        const DetailList& la = a.list(info.id);
        const DetailList& lb = b.list(info.id);
        // The cell loop below uses the row count of the first list to index both, so a mismatch
        // must stop here. ASSERT returns from this helper only: the calling test goes on, but the
        // remaining lists and the checks after them are skipped.
        ASSERT_EQ(la.rowCount(), lb.rowCount()) << info.grid;
        // Rows start at 0, and the column bound inside is inclusive, so columnCount() + 1 cells
        // are compared per row.
        for (std::size_t r = 0; r < la.rowCount(); ++r)
            for (std::size_t c = 0; c <= la.columnCount(); ++c)
                EXPECT_EQ(la.cell(c, r), lb.cell(c, r))
                    << info.grid << " row " << r << " column " << c;
        EXPECT_EQ(la.currentRow(), lb.currentRow()) << info.grid;
        EXPECT_EQ(la.currentColumn(), lb.currentColumn()) << info.grid;
    }
    EXPECT_EQ(a.selection(), b.selection());
    for (const auto& p : pages()) EXPECT_EQ(a.pageShown(p.page), b.pageShown(p.page)) << p.name;
    for (auto pc :
         {PageControl::PageControl1, PageControl::PageControl2, PageControl::PageControl3})
        EXPECT_EQ(a.activePage(pc), b.activePage(pc));
    EXPECT_EQ(a.modeGroupShown(), b.modeGroupShown());
    EXPECT_EQ(a.printFormEnabled(), b.printFormEnabled());
    EXPECT_EQ(a.printAttachmentsEnabled(), b.printAttachmentsEnabled());
    EXPECT_EQ(a.radioGroup1Enabled(), b.radioGroup1Enabled());
    EXPECT_EQ(a.subModeShown(), b.subModeShown());
    EXPECT_EQ(a.label15(), b.label15());
    EXPECT_EQ(a.label16(), b.label16());
    EXPECT_EQ(a.statusText(), b.statusText());
}

// Through the text, as the file carries it.
std::optional<RecoverySnapshot> throughText(const FormState& state) {
    // The text is parsed under the state's own scheme, as a file of another scheme is refused.
    // Only the snapshot is passed on: a refusal arrives as an empty optional without its reason,
    // so callers must assert on it before dereferencing.
    return parseRecovery(recoveryText(snapshotOf(state), "me"), state.scheme()).snapshot;
}

// A kind-6 application with rows in several lists, a row being typed, and values that the
// Big5 file could not hold or would trim.
void fillChangeApplication(Form& f) {
    // The damage tests search the text written from this window for exact fragments, so changes
    // here must be matched there. Sub-kind 2 and mode 3 give "selection RadioButton2 2 3", the two
    // sites give "list AdvSG1 2 ", the page shown last gives "active TabSheet3", and Edit3 must
    // stay empty for "text Edit3 \n" to be found.
    FormState& s = f.form;
    s.clickKindButton(KindButton::RadioButton2);
    s.clickSubKind(2);  // "證書資料變更"
    s.clickMode(3);
    (void)s.edit(Control::MaskEdit2, "CI1234567890AB");
    (void)s.setText(Control::HiComboBox1, institutions()[2].name);
    (void)s.edit(Control::Edit1, "  佐立電子股份有限公司  ");
    (void)s.edit(Control::Edit2, "台北市\t中正區 𠀋 路 1 號");  // a tab and a character Big5 lacks
    (void)s.edit(Control::Edit41, "12345675");
    (void)s.edit(Control::Edit11, "充電器\\n not a line break");
    // Two passes leave two data rows in AdvSG1 that differ only in the name, so rows restored in
    // the wrong order would show up in the cell comparison.
    for (const char* name : {"甲廠", "乙廠"}) {
        (void)s.setText(Control::Edit42, "10000009");
        (void)s.setText(Control::HCodeBox3, "TW");
        (void)s.setText(Control::Edit8, name);
        (void)s.setText(Control::Edit9, "新竹市");
        (void)s.setText(Control::HCodeBox2, "TW-SGS");
        (void)s.addRow(ListId::AdvSG1);
    }
    (void)s.setText(Control::Edit14, "AB-100");
    (void)s.addRow(ListId::AdvSG3);
    // A case-change row for "增列系列型號": emptying the entry afterwards leaves "變更前"
    // read-only, which only the order of the change items brings back.
    const auto& items = codeList(CodeListId::ChangeItems);
    (void)s.setText(Control::HCodeBox4, items.items[*findByName(items, "增列系列型號")].code);
    (void)s.setText(Control::Edit20, "AB-200");
    (void)s.addRow(ListId::AdvSG6);
    (void)s.setText(Control::Edit20, "新的名稱");
    (void)s.setText(Control::Edit31, "王小明");
    (void)s.setText(Control::Edit8, "丙廠 (typed, not added)");
    (void)s.setText(Control::HCodeBox2, "JP-JQA");  // makes the English names required
    (void)s.setText(Control::MaskEdit5, "1140101");
    s.list(ListId::AdvSG1).setCurrent(1, 3);
    s.showPage(Page::TabSheet3);
    s.showStatus("「統一編號」至少輸入八碼!");
}

// The window goes through the written text into a fresh window, and the two are then compared from
// outside through the state's interface and from inside through their snapshots.
TEST(Recovery, RestoresAFilledWindowExactlyIntoANewOne) {
    for (Scheme scheme : {Scheme::QMR1121, Scheme::QMR1122}) {
        SCOPED_TRACE(application::testing::schemeName(scheme));
        Form before(scheme);
        fillChangeApplication(before);
        // The results of addRow are discarded while filling, so a refused row would go unnoticed
        // and the test would compare emptier windows. These three checks prove that the rows and
        // the read-only control are really there to be restored.
        ASSERT_EQ(before->list(ListId::AdvSG1).dataRowCount(), 2u);
        ASSERT_EQ(before->list(ListId::AdvSG6).dataRowCount(), 1u);
        ASSERT_TRUE(before->readOnly(Control::Edit19));

        const auto snapshot = throughText(before.form);
        ASSERT_TRUE(snapshot);
        Form after(scheme);
        ASSERT_TRUE(restoreRecovery(after.form, *snapshot, {}));
        expectSameWindow(before.form, after.form);
        // The window comparison above can find what a snapshot leaves out; this one covers
        // whatever the snapshot holds that the comparison does not ask for.
        EXPECT_EQ(snapshotOf(after.form), snapshotOf(before.form));
        // Both windows could agree on a value that was already altered when it was typed.
        // Comparing with the literal text shows that the tab, the rare character and the outer
        // spaces got through both steps.
        EXPECT_EQ(after->text(Control::Edit2), "台北市\t中正區 𠀋 路 1 號");
        EXPECT_EQ(after->text(Control::Edit1), "  佐立電子股份有限公司  ");
        // Restoring shows nothing but the status line it brings back.
        for (const UiEvent& e : after.ui.events) EXPECT_EQ(e.kind, UiEvent::Kind::Status);
    }
}

// Blank rows (held without cells) are written as their empty cells and come back blank.
TEST(Recovery, BlankRowsComeBackBlank) {
    // Rows 1 and 2 come from the filled window, and the three appended below become rows 3, 4 and
    // 5, of which only row 4 has any content.
    Form before(Scheme::QMR1121);
    fillChangeApplication(before);
    // The rows are put straight into the record's list instead of going through the entry row and
    // addRow, which gives full control over how many cells are held.
    DetailList& sites = before->record().list(ListId::AdvSG1);
    sites.appendRow({});
    sites.appendRow({"", "", "丁廠"});
    sites.appendRow({});
    // A row is written as its cells with tabs between them. The eight tabs of the blank row
    // therefore stand for nine empty cells, and in the next row two tabs put the name in the third
    // cell.
    const std::string text = recoveryText(snapshotOf(before.form), "me");
    EXPECT_NE(text.find("\nrow \t\t\t\t\t\t\t\t\nrow \t\t丁廠"), std::string::npos);

    const auto snapshot = parseRecovery(text, Scheme::QMR1121).snapshot;
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(*snapshot, snapshotOf(before.form));
    Form after(Scheme::QMR1121);
    ASSERT_TRUE(restoreRecovery(after.form, *snapshot, {}));
    expectSameWindow(before.form, after.form);
    const DetailList& restored = after->list(ListId::AdvSG1);
    // Two sites plus three appended rows make five. Rows count from 1 here, so the blank ones are
    // 3 and 5.
    ASSERT_EQ(restored.dataRowCount(), 5u);
    // An empty heldRow means that no cells are held at all. Nine empty strings would look the same
    // through cell(), so the window comparison alone could not tell the two apart.
    EXPECT_TRUE(restored.heldRow(3).empty());
    EXPECT_TRUE(restored.heldRow(5).empty());
}

// A restore that fired the field rules would look up the registration number and could replace
// what the user typed with remembered particulars. The test counts lookups to show that none
// happens during the restore and that they work again afterwards.
TEST(Recovery, TheFieldRulesStayOffWhileRestoringAndAreOnAfterwards) {
    struct Memory : ApplicantMemory {
        std::optional<ApplicantParticulars> recall(std::string_view regno) override {
            // The call is counted before the number is looked at, so a lookup that finds nothing
            // counts too.
            ++calls;
            if (regno != "12345675") return std::nullopt;
            ApplicantParticulars p;
            p.Company = "記憶中的公司";
            p.Address = "記憶中的地址";
            p.Regno = "12345675";
            return p;
        }
        int calls = 0;
    } memory;

    // This window has no memory attached. Its company and site names deliberately differ from the
    // remembered ones, so a lookup during the restore would leave a visible trace.
    Form before(Scheme::QMR1121);
    (void)before->setText(Control::Edit42, "12345675");
    (void)before->setText(Control::Edit8, "使用者改過的廠名");
    (void)before->setText(Control::Edit41, "12345675");
    (void)before->setText(Control::Edit1, "使用者改過的公司");

    Form after(Scheme::QMR1121);
    const auto snapshot = throughText(before.form);
    ASSERT_TRUE(snapshot);
    ASSERT_TRUE(restoreRecovery(after.form, *snapshot, fieldRulesHook(&memory)));
    // The restored window contains the known number in two controls, Edit42 and Edit41, and
    // neither may have led to a lookup.
    EXPECT_EQ(memory.calls, 0);
    expectSameWindow(before.form, after.form);

    (void)after->edit(Control::Edit41, "");
    // The answer has to be waiting before the edit below, because the question comes up while that
    // edit is being handled. Edit41 was emptied first so that typing the same number again is a
    // real change.
    after.ui.answers.push_back(true);  // the typed company may be replaced
    (void)after->edit(Control::Edit41, "12345675");
    EXPECT_GT(memory.calls, 0);
    EXPECT_EQ(after->text(Control::Edit1), "記憶中的公司");
}

// A restore needs a new window of the snapshot's own scheme. Anything else must be turned down
// before the first change, since a half-restored window would mix two applications.
TEST(Recovery, RefusesAWindowThatIsNotNewAndLeavesItAlone) {
    Form before(Scheme::QMR1121);
    fillChangeApplication(before);
    const auto snapshot = throughText(before.form);
    ASSERT_TRUE(snapshot);

    Form used(Scheme::QMR1121);
    (void)used->setText(Control::Edit3, "已經有人在打字");
    // Taken before the attempt, so that the comparison after the refusal proves that nothing was
    // changed on the way.
    const RecoverySnapshot untouched = snapshotOf(used.form);
    EXPECT_FALSE(restoreRecovery(used.form, *snapshot, {}));
    EXPECT_EQ(snapshotOf(used.form), untouched);

    // This window is new, so the scheme is the only reason left for the refusal.
    Form other(Scheme::QMR1122);
    EXPECT_FALSE(restoreRecovery(other.form, *snapshot, {}));
}

// Random sequences of the user's operations, restored into a new window every few steps: the
// order of clicks (kind button before or after the sub-kind, the mode before or after the
// sub-mode, change items and their presets, pages that keep the previous kind's) must never
// lose anything.
TEST(Recovery, RestoresWhateverSequenceOfOperationsLedToTheWindow) {
    // Two schemes, twelve seeds and a restore after every twentieth of 400 steps make 2 * 12 * 20
    // = 480 restores.
    for (Scheme scheme : {Scheme::QMR1121, Scheme::QMR1122}) {
        for (unsigned seed = 1; seed <= 12; ++seed) {
            // The seed drives the sequence, so the scheme, seed and step printed on failure are
            // what is needed to run it again.
            SCOPED_TRACE(std::string(application::testing::schemeName(scheme)) + " seed " +
                         std::to_string(seed));
            Form f(scheme);
            RandomOperations d(f, seed);
            for (int i = 1; i <= 400; ++i) {
                d.step();
                // The recorded UI events are not examined in this test, so they are thrown away
                // from time to time to keep the list from growing over the whole run.
                if (f.ui.events.size() > 1000) f.ui.clear();
                if (i % 20 != 0) continue;
                const auto snapshot = throughText(f.form);
                ASSERT_TRUE(snapshot) << "step " << i;
                // A new window is needed for each restore, since one that has already been filled
                // is refused. The walk itself goes on in f, which is only read here.
                Form restored(scheme);
                ASSERT_TRUE(restoreRecovery(restored.form, *snapshot, {})) << "step " << i;
                ASSERT_EQ(snapshotOf(restored.form), snapshotOf(f.form)) << "step " << i;
            }
        }
    }
}

// Moving to another page or showing a status message does not make the application a different
// one, while typed text and a clicked mode do, even if no row has been added.
TEST(Recovery, SameApplicationIgnoresWhereTheUserIs) {
    Form f(Scheme::QMR1121);
    const RecoverySnapshot clean = snapshotOf(f.form);
    f->showPage(Page::TabSheet10);
    f->showStatus("讀取完畢!");
    EXPECT_TRUE(sameApplication(clean, snapshotOf(f.form)));
    (void)f->setText(Control::Edit14, "typed, not yet added");
    EXPECT_FALSE(sameApplication(clean, snapshotOf(f.form)));
    (void)f->setText(Control::Edit14, "");
    // The entry was emptied just before, so the mode is the only difference left for the next
    // check to find.
    f->clickMode(2);
    EXPECT_FALSE(sameApplication(clean, snapshotOf(f.form)));
}

// ---- Damaged text -----------------------------------------------------------------------

// The closing checksum, recomputed as a careful editor would: the parser's own checks must
// still refuse what is wrong inside.
std::string resealed(std::string text) {
    // Searching from the back finds the closing line even if "end " also occurs in some text
    // before it. The checksum covers all that remains, including the line break before the closing
    // line.
    text.erase(text.rfind("end "));
    // This is 64-bit FNV-1a with its standard start value and multiplier: XOR the byte first, then
    // multiply. It must agree with the checksum that recoveryText writes, or the damage cases
    // would be refused for their seal and not for the damage.
    std::uint64_t h = 14695981039346656037ull;
    // The bytes must be unsigned. Where char is signed, a UTF-8 byte such as 0xE4 would widen to
    // 0xFFFFFFFFFFFFFFE4 and disturb the upper bits of the hash. The multiplication is meant to
    // wrap modulo 2^64.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Sixteen hex digits, padded with zeros, and the terminating null.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return text + "end " + hex + "\n";
}

// Replaces the first occurrence only, so the fragment must be long enough to hit the intended
// place. A fragment that is not found fails the test by name, because unchanged text would
// otherwise pass for damaged text.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string sampleText() {
    Form f(Scheme::QMR1121);
    fillChangeApplication(f);
    return recoveryText(snapshotOf(f.form), "owner-1");
}

// Nothing is resealed here, so the damage may be caught by the checksum or by an earlier check;
// only the refusal matters.
TEST(Recovery, EveryTruncationAndEveryFlippedByteIsDamage) {
    const std::string text = sampleText();
    ASSERT_TRUE(parseRecovery(text, Scheme::QMR1121).snapshot);
    // The lengths run from 0, the empty text, to one byte short of the whole, where only the final
    // line break is missing. Even that must be refused.
    for (std::size_t n = 0; n < text.size(); ++n)
        ASSERT_FALSE(parseRecovery(std::string_view(text).substr(0, n), Scheme::QMR1121).snapshot)
            << n;
    // Bytes 0, 7, 14 and so on are tried. XOR with 0x04 flips exactly one bit, so the byte is
    // certain to change.
    for (std::size_t i = 0; i < text.size(); i += 7) {
        std::string bad = text;
        bad[i] = static_cast<char>(bad[i] ^ 0x04);
        ASSERT_FALSE(parseRecovery(bad, Scheme::QMR1121).snapshot) << "byte " << i;
    }
}

// Each case changes one fragment of a good file and seals it again, so that the checksum fits and
// the parser has to find the fault by its meaning.
TEST(Recovery, DamageInsideASealedFileIsFoundWithItsLine) {
    const std::string text = sampleText();
    struct Case {
        const char* what;
        std::string text;
        std::size_t line;  // 0: any
    };
    // Some cases depend on numbers in the sample. AdvSG3 has one data row, so its entry row is row
    // 2, and "1 3 1" points one past it. Taking "TW\t" out of a row leaves it one cell short.
    // MaskEdit2 is a real control, but it stands where MaskEdit1 is due. The bytes 0xFF and 0xFE
    // never occur in valid UTF-8.
    const Case cases[] = {
        {"other header", resealed(replaced(text, "ZULI-RECOVERY 1", "ZULI-RECOVERY 2")), 1},
        {"other scheme", resealed(replaced(text, "scheme QMR1121", "scheme QMR1122")), 3},
        {"sub-kind out of range",
         resealed(replaced(text, "selection RadioButton2 2 3", "selection RadioButton2 5 3")), 4},
        {"unknown button",
         resealed(replaced(text, "selection RadioButton2", "selection RadioButton4")), 4},
        {"page of another control",
         resealed(replaced(text, "active TabSheet3", "active TabSheet5")), 5},
        {"bad flag", resealed(replaced(text, "\nflags 0", "\nflags 2")), 7},
        {"unknown control", resealed(replaced(text, "required HiComboBox1", "required Edit999")),
         11},
        {"control missing", resealed(replaced(text, "text Edit3 \n", "")), 0},
        {"controls out of order", resealed(replaced(text, "text MaskEdit1 ", "text MaskEdit2 ")),
         13},
        {"bad escape", resealed(replaced(text, "text Edit3 ", "text Edit3 \\q")), 0},
        {"cut escape", resealed(replaced(text, "text Edit3 ", "text Edit3 \\x4")), 0},
        {"row with a cell too few",
         resealed(replaced(text, "row 10000009\tTW\t", "row 10000009\t")), 0},
        {"more rows than counted", resealed(replaced(text, "list AdvSG1 2 ", "list AdvSG1 3 ")), 0},
        {"a count far beyond the file",
         resealed(replaced(text, "list AdvSG1 2 ", "list AdvSG1 99999999 ")), 0},
        {"current row beyond the entry row",
         resealed(replaced(text, "list AdvSG3 1 2 1", "list AdvSG3 1 3 1")), 0},
        {"a line after the lists", resealed(replaced(text, "end ", "text Edit1 again\nend ")), 0},
        {"not UTF-8", resealed(replaced(text, "王小明", "\xff\xfe")), 0},
    };
    for (const Case& c : cases) {
        // A refusal must also give its reason, and where the case names a line, the right line.
        // Lines count from 1, which leaves 0 free to mean that the line is not checked.
        const RecoveryParse p = parseRecovery(c.text, Scheme::QMR1121);
        EXPECT_FALSE(p.snapshot) << c.what;
        EXPECT_FALSE(p.problem.empty()) << c.what;
        if (c.line != 0) {
            EXPECT_EQ(p.line, c.line) << c.what << ": " << p.problem;
        }
    }
    // The resealing itself is sound.
    EXPECT_TRUE(parseRecovery(resealed(text), Scheme::QMR1121).snapshot);
}

// ---- The undo history ----------------------------------------------------------------------

// A walk recorded step by step, the last few steps undone, the save somewhere in between.
struct Walked {
    ChangeHistory history;
    RecoverySnapshot start;  // before the first step
};

// The returned history matches the state in which f is left: steps before index are done, and
// those from index on have been undone and can be redone.
Walked walk(Form& f, unsigned seed) {
    Walked w;
    w.start = snapshotOf(f.form);
    RandomOperations d(f, seed);
    for (int i = 0; i < 150; ++i) {
        // Whatever happens between beginChange and endChange becomes one step. An operation that
        // changed nothing gives an empty change, which is left out of the history.
        f->beginChange();
        d.step();
        FormChange c = f->endChange();
        if (!c.empty()) w.history.steps.push_back(std::move(c));
    }
    // The loop undoes the newest step first, from n - 1 down to n - 5. With n = 120 it undoes
    // steps 119 to 115, index becomes 115 and clean 60. At least five steps must have been
    // recorded, as n - 5 is unsigned.
    const std::size_t n = w.history.steps.size();
    for (std::size_t i = n; i-- > n - 5;) EXPECT_TRUE(f->undo(w.history.steps[i], false));
    w.history.index = n - 5;
    w.history.clean = n / 2;
    return w;
}

TEST(RecoveryHistory, GoesWithTheWorkSoThatItCanStillBeUndone) {
    for (Scheme scheme : {Scheme::QMR1121, Scheme::QMR1122}) {
        for (unsigned seed : {3u, 8u}) {
            SCOPED_TRACE(std::string(application::testing::schemeName(scheme)) + " seed " +
                         std::to_string(seed));
            Form before(scheme);
            const Walked w = walk(before, seed);
            // The snapshot shows the window after the five undos, and the history goes into the
            // same text, so the two must be taken from the same moment.
            const RecoveryParse p =
                parseRecovery(recoveryText(snapshotOf(before.form), "me", w.history), scheme);
            ASSERT_TRUE(p.snapshot) << p.line << ": " << p.problem;
            ASSERT_EQ(p.history, w.history);

            Form after(scheme);
            // restoreRecovery may empty the history it is given, so it works on a copy. Comparing
            // that copy with the original afterwards shows that it was kept.
            ChangeHistory history = p.history;
            ASSERT_TRUE(restoreRecovery(after.form, *p.snapshot, {}, &history));
            ASSERT_EQ(history, w.history);  // it fits
            expectSameWindow(before.form, after.form);
            // Starting at index - 1 leaves out the steps that were already undone, and going down
            // to 0 must lead back to where the walk began.
            for (std::size_t i = history.index; i-- > 0;)
                ASSERT_TRUE(after->undo(history.steps[i]));
            // sameApplication is used because the page and the status line may differ from the
            // start without the work being different.
            EXPECT_TRUE(sameApplication(snapshotOf(after.form), w.start));
            // And forward to the end, the steps that were undone included.
            for (const FormChange& c : history.steps) ASSERT_TRUE(after->redo(c));
            // The first window still stands at index, so it needs only the undone steps, while the
            // restored one has just replayed all of them from the start. Both must end in the same
            // place.
            for (std::size_t i = history.index; i < history.steps.size(); ++i)
                ASSERT_TRUE(before->redo(history.steps[i]));
            EXPECT_TRUE(sameApplication(snapshotOf(after.form), snapshotOf(before.form)));
        }
    }
}

// The history is an extra to the work: if it is absent or does not fit, the work is still
// restored.
TEST(RecoveryHistory, AFileWithoutOneRestoresAsBeforeAndAStrangerIsDropped) {
    Form before(Scheme::QMR1121);
    const Walked w = walk(before, 5);
    // Written without a history, as files were before it existed: no section, none read.
    const std::string plain = recoveryText(snapshotOf(before.form), "me");
    EXPECT_EQ(plain.find("\nhistory "), std::string::npos);
    // An empty history writes the same bytes as none at all, so there is no separate form for a
    // history without steps.
    EXPECT_EQ(plain, recoveryText(snapshotOf(before.form), "me", ChangeHistory{}));
    const RecoveryParse p = parseRecovery(plain, Scheme::QMR1121);
    ASSERT_TRUE(p.snapshot);
    EXPECT_TRUE(p.history.steps.empty());

    // Another window's history does not fit this work: the work comes back without it.
    Form other(Scheme::QMR1121);
    (void)other->edit(Control::Edit1, "別的視窗");
    // The copy is emptied through the pointer below, which is how a caller learns that the history
    // was dropped. The restore still returns true.
    ChangeHistory stranger = w.history;
    Form after(Scheme::QMR1121);
    const auto snapshot = throughText(other.form);
    ASSERT_TRUE(snapshot);
    ASSERT_TRUE(restoreRecovery(after.form, *snapshot, {}, &stranger));
    EXPECT_TRUE(stranger.steps.empty());
    EXPECT_EQ(after->text(Control::Edit1), "別的視窗");
}

// One step is recorded by hand, not at random, so that its written form is known and the cases can
// search for exact fragments of it.
TEST(RecoveryHistory, DamageInsideItRefusesTheFile) {
    Form f(Scheme::QMR1121);
    (void)f->edit(Control::Edit14, "ZR-100");
    f->beginChange();
    (void)f->edit(Control::Edit1, "佐立");
    (void)f->edit(Control::Edit2, "台北");
    f->clickMode(2);
    (void)f->addRow(ListId::AdvSG3);
    ChangeHistory h;
    h.steps.push_back(f->endChange());
    h.steps.back().label = "step";
    // With one step, one of them done and the save left at its default, the section begins
    // "history 1 1 0". The cases below change these three numbers in turn.
    h.index = 1;
    const std::string text = recoveryText(snapshotOf(f.form), "me", h);
    ASSERT_TRUE(parseRecovery(text, Scheme::QMR1121).snapshot);
    // In "rows 1 0 1" the first number is a row, counted from 1, so 0 is refused. The last one
    // announces the rows that follow, so 2 promises one more than the text has.
    const std::pair<const char*, std::string> cases[] = {
        {"done beyond the steps", replaced(text, "history 1 1 0", "history 1 2 0")},
        {"saved beyond the steps", replaced(text, "history 1 1 0", "history 1 1 2")},
        {"no steps", replaced(text, "history 1 1 0", "history 0 0 0")},
        {"a step missing", replaced(text, "history 1 1 0", "history 2 1 0")},
        {"unknown field", replaced(text, "field Edit2", "field Edit999")},
        {"fields out of order", replaced(text, "field Edit2", "field MaskEdit1")},
        {"a rows line missing", replaced(text, "rows 1 0 1", "rows 1 0 2")},
        {"unknown list", replaced(text, "edit AdvSG3 rows", "edit AdvSG9 rows")},
        {"row 0", replaced(text, "rows 1 0 1", "rows 0 0 1")},
        {"rules flags short", replaced(text, "\nflags 0 1 1 1 0\n", "\nflags 0 1 1 1\n")},
        {"fields miscounted", replaced(text, "step 3 ", "step 2 ")},
    };
    for (const auto& [what, bad] : cases) {
        // Sealing again here keeps the checksum valid for all the cases, so the refusal must come
        // from the check of the history itself.
        const RecoveryParse p = parseRecovery(resealed(bad), Scheme::QMR1121);
        EXPECT_FALSE(p.snapshot) << what;
        EXPECT_GT(p.line, 0u) << what << ": " << p.problem;
    }
}

// ---- The file -----------------------------------------------------------------------------

class RecoveryFile : public ::testing::Test {
  protected:
    // The process id keeps test runs going on at the same time apart, and clearing the folder
    // first removes anything left by an earlier run with the same id. "sub" is not created, so
    // that writing has to do it.
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("zuli_recovery_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        file_ = dir_ / "sub" / "QMR1121.recovery";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
    std::filesystem::path file_;
};

TEST_F(RecoveryFile, WritesReadsAndRemoves) {
    EXPECT_EQ(readRecoveryFile(file_, Scheme::QMR1121).found, RecoveryFound::None);
    Form f(Scheme::QMR1121);
    fillChangeApplication(f);
    writeRecoveryFile(file_, snapshotOf(f.form), "owner-A");  // creates the folder

    const RecoveryRead read = readRecoveryFile(file_, Scheme::QMR1121);
    ASSERT_EQ(read.found, RecoveryFound::Ready);
    EXPECT_EQ(*read.snapshot, snapshotOf(f.form));
    EXPECT_EQ(read.owner, "owner-A");
    EXPECT_EQ(recoveryFileOwner(file_), "owner-A");
    // The file is intact but belongs to the other scheme. It is reported as damaged and not as
    // absent, so the caller knows that something is there.
    EXPECT_EQ(readRecoveryFile(file_, Scheme::QMR1122).found, RecoveryFound::Damaged);

    removeRecoveryFile(file_);
    EXPECT_FALSE(std::filesystem::exists(file_));
    EXPECT_FALSE(recoveryFileOwner(file_));
    removeRecoveryFile(file_);  // a second time is fine
}

TEST_F(RecoveryFile, AWholeUnsavedApplicationIsTheUsersAlone) {
    // The mask is fixed so that the result does not depend on who runs the test. Under 0022 a
    // plainly created file would usually get 0644 and a folder 0755, so the 0600 and 0700 expected
    // below cannot come from the mask alone.
    const mode_t oldMask = ::umask(0022);
    Form f(Scheme::QMR1121);
    fillChangeApplication(f);
    writeRecoveryFile(file_, snapshotOf(f.form), "owner-A");
    struct stat st {};
    ASSERT_EQ(::stat(file_.c_str(), &st), 0);
    // The mask 0777 removes the file type bits, which st_mode holds as well.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(file_.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // One that an earlier version left readable by all is closed by the next write.
    std::filesystem::permissions(file_, std::filesystem::perms::all);
    writeRecoveryFile(file_, snapshotOf(f.form), "owner-A");
    ::umask(oldMask);
    ASSERT_EQ(::stat(file_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(RecoveryOwner, EveryRunTakesAFreshOne) {
    const std::string a = newRecoveryOwner(), b = newRecoveryOwner();
    EXPECT_FALSE(a.empty());
    EXPECT_NE(a, b);
}

TEST_F(RecoveryFile, ADamagedFileIsReportedAndSetAside) {
    Form f(Scheme::QMR1121);
    writeRecoveryFile(file_, snapshotOf(f.form), "owner-A");
    std::string text = *readWholeFile(file_);
    // Cutting the text in half loses at least the closing line with the checksum. replaceFile then
    // puts the cut text in place directly, without the recovery writer.
    text.resize(text.size() / 2);
    replaceFile(file_, text);

    const RecoveryRead read = readRecoveryFile(file_, Scheme::QMR1121);
    EXPECT_EQ(read.found, RecoveryFound::Damaged);
    EXPECT_FALSE(read.snapshot);
    EXPECT_NE(read.problem.find("第 "), std::string::npos) << read.problem;

    const auto aside = setAsideRecoveryFile(file_);
    ASSERT_TRUE(aside);
    EXPECT_EQ(aside->filename(), "QMR1121.recovery.damaged");
    EXPECT_FALSE(std::filesystem::exists(file_));
    // Setting the file aside moves it byte for byte, so its content is still there to be looked
    // at.
    EXPECT_EQ(*readWholeFile(*aside), text);

    // A second damaged file does not replace the first one set aside.
    replaceFile(file_, "garbage");
    const auto second = setAsideRecoveryFile(file_);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->filename(), "QMR1121.recovery.damaged-2");
    // The second file took the name with "-2", and the first must still have its own content.
    EXPECT_EQ(*readWholeFile(*aside), text);
}

// Something that exists but cannot be read as a file must not be taken for "nothing to recover".
TEST_F(RecoveryFile, AFolderInItsPlaceCountsAsDamaged) {
    std::filesystem::create_directories(file_);
    EXPECT_EQ(readRecoveryFile(file_, Scheme::QMR1121).found, RecoveryFound::Damaged);
}

TEST(RecoveryFileName, PerSchemeInTheSettingsFolder) {
    ::setenv("ZULI_WINDIR", "/tmp/zuli-settings", 1);
    // The folder comes from ZULI_WINDIR, so the variable has to be set before the call. Each
    // scheme has its own file name, so the two never overwrite each other's recovery file.
    EXPECT_EQ(recoveryFile(Scheme::QMR1121),
              std::filesystem::path("/tmp/zuli-settings/QMR1121.recovery"));
    EXPECT_EQ(recoveryFile(Scheme::QMR1122),
              std::filesystem::path("/tmp/zuli-settings/QMR1122.recovery"));
    ::unsetenv("ZULI_WINDIR");
}

}  // namespace
}  // namespace zuli::files
