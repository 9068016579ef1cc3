// What the eye sees: Tab walks each page in reading order, every page fits a 1024 x 700 window
// without being cut, the frame's texts are legible, and a code box's list shows whole names.

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>

#include "components/qt/code_box.h"
#include "components/qt/navigator.h"
#include "extras_fixture.h"

using zuli::application::Page;
using zuli::testing::WindowFixture;

namespace {

// One page to look at and the clicks that bring it up, applied in the order of the fields: kind
// button, sub-kind, then the tabs. A null first leaves the page out of the Tab walk, so it is
// looked at in the size check alone.
struct Visit {
    const char* button;                                     // kind button to click first, or null
    const char* subKind;                                    // item of RadioGroup1, or null
    // Clicked in order, so an outer page control has to stand before the one nested in its page.
    std::vector<std::pair<const char*, const char*>> tabs;  // page control, caption
    const char* first;                                      // field the walk starts at
    const char* sheet;                                      // the page the walk stays on
};

// The order of the rows matters. Both tests run them in one window, and a null button leaves the
// kind chosen by the clicks before it, so the three rows without a button stand first and see the
// kind the window opens with.
const std::vector<Visit>& visits() {
    static const std::vector<Visit> all = {
        {nullptr, nullptr, {{"PageControl1", "二、申請人"}}, "Edit1", "TabSheet14"},
        {nullptr,
         nullptr,
         {{"PageControl1", "三、申請資料"}, {"PageControl2", "生產廠場"}},
         "Edit42",
         "TabSheet5"},
        {nullptr,
         nullptr,
         {{"PageControl1", "三、申請資料"}, {"PageControl2", "產品資料"}},
         "EDIT12",
         "TabSheet6"},
        {"RadioButton2",
         "RadioGroup1_4",
         {{"PageControl1", "四、被授權人資料"}},
         "Edit23",
         "TabSheet12"},
        {"RadioButton3",
         nullptr,
         {{"PageControl1", "三、證書轉換資料"}},
         "MaskEdit10",
         "TabSheet13"},
        // Pages whose fields the check does not walk: looked at for their size only.
        {"RadioButton1", nullptr, {{"PageControl1", "一、申請類別"}}, nullptr, "TabSheet1"},
        {"RadioButton2",
         "RadioGroup1_2",
         {{"PageControl1", "四、證書資料變更"}},
         nullptr,
         "TabSheet3"},
        {"RadioButton2",
         "RadioGroup1_3",
         {{"PageControl1", "四、核備申請資料"}},
         nullptr,
         "TabSheet11"},
    };
    return all;
}

// The widget's rectangle in its window's coordinates, so that widgets with different parents can
// be compared.
QRect onWindow(QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// b comes after a when read left to right, top to bottom.
bool readsAfter(const QRect& a, const QRect& b) {
    // Centres no further apart than half the lower widget's height count as one row. With heights
    // of 24 and 40 the tolerance is 12: centres 10 apart share a row and the left edges decide,
    // centres 13 apart are two rows and the lower one reads later.
    const int tolerance = std::min(a.height(), b.height()) / 2;
    if (std::abs(b.center().y() - a.center().y()) <= tolerance) return b.left() > a.left();
    return b.center().y() > a.center().y();
}

}  // namespace

class LayoutTest : public QObject {
    Q_OBJECT
  private slots:
    void tabWalksEachPageInReadingOrder();
    void everyPageFitsA1024By700Window_data();
    void everyPageFitsA1024By700Window();
    void theFrameIsLegible();
    void aCodeBoxListShowsWholeNames();
    void gridsOpenAtTheirCountColumnWhichHoldsLargeCounts();
};

// Presses Tab from the visit's first field and compares each focused widget with the one before
// it, until the focus leaves the sheet or reaches a table. Comparing neighbours is enough, since
// one step backwards anywhere fails the walk.
void LayoutTest::tabWalksEachPageInReadingOrder() {
    WindowFixture f(QStringLiteral("QMR1121"));
    for (const Visit& v : visits()) {
        if (!v.first) continue;
        if (v.button) f.click(v.button);
        if (v.subKind) f.click(v.subKind);
        for (const auto& [control, caption] : v.tabs) f.tab(control, QString::fromUtf8(caption));
        QWidget* sheet = f.find(v.sheet);
        f.focus(v.first);
        QStringList names{QString::fromLatin1(v.first)};
        // The rectangle is that of the widget holding the focus, which inside a code box is a part
        // of the box and not the box itself.
        QRect at = onWindow(f.focused());
        // The bound ends the walk on a page whose Tab chain goes round without leaving it.
        for (int i = 0; i < 40; ++i) {
            f.key(Qt::Key_Tab);
            QWidget* now = f.focused();
            if (!sheet->isAncestorOf(now) || qobject_cast<QTableView*>(now))
                break;  // on to the list
            // In a code box the focus sits on a child, so the box's own name is taken for the
            // failure message. The position compared stays that of the child, which lets two parts
            // of one box be told apart.
            QWidget* named = now->parentWidget() &&
                                     qobject_cast<zuli::components::THCodeBox*>(now->parentWidget())
                                 ? now->parentWidget()
                                 : now;
            names << named->objectName();
            const QRect next = onWindow(now);
            QVERIFY2(readsAfter(at, next), qPrintable(names.join(QStringLiteral(" > "))));
            at = next;
        }
        // The list begins with the starting field, so three names mean that Tab reached at least
        // two more. Without this a walk that left the page at once would pass with nothing
        // compared.
        QVERIFY2(names.size() >= 3, qPrintable(names.join(QStringLiteral(" > "))));
    }
}

void LayoutTest::everyPageFitsA1024By700Window_data() {
    QTest::addColumn<QString>("scheme");
    QTest::newRow("QMR1121") << QStringLiteral("QMR1121");
    QTest::newRow("QMR1122") << QStringLiteral("QMR1122");
}

void LayoutTest::everyPageFitsA1024By700Window() {
    QFETCH(QString, scheme);
    WindowFixture f(scheme);
    f.window->showNormal();
    f.window->resize(1024, 700);
    f.settle();
    // For QMR1122 the test below leaves four of the eight visits: the three without a button and
    // the one for RadioButton1.
    for (const Visit& v : visits()) {
        // The second scheme's kinds differ: its new application's pages.
        if (scheme == QStringLiteral("QMR1122") && v.button &&
            std::string_view(v.button) != "RadioButton1")
            continue;
        if (v.button) f.click(v.button);
        if (v.subKind) f.click(v.subKind);
        for (const auto& [control, caption] : v.tabs) f.tab(control, QString::fromUtf8(caption));
        // Scroll bars and field positions follow from layout work that Qt does through posted
        // events, so the page has to settle before it is measured.
        f.settle();
        auto* area = f.find<QWidget>(v.sheet)->findChild<QScrollArea*>();
        QVERIFY(area);
        QVERIFY2(!area->horizontalScrollBar()->isVisible(), v.sheet);
        QVERIFY2(!area->verticalScrollBar()->isVisible(), v.sheet);
        // Every field of the page lies wholly inside what the page shows.
        const QRect shown(area->viewport()->mapTo(f.window.get(), QPoint(0, 0)),
                          area->viewport()->size());
        // The fields come from the application's own table, so a field added there is checked here
        // without a change to this test.
        for (const auto& field : zuli::application::fields()) {
            QWidget* w = f.window->Form()->control(field.control);
            // Fields on pages not turned to are not visible, and those outside this scroll area
            // are not its concern. A field merely scrolled out of sight still counts as visible to
            // Qt, so it gets through to the check below and fails there.
            if (!w->isVisible() || !area->isAncestorOf(w)) continue;
            QVERIFY2(shown.contains(onWindow(w)), field.name.data());
        }
    }
}

void LayoutTest::theFrameIsLegible() {
    WindowFixture f(QStringLiteral("QMR1121"));
    f.window->showNormal();
    f.window->resize(1024, 700);
    f.settle();
    f.tab("PageControl1", QStringLiteral("三、申請資料"));
    // QFontInfo tells the font really used, not the one asked for, so a substituted family or size
    // is what gets compared.
    const int cells = QFontInfo(f.grid("AdvSG1")->font()).pixelSize();
    QCOMPARE(QFontInfo(f.grid("AdvSG1")->horizontalHeader()->font()).pixelSize(), cells);
    QCOMPARE(QFontInfo(f.grid("AdvSG1")->horizontalHeader()->font()).family(),
             QFontInfo(f.grid("AdvSG1")->font()).family());
    for (QWidget* w : {static_cast<QWidget*>(f.find<QToolButton>("SpeedButton5")),
                       static_cast<QWidget*>(f.window->panMsg)}) {
        QVERIFY2(QFontInfo(w->font()).pixelSize() >= 13, qPrintable(w->objectName()));
        QCOMPARE(QFontInfo(w->font()).family(), QFontInfo(f.grid("AdvSG1")->font()).family());
    }
    // The tool-bar buttons are sized for that font: no caption is cut or runs into the next,
    // and they stand in one row.
    for (const char* name :
         {"SpeedButton6", "SpeedButton5", "SpeedButton4", "SpeedButton60", "SpeedButton0",
          "SpeedButton69", "CheckAllButton", "RecentButton", "SubmitButton"}) {
        auto* b = f.find<QToolButton>(name);
        // The caption's width plus 8 pixels: a caption of 60 needs a button of at least 68.
        QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->text()) + 8, name);
        QCOMPARE(b->y(), 0);
    }
    // The close button too, whole, at the row's end.
    QWidget* close = f.window->NAV->Button(zuli::components::tbbClose);
    QCOMPARE(close->y(), 0);
    // QRect::right() is the last pixel inside, left + width - 1, hence the strict comparison: in a
    // bar 1000 wide, 999 still fits and 1000 is cut.
    QVERIFY2(
        close->geometry().right() < f.window->NAV->width(),
        qPrintable(
            QStringLiteral("%1 of %2").arg(close->geometry().right()).arg(f.window->NAV->width())));
    // Message boxes take the application's font.
    QVERIFY(QFontInfo(QApplication::font("QMessageBox")).pixelSize() >= 13);
}

