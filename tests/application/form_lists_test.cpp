// The row lists: writing, loading, checks, duplicates, deleting and moving, with their
// messages, boxes and focus targets.

#include <gtest/gtest.h>

#include "application/messages.h"
#include "form_fixture.h"

namespace zuli::application {
namespace {

using testing::errorEvent;
using testing::focusEvent;
using testing::Form;
using testing::infoEvent;
using testing::plainEvent;
using testing::turnEvent;
using testing::UiEvent;
using enum Control;
using enum ListId;
using Events = std::vector<UiEvent>;

// Runs the row lists through the form: entry controls are filled, addRow or changeRow checks and
// writes them, moves and clicks load a row back, and deleteRow removes it. Recorded events show
// the message, page turn and focus that follow. A list has heading row 0, data rows from 1 and one
// entry row after them, so an empty list has two rows. Cells are addressed column first, then row.
// Where exact events are compared, tests drop those of the set-up first.
void fillSite(FormState& f, const char* country, const char* name, const char* address) {
    (void)f.setText(HCodeBox3, country);
    (void)f.setText(Edit8, name);
    (void)f.setText(Edit9, address);
}

void addSerial(Form& f, std::string_view model) {
    (void)f->setText(Edit14, model);
    // A failed ASSERT_EQ returns from this helper only, so the calling test carries on. A
    // successful add leaves a focus event behind, which callers clear before comparing events.
    ASSERT_EQ(f->addRow(AdvSG3), Flow::Go);
}

TEST(ListGrid, AddingKeepsTheConvention) {
    Form f(Scheme::QMR1121);
    f->showPage(Page::TabSheet8);  // where the user adds a series model
    f.ui.clear();
    // Held by reference, so the checks below see the list change. The text count in cell (0, 0)
    // covers data rows only: after one add there are three rows, but the count is 1 and the new
    // entry row 2 is current.
    const DetailList& l = f->list(AdvSG3);
    EXPECT_EQ(l.rowCount(), 2u);
    EXPECT_EQ(l.cell(0, 0), "0");
    (void)f->setText(Edit14, "  M-100 ");
    EXPECT_EQ(f->addRow(AdvSG3), Flow::Go);
    EXPECT_EQ(l.rowCount(), 3u);
    EXPECT_EQ(l.cell(0, 0), "1");
    EXPECT_EQ(l.cell(1, 1), "M-100");
    // Column 0 of a data row stays empty; the values start at column 1.
    EXPECT_EQ(l.cell(0, 1), "");
    EXPECT_EQ(l.currentRow(), 2u);
    EXPECT_EQ(l.currentColumn(), 1u);
    EXPECT_EQ(f->text(Edit14), "");
    EXPECT_EQ(f.ui.shown(), (Events{focusEvent(Edit14)}));
}

// A row of empty cells is held without cells, however it came (read, typed and emptied,
// committed empty), reads as the list's width of empty cells, and holds cells again once one
// gets a value; the held forms of two rows are the same exactly when their cells are.
TEST(ListGrid, BlankRowsHoldNoCells) {
    DetailList l(AdvSG4);  // two columns
    l.appendRow({});
    l.appendRow({"", ""});
    l.appendRow({"L1"});
    // Commits the untouched entry row as data row 4, which makes rows 1, 2 and 4 blank and leaves
    // row 3 as the only one with a value.
    l.commitEntryRow();
    ASSERT_EQ(l.dataRowCount(), 4u);
    for (std::size_t r : {1u, 2u, 4u}) {
        EXPECT_TRUE(l.heldRow(r).empty()) << r;
        EXPECT_EQ(l.row(r), (DetailList::Row{"", ""})) << r;
        EXPECT_EQ(l.cell(2, r), "") << r;
    }
    // A row given fewer cells than the list has columns is filled up with empty ones as soon as it
    // holds a value.
    EXPECT_EQ(l.heldRow(3), (DetailList::Row{"L1", ""}));

    l.setCell(2, 1, "R1");
    EXPECT_EQ(l.heldRow(1), (DetailList::Row{"", "R1"}));
    l.setCell(2, 1, "");
    EXPECT_TRUE(l.heldRow(1).empty());
    // Removing the only value of a row that never had a second one must also turn it back into a
    // blank row.
    l.setCell(1, 3, "");
    EXPECT_TRUE(l.heldRow(3).empty());
    l.setCell(1, 2, "");  // an empty text into a blank row stays blank
    EXPECT_TRUE(l.heldRow(2).empty());
    // The entry row keeps its cells: the window types into them.
    EXPECT_EQ(l.heldRow(l.entryRow()), (DetailList::Row{"", ""}));
}

TEST(ListChecks, EachListsChecksInOrder) {
    struct Case {
        const char* what;
        ListId list;
        // True calls addRow, false calls changeRow; the two can answer the same short entry with
        // different messages.
        bool add;
        std::function<void(FormState&)> fill;
        Events events;
    };
    // Each case breaks one rule and names the message and the field that gets the focus. Dates are
    // year, month and day in years counted from 1912: 1120229 fails because year 112 is 2023, not
    // a leap year, while 1130229 passes (2024), so that case gets as far as the 31st of April in
    // 1130431. A commodity code is counted without its dots, so 8501.10.00 has 8 of the 11
    // characters an add needs.
    const Case cases[] = {
        {"site without country",
         AdvSG1,
         true,
         [](FormState& f) { fillSite(f, "", "廠", "址"); },
         {errorEvent("「國別代碼」為必選擇欄位!"), focusEvent(HCodeBox3)}},
        {"site without name",
         AdvSG1,
         true,
         [](FormState& f) { fillSite(f, "TW", " ", "址"); },
         {errorEvent("「廠場名稱」為必輸入欄位!"), focusEvent(Edit8)}},
        {"site without address",
         AdvSG1,
         false,
         [](FormState& f) { fillSite(f, "TW", "廠", ""); },
         {errorEvent("「廠址」為必輸入欄位!"), focusEvent(Edit9)}},
        {"site with an impossible date",
         AdvSG1,
         true,
         [](FormState& f) {
             // The three required fields are filled so that the check reaches the date; 1131301
             // asks for month 13.
             fillSite(f, "TW", "廠", "址");
             (void)f.setText(MaskEdit5, "1131301");
         },
         {errorEvent("「有效期限」日期格式不正確!"), focusEvent(MaskEdit5)}},
        {"site with letters in the date",
         AdvSG1,
         true,
         [](FormState& f) {
             // Seven characters but not seven digits: the length alone must not let the value
             // pass.
             fillSite(f, "TW", "廠", "址");
             (void)f.setText(MaskEdit5, "11a0101");
         },
         {errorEvent("「有效期限」日期格式不正確!"), focusEvent(MaskEdit5)}},
        {"short commodity code, add",
         AdvSG2,
         true,
         [](FormState& f) { (void)f.setText(MaskEdit12, "8501.10.00"); },
         {errorEvent("「商品號列」至少需輸入11碼!"), turnEvent(Page::TabSheet7),
          focusEvent(MaskEdit12)}},
        {"short commodity code, change",
         AdvSG2,
         false,
         [](FormState& f) { (void)f.setText(MaskEdit12, "85011"); },
         {errorEvent("「商品號列」為必輸入欄位!"), focusEvent(MaskEdit12)}},
        {"empty series model",
         AdvSG3,
         true,
         [](FormState&) {},
         {errorEvent("「系列型號」為必輸入欄位!"), focusEvent(Edit14)}},
        {"empty test report",
         AdvSG4,
         true,
         [](FormState&) {},
         {errorEvent("請輸入資料!"), focusEvent(Edit15)}},
        {"certificate without type",
         AdvSG5,
         true,
         [](FormState& f) { (void)f.setText(Edit17, "A1"); },
         {errorEvent("請輸入資料!"), focusEvent(HCodeBox1)}},
        {"certificate with an unknown type",
         AdvSG5,
         true,
         [](FormState& f) {
             (void)f.setText(HCodeBox1, "9");
             (void)f.setText(Edit17, "A1");
         },
         {errorEvent("請輸入資料!"), focusEvent(HCodeBox1)}},
        {"certificate with a bad registration date",
         AdvSG5,
         true,
         [](FormState& f) {
             (void)f.setText(HCodeBox1, "1");
             (void)f.setText(Edit17, "A1");
             (void)f.setText(MaskEdit6, "1120229");
         },
         {errorEvent("「登錄日期」日期格式不正確!"), focusEvent(MaskEdit6)}},
        {"certificate with a bad expiry date",
         AdvSG5,
         false,
         [](FormState& f) {
             (void)f.setText(HCodeBox1, "1");
             (void)f.setText(Edit17, "A1");
             (void)f.setText(MaskEdit6, "1130229");
             (void)f.setText(MaskEdit4, "1130431");
         },
         {errorEvent("「證書期限」日期格式不正確!"), focusEvent(MaskEdit4)}},
        {"change without item",
         AdvSG6,
         true,
         [](FormState& f) { (void)f.setText(Edit20, "後"); },
         {errorEvent("「變更項目」為必選擇欄位!"), focusEvent(HCodeBox4)}},
        {"change without after",
         AdvSG6,
         true,
         [](FormState& f) {
             (void)f.setText(HCodeBox4, "01");
             (void)f.setText(Edit19, "前");
         },
         {errorEvent("「變更後」為必輸入欄位!"), focusEvent(Edit20)}},
        {"change without before",
         AdvSG6,
         true,
         [](FormState& f) {
             (void)f.setText(HCodeBox4, "01");
             (void)f.setText(Edit20, "後");
         },
         {errorEvent("「變更前」為必輸入欄位!"), focusEvent(Edit19)}},
        {"short converted certificate, add",
         AdvSG7,
         true,
         [](FormState& f) { (void)f.setText(MaskEdit3, "CI12345678"); },
         {errorEvent("「原證書號碼」至少輸入13碼!"), focusEvent(MaskEdit3)}},
        {"prefix-only converted certificate, change",
         AdvSG7,
         false,
         [](FormState&) {},
         {errorEvent("「原證書號碼」為必輸入欄位!"), focusEvent(MaskEdit3)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Form f(Scheme::QMR1121);
        f->showPage(listInfo(c.list).page);  // the list's buttons are on its page
        c.fill(f.form);
        // Only the events of the add or change itself are compared, not those left by the fill
        // step.
        f.ui.clear();
        // Flow::Stop tells the caller that the command was not carried out.
        EXPECT_EQ(c.add ? f->addRow(c.list) : f->changeRow(c.list), Flow::Stop);
        EXPECT_EQ(f.ui.shown(), c.events);
        EXPECT_EQ(f->list(c.list).countCell(), "0");
        EXPECT_EQ(f->list(c.list).cell(1, 1), "");  // nothing written, not even into the entry row
    }
}

TEST(ListWrite, EveryListWritesItsCellsInColumnOrder) {
    Form f(Scheme::QMR1121);
    (void)f->setText(Edit42, "12345675");
    fillSite(f.form, "JP", " 東京廠 ", "東京");
    (void)f->setText(HCodeBox2, "JP-JQA");
    (void)f->setText(Edit10, "Q-1");
    (void)f->setText(MaskEdit5, "12345");  // five digits: only seven are tested
    (void)f->setText(Edit_factoryename, "Tokyo Works");
    (void)f->setText(Edit_facaddename, "Tokyo");
    ASSERT_EQ(f->addRow(AdvSG1), Flow::Go);
    EXPECT_EQ(f->list(AdvSG1).row(1), (DetailList::Row{"12345675", "JP", "東京廠", "東京", "JP-JQA",
                                                       "Q-1", "12345", "Tokyo Works", "Tokyo"}));
    // The entry is cleared except the English names; the emptied issuer empties its country.
    EXPECT_EQ(f->text(HCodeBox2), "");
    EXPECT_EQ(f->text(HCodeBox_Orgcountry), "");
    EXPECT_EQ(f->text(Edit8), "");
    EXPECT_EQ(f->text(Edit_factoryename), "Tokyo Works");
    EXPECT_TRUE(f->required(Edit_factoryename));

    (void)f->setText(MaskEdit12, "8501.10.00.90-1A");
    ASSERT_EQ(f->addRow(AdvSG2), Flow::Go);
    // In the form a file's rows show: one form whether typed or read.
    EXPECT_EQ(f->list(AdvSG2).cell(1, 1), "8501.10.00.90.1-A");
    EXPECT_EQ(f.ui.shown().back(), focusEvent(MaskEdit12));

    (void)f->setText(HCodeBox1, "1");
    (void)f->setText(Edit17, "A-1");
    (void)f->setText(MaskEdit6, "113/01/02");
    (void)f->setText(MaskEdit4, "1150102");
    ASSERT_EQ(f->addRow(AdvSG5), Flow::Go);
    EXPECT_EQ(f->list(AdvSG5).row(1), (DetailList::Row{"1", "A-1", "1130102", "1150102"}));
    EXPECT_EQ(f->text(MaskEdit4), "1150102");  // kept for the next certificate

    (void)f->setText(MaskEdit3, "CI12345678901");
    ASSERT_EQ(f->addRow(AdvSG7), Flow::Go);
    EXPECT_EQ(f->list(AdvSG7).cell(1, 1), "CI12345678901");
    EXPECT_EQ(f->text(MaskEdit3), prefixFilledCertNumber(Scheme::QMR1121));
}

TEST(Duplicates, RowBeingChangedAndEntryRowCount) {
    Form f(Scheme::QMR1121);
    (void)f->setText(HCodeBox1, "1");
    (void)f->setText(Edit17, "A-1");
    (void)f->setText(MaskEdit6, "1130102");
    ASSERT_EQ(f->addRow(AdvSG5), Flow::Go);
    EXPECT_TRUE(f->onScreen(Page::TabSheet10));  // the focus went back to the list's first field
    // Makes row 1 current and loads it into the entry controls, so that the change below is aimed
    // at that same row.
    ASSERT_EQ(f->moveFirst(), Flow::Go);
    EXPECT_EQ(f->text(Edit17), "A-1");
    f.ui.clear();
    (void)f->setText(MaskEdit6, "1130103");
    // Only the date differs, yet the search does not skip the current row and finds its
    // certificate number there.
    EXPECT_EQ(f->changeRow(AdvSG5), Flow::Stop);  // the row's own number counts
    EXPECT_EQ(f.ui.shown(), (Events{plainEvent("相關證書資料重複輸入!!")}));
    EXPECT_EQ(f->list(AdvSG5).cell(3, 1), "1130102");
    // Deleting the row and adding it again works.
    ASSERT_EQ(f->deleteRow(AdvSG5), Flow::Go);
    (void)f->setText(HCodeBox1, "1");
    (void)f->setText(Edit17, "A-1");
    (void)f->setText(MaskEdit6, "1130103");
    EXPECT_EQ(f->addRow(AdvSG5), Flow::Go);
    EXPECT_EQ(f->list(AdvSG5).cell(3, 1), "1130103");
}

TEST(Duplicates, EmptyValuesMatchTheEntryRow) {
    Form f(Scheme::QMR1122);
    (void)f->setText(Edit15, "LAB-1");
    // The search compares the second column and includes the entry row. Edit16 is empty here,
    // which equals the empty cell of the entry row, so the very first report is refused as a
    // duplicate.
    EXPECT_EQ(f->addRow(AdvSG4), Flow::Stop);
    EXPECT_EQ(f.ui.shown(), (Events{plainEvent("試驗報告資料重複輸入!!")}));
    (void)f->setText(Edit15, "");
    (void)f->setText(Edit16, "R-1");
    // Now the second column holds R-1, which no row has, and an empty first column does not stop
    // the add.
    EXPECT_EQ(f->addRow(AdvSG4), Flow::Go);
    EXPECT_EQ(f->list(AdvSG4).row(1), (DetailList::Row{"", "R-1"}));

    f.ui.clear();
    // This list has no message for a missing value: the empty category meets the empty entry row
    // and is reported as a duplicate.
    EXPECT_EQ(f->addRow(AdvSG2_1), Flow::Stop);  // no category chosen
    EXPECT_EQ(f.ui.shown(), (Events{plainEvent("產品類別資料重複輸入!!")}));
    (void)f->setText(HCodeBox5, "充電器");
    EXPECT_EQ(f->addRow(AdvSG2_1), Flow::Go);
    // The cell stores the category with its list number, although the control was set by the bare
    // name.
    EXPECT_EQ(f->list(AdvSG2_1).cell(1, 1), "19.充電器");
    EXPECT_EQ(f->text(HCodeBox5), "充電器");  // the category box keeps its choice
}

TEST(Duplicates, OneMessagePerEqualRow) {
    Form f(Scheme::QMR1121);
    DetailList& l = f->list(AdvSG3);
    l.appendRow({"M1"});
    l.appendRow({"M1"});  // as a file can hold them
    (void)f->setText(Edit14, "M1");
    // The search goes on after a match, so rows 1 and 2 each raise the message.
    EXPECT_EQ(f->addRow(AdvSG3), Flow::Stop);
    EXPECT_EQ(f.ui.shown(),
              (Events{plainEvent("系列型號資料重複輸入!!"), plainEvent("系列型號資料重複輸入!!")}));
}

TEST(Duplicates, CommodityCodesReadFromAFileCount) {
    Form f(Scheme::QMR1121);
    // Rows read from a file can contain separators, so both sides are compared without them:
    // 8501.10.00.90.1-A and 85011000901A are the same code.
    f->list(AdvSG2).appendRow({"8501.10.00.90.1-A"});
    (void)f->setText(MaskEdit12, "85011000901A");
    EXPECT_EQ(f->addRow(AdvSG2), Flow::Stop);
    EXPECT_EQ(f.ui.shown(), (Events{plainEvent("商品號列資料重複輸入!!")}));
}

TEST(ListChange, OnTheEntryRowWritesIntoIt) {
    Form f(Scheme::QMR1121);
    addSerial(f, "A");
    (void)f->setText(Edit14, "B");
    // After an add the entry row is current, so the change writes B into row 2 without turning it
    // into a data row, and the count stays at 1.
    EXPECT_EQ(f->changeRow(AdvSG3), Flow::Go);
    const DetailList& l = f->list(AdvSG3);
    EXPECT_EQ(l.countCell(), "1");
    EXPECT_EQ(l.cell(1, 2), "B");
    EXPECT_EQ(f->text(Edit14), "B");  // a change keeps the entry
    (void)f->setText(Edit14, "C");
    // The add overwrites the B left in row 2 with C, commits that row and opens an empty entry row
    // 3.
    EXPECT_EQ(f->addRow(AdvSG3), Flow::Go);
    EXPECT_EQ(l.cell(1, 2), "C");
    EXPECT_EQ(l.cell(1, 3), "");
}

TEST(ListDelete, OnlyRowEmptyListAndEntryRow) {
    Form f(Scheme::QMR1121);
    f->showPage(Page::TabSheet8);
    addSerial(f, "A");
    f.ui.clear();
    // With data in the list, the entry row cannot be deleted: a data row has to be chosen first,
    // and the add has just made the entry row current.
    EXPECT_EQ(f->deleteRow(AdvSG3), Flow::Stop);  // the entry row is current
    EXPECT_EQ(f.ui.shown(), (Events{errorEvent("請選擇欲刪除之資料列!")}));
    ASSERT_EQ(f->moveFirst(), Flow::Go);
    EXPECT_EQ(f->text(Edit14), "A");
    EXPECT_EQ(f->deleteRow(AdvSG3), Flow::Go);
    const DetailList& l = f->list(AdvSG3);
    EXPECT_EQ(l.countCell(), "0");
    EXPECT_EQ(l.rowCount(), 2u);
    EXPECT_TRUE(l.currentIsEntryRow());
    EXPECT_EQ(f->text(Edit14), "");
    // On an empty list: the entry row is emptied, nothing is said.
    (void)f->setText(Edit14, "X");
    // Puts X into the entry row itself, so the delete on the empty list has something to remove.
    ASSERT_EQ(f->changeRow(AdvSG3), Flow::Go);
    f.ui.clear();
    EXPECT_EQ(f->deleteRow(AdvSG3), Flow::Go);
    EXPECT_EQ(l.cell(1, 1), "");
    EXPECT_EQ(f->text(Edit14), "");
    EXPECT_TRUE(f.ui.shown().empty());
}

TEST(ListDelete, TheNextRowTakesThePlace) {
    Form f(Scheme::QMR1121);
    f->showPage(Page::TabSheet8);
    for (auto m : {"A", "B", "C"}) addSerial(f, m);
    ASSERT_EQ(f->AdvSG1ClickCell(AdvSG3, 1, 2), Flow::Go);
    EXPECT_EQ(f->text(Edit14), "B");
    // C moves up into row 2, stays current and is loaded, so the entry controls show the row that
    // the next delete will remove.
    ASSERT_EQ(f->deleteRow(AdvSG3), Flow::Go);
    EXPECT_EQ(f->list(AdvSG3).currentRow(), 2u);
    EXPECT_EQ(f->text(Edit14), "C");
    // Row 2 was the last data row, so the entry row takes its place and the controls are emptied;
    // only A is left.
    ASSERT_EQ(f->deleteRow(AdvSG3), Flow::Go);
    EXPECT_TRUE(f->list(AdvSG3).currentIsEntryRow());
    EXPECT_EQ(f->text(Edit14), "");
    EXPECT_EQ(f->list(AdvSG3).countCell(), "1");
}

TEST(ListMoves, BoundsAndMessages) {
    Form f(Scheme::QMR1121);
    // The move commands name no list and act on the one whose page is on screen, so the page has
    // to be shown before them.
    f->showPage(Page::TabSheet8);
    addSerial(f, "A");
    addSerial(f, "B");
    f.ui.clear();
    ASSERT_EQ(f->moveFirst(), Flow::Go);
    EXPECT_EQ(f->movePrevious(), Flow::Stop);
    ASSERT_EQ(f->moveNext(), Flow::Go);
    EXPECT_EQ(f->text(Edit14), "B");
    ASSERT_EQ(f->moveNext(), Flow::Go);  // the last data row is followed by the entry row
    EXPECT_EQ(f->text(Edit14), "");
    EXPECT_EQ(f->moveNext(), Flow::Stop);
    ASSERT_EQ(f->movePrevious(), Flow::Go);
    EXPECT_EQ(f->text(Edit14), "B");
    // The last position is the entry row, not the last data row, so moveLast leaves the controls
    // ready for a new entry.
    ASSERT_EQ(f->moveLast(), Flow::Go);
    EXPECT_TRUE(f->list(AdvSG3).currentIsEntryRow());
    // Just the two blocked moves speak, one before row 1 and one past the entry row; the others
    // are silent.
    EXPECT_EQ(f.ui.shown(), (Events{infoEvent("已至最首筆!"), infoEvent("已至最末筆!")}));
    EXPECT_EQ(f->deleteAll(), Flow::Go);
    EXPECT_EQ(f->list(AdvSG3).countCell(), "0");
}

TEST(CurrentList, FromThePagesOnScreen) {
    struct Case {
        Scheme scheme;
        Page page;
        std::optional<ListId> list;
        int number;
    };
    // TabSheet6 holds a different list in each scheme, but both count as number 2. A page without
    // a list gives no list and number 0.
    const Case cases[] = {
        {Scheme::QMR1121, Page::TabSheet5, AdvSG1, 1},
        {Scheme::QMR1121, Page::TabSheet6, AdvSG2, 2},
        {Scheme::QMR1122, Page::TabSheet6, AdvSG2_1, 2},
        {Scheme::QMR1121, Page::TabSheet8, AdvSG3, 3},
        {Scheme::QMR1121, Page::TabSheet9, AdvSG4, 4},
        {Scheme::QMR1121, Page::TabSheet10, AdvSG5, 5},
        {Scheme::QMR1121, Page::TabSheet3, AdvSG6, 6},
        {Scheme::QMR1121, Page::TabSheet13, AdvSG7, 7},
        {Scheme::QMR1121, Page::TabSheet14, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(pageInfo(c.page).name);
        Form f(c.scheme);
        f->showPage(c.page);
        EXPECT_EQ(f->GetCurrentAdvSG(), c.list);
        EXPECT_EQ(f->currentListNumber(), c.number);
        // Both calls above meet the page without a list, yet a single error is expected: only one
        // of the two may report it.
        EXPECT_EQ(f.ui.shown(), c.list ? Events{} : Events{errorEvent("無法擷取焦點元件!")});
    }
}

TEST(ListLoad, ProductionSiteRowLoadsCompletelyDespiteARefusal) {
    Form f(Scheme::QMR1121);
    // Collects the controls in the order in which their change handling runs.
    std::vector<Control> changed;
    f->setChangeHook([&](FormState&, Control c) {
        changed.push_back(c);
        return Flow::Go;
    });
    f->clickMode(2);  // 模式二加四
    f->list(AdvSG1).appendRow(
        {"12345675", "TW", "廠", "址", "JP-JQA", "Q-1", "099/12/31", "E", "P"});
    f->showPage(Page::TabSheet5);
    // Drops the changes recorded during set-up, so the first entry checked below comes from
    // loading the row.
    changed.clear();
    // Site TW with issuer JP-JQA is refused at mode index 2, but a load must not stop halfway: the
    // click still returns Go, and the date and English address that come after the issuer are
    // filled in.
    EXPECT_EQ(f->AdvSG1ClickCell(AdvSG1, 3, 1), Flow::Go);
    EXPECT_EQ(f.ui.shown(), (Events{errorEvent(messages::NotRecognised)}));
    EXPECT_EQ(f->text(Edit42), "12345675");
    EXPECT_EQ(f->text(HCodeBox2), "JP-JQA");
    EXPECT_EQ(f->text(MaskEdit5), "0991231");
    EXPECT_EQ(f->text(Edit_facaddename), "P");
    EXPECT_EQ(changed.front(), Edit42);  // the tax number's change handling ran
    // An unknown code loads as no selection.
    f->list(AdvSG1).setCell(2, 1, "Q9");
    (void)f->setData(AdvSG1);
    EXPECT_EQ(f->text(HCodeBox3), "");
}

TEST(ListLoad, ProductCategoriesAreReachedByMovesOnly) {
    Form f(Scheme::QMR1122);
    f->list(AdvSG2_1).appendRow({"3.冷媒壓縮機"});
    f->list(AdvSG2_1).appendRow({"19.充電器"});
    f->showPage(Page::TabSheet6);
    // The click does make row 2 current, so a following change or delete would act on it, even
    // though the control still shows no category.
    EXPECT_EQ(f->AdvSG1ClickCell(AdvSG2_1, 1, 2), Flow::Go);  // no loading on a click
    EXPECT_EQ(f->text(HCodeBox5), "");
    EXPECT_EQ(f->list(AdvSG2_1).currentRow(), 2u);
    ASSERT_EQ(f->moveFirst(), Flow::Go);
    // Loading strips the number in front of the name: 3.冷媒壓縮機 selects 冷媒壓縮機, while the shown name
    // keeps the number.
    EXPECT_EQ(f->text(HCodeBox5), "冷媒壓縮機");
    EXPECT_EQ(f->shownName(HCodeBox5), "3.冷媒壓縮機");
    EXPECT_EQ(f->text(MaskEdit12), "");
}

TEST(ListLoad, CertificateDatesFromAFileLoseTheirSeparators) {
    Form f(Scheme::QMR1121);
    f->list(AdvSG5).appendRow({"2", "E-9", "112/03/04", "115/03/04"});
    f->showPage(Page::TabSheet10);
    ASSERT_EQ(f->moveFirst(), Flow::Go);
    EXPECT_EQ(f->text(HCodeBox1), "2");
    EXPECT_EQ(f->shownName(HCodeBox1), "EMC證書");
    // The separators are taken out on loading, so 112/03/04 arrives as the seven digits that the
    // date check expects.
    EXPECT_EQ(f->text(MaskEdit6), "1120304");
    EXPECT_EQ(f->text(MaskEdit4), "1150304");
}

TEST(ListLoad, CaseChangeRowOverridesThePresets) {
    Form f(Scheme::QMR1121);
    f->clickKindButton(KindButton::RadioButton2);
    f->clickSubKind(2);
    f->list(AdvSG6).appendRow({"16", "舊", "新型號"});
    f->showPage(Page::TabSheet3);
    ASSERT_EQ(f->moveFirst(), Flow::Go);
    // The code has to be loaded before the two texts. Setting 16 locks Edit19 with its preset and
    // empties Edit20, so the opposite order would lose the values of the row. The lock remains,
    // now around the row's own text.
    EXPECT_EQ(f->text(HCodeBox4), "16");
    EXPECT_EQ(f->text(Edit19), "舊");
    EXPECT_EQ(f->text(Edit20), "新型號");
    EXPECT_TRUE(f->readOnly(Edit19));
}

TEST(EntryControls, TypingCutsAtTheLimitAndCapitalises) {
    Form f(Scheme::QMR1122);
    (void)f->edit(Edit3, "一二三四五六七八九十壹");  // 22 bytes into 20
    // Each of these characters takes two bytes in Big5, so the limit of 20 keeps ten and the cut
    // falls between characters.
    EXPECT_EQ(f->text(Edit3), "一二三四五六七八九十");
    // MaskEdit2 is disabled at start-up, so this button has to come before typing into it; it
    // disables MaskEdit1 in turn.
    f->clickKindButton(KindButton::RadioButton2);
    (void)f->edit(MaskEdit2, "v123456789012345");
    // Typing is capitalised and cut at 13 bytes for this scheme: V and twelve digits remain of the
    // sixteen characters.
    EXPECT_EQ(f->text(MaskEdit2), "V123456789012");
    (void)f->edit(HCodeBox3, "jp");
    EXPECT_EQ(f->text(HCodeBox3), "JP");
    (void)f->edit(MaskEdit1, "abc");  // disabled under RadioButton2
    // A disabled control ignores typing altogether, so its text stays empty.
    EXPECT_EQ(f->text(MaskEdit1), "");
}

}  // namespace
}  // namespace zuli::application
