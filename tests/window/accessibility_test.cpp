// Keyboard and screen-reader access: names from the labels, tool tips, the tab order of the
// check, the list-button and page keys, the focused field's help on the status line.

#include "window/accessibility.h"

#include <QAccessible>

#include "application/field_help.h"
#include "application/fields.h"
#include "components/qt/code_box.h"
#include "extras_fixture.h"

using zuli::application::Control;
using zuli::application::fieldInfo;
using zuli::application::fields;
using zuli::testing::WindowFixture;

namespace {

QString readName(QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}

QLabel* help(const WindowFixture& f) { return f.find<QLabel>("FieldHelp"); }

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT
  private slots:
    void everyEntryControlIsNamedByItsLabel();
    void tabFollowsTheOrderOfTheCheck();
    void listButtonsHaveKeysOnTheirPage();
    void pagesHaveKeys();
    void statusLineHelpsUntilARuleWrites();
};

void AccessibilityTest::everyEntryControlIsNamedByItsLabel() {
    for (const char* program : {"QMR1121", "QMR1122"}) {
        WindowFixture f(QString::fromLatin1(program));
        for (const auto& info : fields()) {
            QWidget* w = f.find(info.name.data());
            QVERIFY2(w, info.name.data());
            const QString name = w->accessibleName();
            QVERIFY2(!name.isEmpty(), info.name.data());
            QCOMPARE(name, QString::fromStdString(
                               zuli::application::fieldCaption(f.state(), info.control)));
            // A screen reader reads the label, on whichever part takes the keys.
            QWidget* keys = f.window->Form()->fields().keyTarget(info.control);
            QCOMPARE(readName(keys), name);
            QVERIFY2(!w->toolTip().isEmpty(), info.name.data());
            if (!info.hint.empty())
                QCOMPARE(w->toolTip(), QString::fromUtf8(info.hint.data(), info.hint.size()));
        }
        for (const char* grid : {"AdvSG1", "AdvSG3", "AdvSG7"})
            QVERIFY(!f.grid(grid)->accessibleName().isEmpty());
    }
    WindowFixture f(QStringLiteral("QMR1121"));
    QCOMPARE(readName(f.edit("Edit41")), QStringLiteral("統一編號"));
    QCOMPARE(readName(f.find<zuli::components::THCodeBox>("HCodeBox3")->ListPart()),
             QStringLiteral("國別代碼（名稱）"));
    QCOMPARE(f.find("Edit42")->toolTip(),
             QStringLiteral("統一編號：最多 10 位元組"));  // no hint of its own

    // The issuer label follows the mode, and so does its name (QMR1122, third mode).
    WindowFixture g(QStringLiteral("QMR1122"));
    g.click("RadioGroup2_2");
    g.tab("PageControl1", QStringLiteral("三、申請資料"));
    g.focus("Edit10");
    QCOMPARE(g.find("HCodeBox2")->accessibleName(), QStringLiteral("品管證書機構"));
    QCOMPARE(g.find("Edit10")->toolTip(), QStringLiteral("品管證書編號：最多 20 位元組"));
}