void LayoutTest::aCodeBoxListShowsWholeNames() {
    WindowFixture f(QStringLiteral("QMR1121"));
    f.tab("PageControl1", QStringLiteral("三、申請資料"));
    auto* box = f.find<zuli::components::THCodeBox>("HCodeBox2");
    QComboBox* combo = box->ListPart();
    // The list is measured while it is open, because its width as a popup is what the applicant
    // sees.
    combo->showPopup();
    f.settle();
    QAbstractItemView* list = combo->view();
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(combo->itemText(i)));
    // Guards the premise: if every name fitted the closed box, the next check would say nothing
    // about the list being made wider than it.
    QVERIFY(widest > combo->width());  // the names are longer than the box
    QVERIFY2(list->viewport()->width() >= widest,
             qPrintable(QString::number(list->viewport()->width())));
    combo->hidePopup();
}

void LayoutTest::gridsOpenAtTheirCountColumnWhichHoldsLargeCounts() {
    WindowFixture f(QStringLiteral("QMR1121"));
    f.window->showNormal();
    f.window->resize(1024, 700);
    f.settle();
    f.window->openFile(QStringLiteral(ZULI_TEST_DATA "/printing/kind1_lists.QMR"));
    f.settle();
    f.tab("PageControl1", QStringLiteral("三、申請資料"));
    QTableView* sites = f.grid("AdvSG1");
    // With no range to scroll, the value would be 0 whatever the grid did, so the range is checked
    // first.
    QVERIFY(sites->horizontalScrollBar()->maximum() > 0);  // wider than the window
    QCOMPARE(sites->horizontalScrollBar()->value(), 0);
    QCOMPARE(sites->columnViewportPosition(0), 0);
    // Every grid's count cell holds six digits.
    for (const auto& info : zuli::application::lists()) {
        QTableView* grid = f.window->Form()->pages().grid(info.id);
        // A list with no grid widget on the form has no column to measure.
        if (!grid) continue;
        const int margin = grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid);
        // The text is measured in the header's font, with the header margin on both sides: digits
        // 42 pixels wide and a margin of 4 need a column of 50.
        const int needed =
            grid->horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("100000")) +
            2 * margin;
        QVERIFY2(grid->columnWidth(0) >= needed, info.grid.data());
    }
}

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
