// No key, click or command reaches a page that the kind hides, and a leave check that fails
// keeps its page and the focus in its field.

#include <QTabBar>

#include "extras_fixture.h"

using zuli::testing::WindowFixture;

namespace {

// The current tab of the page control, and whether it is one the user may see.
QString current(WindowFixture& f, const char* control) {
    auto* tabs = f.find<QTabWidget>(control);
    return tabs->tabText(tabs->currentIndex());
}
bool currentIsVisible(WindowFixture& f, const char* control) {
    auto* tabs = f.find<QTabWidget>(control);
    return tabs->isTabVisible(tabs->currentIndex());
}

bool inside(QWidget* w, const char* name) {
    for (; w; w = w->parentWidget())
        if (w->objectName() == QLatin1String(name)) return true;
    return false;
}

}  // namespace

class HiddenPagesTest : public QObject {
    Q_OBJECT
  private slots:
    void ctrlTabSkipsTheHiddenProductSubPage();
    void arrowKeysOnARowOfTabsSkipHiddenPages();
    void aFailedLeaveCheckKeepsThePage();
    void aTabClickAfterAFailedLeaveCheckComesBack();
};

void HiddenPagesTest::ctrlTabSkipsTheHiddenProductSubPage() {
    WindowFixture f(QStringLiteral("QMR1121"));
    f.tab("PageControl1", QStringLiteral("三、申請資料"));
    f.tab("PageControl2", QStringLiteral("產品資料"));
    QCOMPARE(current(f, "PageControl3"), QStringLiteral("商品號列"));
    f.focus("MaskEdit12");
    // Round the whole row both ways: 產品類別 never comes up, and the focus stays on a shown page.
    QStringList seen;
    for (int i = 0; i < 5; ++i) {
        f.key(Qt::Key_Tab, Qt::ControlModifier);
        seen << current(f, "PageControl3");
        QVERIFY2(currentIsVisible(f, "PageControl3"), qPrintable(seen.join(u',')));
        QVERIFY(f.state().pageShown(
            f.state().activePage(zuli::application::PageControl::PageControl3)));
    }
    QCOMPARE(seen.first(), QStringLiteral("系列型號"));
    QVERIFY(!seen.contains(QStringLiteral("產品類別")));
    for (int i = 0; i < 5; ++i) {
        f.key(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(currentIsVisible(f, "PageControl3"));
        QVERIFY(current(f, "PageControl3") != QStringLiteral("產品類別"));
    }
}

void HiddenPagesTest::arrowKeysOnARowOfTabsSkipHiddenPages() {
    WindowFixture f(QStringLiteral("QMR1122"));
    QCOMPARE(f.state().ApplyKind(), 1);
    QTabBar* bar = f.find<QTabWidget>("PageControl1")->tabBar();
    bar->setFocus(Qt::TabFocusReason);
    f.settle();
    QStringList seen;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(bar, Qt::Key_Right);
        f.settle();
        seen << current(f, "PageControl1");
        QVERIFY2(currentIsVisible(f, "PageControl1"), qPrintable(seen.join(u',')));
    }
    QVERIFY(seen.contains(QStringLiteral("三、申請資料")));
    for (const char* hidden :
         {"四、證書資料變更", "四、核備申請資料", "四、被授權人資料", "三、證書轉換資料"})
        QVERIFY2(!seen.contains(QString::fromUtf8(hidden)), hidden);
    // The mouse wheel over the row turns it too, past the hidden pages.
    for (int i = 0; i < 4; ++i) {
        QWheelEvent wheel(QPointF(5, 5), bar->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &wheel);
        f.settle();
        QVERIFY(currentIsVisible(f, "PageControl1"));
    }
}

void HiddenPagesTest::aFailedLeaveCheckKeepsThePage() {
    WindowFixture f(QStringLiteral("QMR1122"));
    f.tab("PageControl1", QStringLiteral("二、申請人"));
    f.type("Edit41", QStringLiteral("1234567"));
    f.key(Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(f.status(), QStringLiteral("「統一編號」至少輸入八碼!"));
    QCOMPARE(current(f, "PageControl1"), QStringLiteral("二、申請人"));
    QVERIFY(inside(f.focused(), "Edit41"));
    // The next keys go into the field the user sees (its text selected, as the check left it).
    QVERIFY(f.edit("Edit41")->isVisible());
    f.typeHere(QStringLiteral("12345678"));
    QCOMPARE(f.edit("Edit41")->text(), QStringLiteral("12345678"));
    f.key(Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(current(f, "PageControl1"), QStringLiteral("三、申請資料"));
    QCOMPARE(f.status(), QString());
}

void HiddenPagesTest::aTabClickAfterAFailedLeaveCheckComesBack() {
    WindowFixture f(QStringLiteral("QMR1122"));
    f.tab("PageControl1", QStringLiteral("二、申請人"));
    f.type("Edit41", QStringLiteral("1234567"));
    f.tab("PageControl1", QStringLiteral("一、申請類別"));
    f.settle();
    QCOMPARE(f.status(), QStringLiteral("「統一編號」至少輸入八碼!"));
    QCOMPARE(current(f, "PageControl1"), QStringLiteral("二、申請人"));
    QVERIFY(inside(f.focused(), "Edit41"));
    QVERIFY(f.focused()->isVisible());
}

QTEST_MAIN(HiddenPagesTest)
#include "hidden_pages_test.moc"