void AccessibilityTest::tabFollowsTheOrderOfTheCheck() {
    WindowFixture f(QStringLiteral("QMR1121"));
    f.tab("PageControl1", QStringLiteral("二、申請人"));
    // 統一編號 first: the check tests it first, and a remembered one fills the rest.
    f.focus("Edit41");
    QStringList walked;
    for (int i = 0; i < 9; ++i) {
        f.key(Qt::Key_Tab);
        walked << f.focused()->objectName();
    }
    QCOMPARE(walked, (QStringList{"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7",
                                  "Edit_c_email", "Edit_companyeng"}));

    // The other walked pages, by the order the window sets.
    QStringList order;
    for (QWidget* w : zuli::window::checkTabOrder(*f.window->Form())) order << w->objectName();
    const auto inOrder = [&](QStringList names) {
        qsizetype at = -1;
        for (const QString& n : names) {
            const qsizetype i = order.indexOf(n);
            if (i <= at) return false;
            at = i;
        }
        return true;
    };
    QVERIFY(inOrder({"EDIT12", "Edit13", "Edit11", "MaskEdit12"}));
    QVERIFY(inOrder({"Edit23", "Edit24", "Edit25", "Edit26", "Edit27", "Edit28", "Edit29", "Edit43",
                     "Edit45"}));
    QVERIFY(inOrder({"MaskEdit10", "Edit32", "Edit33", "Edit34", "Edit35", "Edit36", "Edit37",
                     "Edit38", "Edit44", "MaskEdit3"}));
    QVERIFY(order.indexOf("Edit_companyeng") < order.indexOf("Edit42"));

    // Tab leaves a grid instead of walking its cells.
    f.tab("PageControl1", QStringLiteral("三、申請資料"));
    f.tab("PageControl2", QStringLiteral("產品資料"));
    f.tab("PageControl3", QStringLiteral("系列型號"));
    f.grid("AdvSG3")->setFocus();
    f.key(Qt::Key_Tab);
    QVERIFY(f.focused() != f.grid("AdvSG3"));
}

void AccessibilityTest::listButtonsHaveKeysOnTheirPage() {
    WindowFixture f(QStringLiteral("QMR1121"));
    QCOMPARE(f.find("SpeedButton22")->toolTip(), QStringLiteral("新增 (Alt+A)"));
    // Not on a list page: the keys do nothing, and type nothing either.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> letterKeys[] = {
        {Qt::Key_A, Qt::AltModifier},
        {Qt::Key_M, Qt::AltModifier},
        {Qt::Key_D, Qt::AltModifier},
        {Qt::Key_D, Qt::AltModifier | Qt::ShiftModifier}};
    f.tab("PageControl1", QStringLiteral("二、申請人"));
    f.type("Edit1", QStringLiteral("佐立"));
    for (const auto& [key, modifiers] : letterKeys) f.key(key, modifiers);
    QCOMPARE(f.edit("Edit1")->text(), QStringLiteral("佐立"));
    f.tab("PageControl1", QStringLiteral("三、申請資料"));
    f.tab("PageControl2", QStringLiteral("產品資料"));
    f.type("EDIT12", QStringLiteral("Fan"));  // beside the list pages, not on one
    for (const auto& [key, modifiers] : letterKeys) f.key(key, modifiers);
    QCOMPARE(f.edit("EDIT12")->text(), QStringLiteral("Fan"));
    QVERIFY(f.boxes.empty());

    f.tab("PageControl1", QStringLiteral("三、申請資料"));
    f.tab("PageControl2", QStringLiteral("產品資料"));
    f.tab("PageControl3", QStringLiteral("系列型號"));
    f.type("Edit14", QStringLiteral("ZR-1"));
    f.key(Qt::Key_A, Qt::AltModifier);
    f.type("Edit14", QStringLiteral("ZR-2"));
    f.key(Qt::Key_A, Qt::AltModifier);
    QCOMPARE(f.count("AdvSG3"), QStringLiteral("2"));
    QCOMPARE(f.focused(), f.find("Edit14"));
    f.key(Qt::Key_Home, Qt::AltModifier);  // "首筆"
    QCOMPARE(f.edit("Edit14")->text(), QStringLiteral("ZR-1"));
    f.edit("Edit14")->end(false);
    f.typeHere(QStringLiteral("B"));
    f.key(Qt::Key_M, Qt::AltModifier);  // "修改"
    QCOMPARE(f.cell("AdvSG3", 1, 1), QStringLiteral("ZR-1B"));
    f.key(Qt::Key_PageUp, Qt::AltModifier);  // "上筆" on the first row
    QCOMPARE(f.boxes.back().text, QStringLiteral("已至最首筆!"));
    f.key(Qt::Key_PageDown, Qt::AltModifier);  // "下筆"
    QCOMPARE(f.edit("Edit14")->text(), QStringLiteral("ZR-2"));
    f.key(Qt::Key_D, Qt::AltModifier);  // "刪除"
    QCOMPARE(f.count("AdvSG3"), QStringLiteral("1"));
    f.key(Qt::Key_End, Qt::AltModifier);  // "末筆": the entry row
    QCOMPARE(f.edit("Edit14")->text(), QString());

    // Enter on a grid row loads it, as a click does.
    f.grid("AdvSG3")->setFocus();
    f.settle();
    f.key(Qt::Key_Up);
    f.key(Qt::Key_Return);
    QCOMPARE(f.edit("Edit14")->text(), QStringLiteral("ZR-1B"));

    f.focus("Edit14");
    f.key(Qt::Key_D, Qt::AltModifier | Qt::ShiftModifier);  // "刪除全部"
    QCOMPARE(f.count("AdvSG3"), QStringLiteral("0"));

    // The same keys on another list's page act on that list.
    f.tab("PageControl3", QStringLiteral("試驗報告"));
    f.type("Edit15", QStringLiteral("L001"));
    f.type("Edit16", QStringLiteral("R001"));
    f.key(Qt::Key_A, Qt::AltModifier);
    QCOMPARE(f.count("AdvSG4"), QStringLiteral("1"));
    QCOMPARE(f.count("AdvSG3"), QStringLiteral("0"));
}

void AccessibilityTest::pagesHaveKeys() {
    WindowFixture f(QStringLiteral("QMR1121"));
    auto* pages = f.find<QTabWidget>("PageControl1");
    f.key(Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(pages->currentWidget(), f.find("TabSheet14"));
    QCOMPARE(f.focused(), f.find("Edit41"));
    QCOMPARE(f.state().activePage(zuli::application::PageControl::PageControl1),
             zuli::application::Page::TabSheet14);
    f.key(Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(pages->currentWidget(), f.find("TabSheet2"));
    // The pages of other kinds are hidden and skipped: back to the first.
    f.key(Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(pages->currentWidget(), f.find("TabSheet1"));
    f.key(Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(pages->currentWidget(), f.find("TabSheet2"));
    // Inside the data page, Ctrl+Tab turns its own pages.
    f.key(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(f.find<QTabWidget>("PageControl2")->currentWidget(), f.find("TabSheet6"));
    f.key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(f.find<QTabWidget>("PageControl2")->currentWidget(), f.find("TabSheet5"));
}

void AccessibilityTest::statusLineHelpsUntilARuleWrites() {
    WindowFixture f(QStringLiteral("QMR1121"));
    f.tab("PageControl1", QStringLiteral("二、申請人"));
    f.focus("Edit2");
    QVERIFY(help(f)->isVisible());
    QCOMPARE(help(f)->text(), QStringLiteral("地址：最多 200 位元組"));
    QCOMPARE(f.status(), QString());  // the messages' place is left to the rules

    f.type("Edit41", QStringLiteral("A"));
    QCOMPARE(f.status(), QStringLiteral("「統一編號」資料格式不符"));
    f.settle();
    QVERIFY(!help(f)->isVisible());
    // A leave check that keeps its message and the focus: no help over it.
    f.typeHere(QStringLiteral("1234567"));
    f.key(Qt::Key_Tab);
    QCOMPARE(f.status(), QStringLiteral("「統一編號」至少輸入八碼!"));
    QCOMPARE(f.focused(), f.find("Edit41"));
    f.settle();
    QVERIFY(!help(f)->isVisible());
    // The check passes and empties the line; the next field shows its help.
    f.edit("Edit41")->end(false);
    f.typeHere(QStringLiteral("5"));
    f.key(Qt::Key_Tab);
    QCOMPARE(f.status(), QString());
    QCOMPARE(f.focused(), f.find("Edit1"));
    QVERIFY(help(f)->isVisible());
    QCOMPARE(help(f)->text(), QStringLiteral("公司或營業所名稱：最多 150 位元組"));
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
