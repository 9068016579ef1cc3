// "檢查全部": every problem at once, in the check's order, with page and field; going to one;
// saving still stops at the first with its box.

#include <QDockWidget>
#include <QFile>
#include <QTableView>
#include <QTimer>

#include "application/check_data.h"
#include "extras_fixture.h"

using zuli::application::Control;
using zuli::testing::extras;
using zuli::testing::problemRows;
using zuli::testing::WindowFixture;

class ProblemListTest : public QObject {
    Q_OBJECT
  private slots:
    void emptyApplicationListsWhatSaveStopsAtFirst();
    void activatingAnEntryGoesToItsField();
    void aRowProblemGoesToTheRow();
    void runningAgainRefreshes();
    void theListFollowsTheFieldsKeepingTheChosenEntry();
    void listsWhatBig5CannotHoldAndFollowsClearAndOpen();
};

void ProblemListTest::emptyApplicationListsWhatSaveStopsAtFirst() {
    WindowFixture f(QStringLiteral("QMR1121"));
    QVERIFY(!extras(f).Problems()->isVisible());
    f.key(Qt::Key_F7);
    QVERIFY(extras(f).Problems()->isVisible());
    QVERIFY(f.boxes.empty());  // the list shows its findings, no box

    const QStringList rows = problemRows(f);
    QVERIFY(rows.size() > 5);
    QCOMPARE(rows[0], QStringLiteral("一、申請類別 | 受理機構 | 「受理機構」為必輸欄位!"));
    QCOMPARE(rows[1], QStringLiteral("二、申請人 | 統一編號 | 「統一編號」至少輸入8碼!"));
    QCOMPARE(rows[2],
             QStringLiteral("二、申請人 | 公司或營業所名稱 | 「公司或營業所名稱」為必輸入欄位!"));
    QCOMPARE(rows[3], QStringLiteral("二、申請人 | 地址 | 「地址」為必輸入欄位!"));
    QVERIFY(rows.contains(
        QStringLiteral("三、申請資料／生產廠場 | 統一編號 | 「生產廠場」至少輸入一筆資料")));
    QVERIFY(rows.contains(QStringLiteral(
        "三、申請資料／產品資料／商品號列 | 商品號列 | 「商品號列」至少輸入一筆資料")));
    // In the order of the check itself, every problem once.
    const auto problems = zuli::application::collectProblems(f.state(), f.window->Clock());
    QCOMPARE(rows.size(), static_cast<qsizetype>(problems.size()));
    for (std::size_t i = 0; i < problems.size(); ++i)
        QVERIFY(
            rows[static_cast<qsizetype>(i)].endsWith(QString::fromStdString(problems[i].message)));

    // Saving still stops at the first problem, with its box and only that one.
    f.key(Qt::Key_F3);
    QCOMPARE(f.boxes.size(), std::size_t{1});
    QCOMPARE(f.boxes[0].text, QStringLiteral("「受理機構」為必輸欄位!"));
    QCOMPARE(f.boxes[0].icon, QMessageBox::Information);
    QVERIFY(f.requests.empty());  // no save dialog
}

void ProblemListTest::activatingAnEntryGoesToItsField() {
    WindowFixture f(QStringLiteral("QMR1121"));
    f.key(Qt::Key_F7);
    QTreeWidget* tree = extras(f).Problems()->entries();
    QCOMPARE(f.focused(), static_cast<QWidget*>(tree));
    // From the keyboard: down to "地址", Enter.
    for (int i = 0; i < 3; ++i) f.key(Qt::Key_Down);
    QVERIFY(tree->currentItem()->text(2).startsWith(QStringLiteral("「地址」")));
    f.key(Qt::Key_Return);
    QCOMPARE(f.find<QTabWidget>("PageControl1")->currentWidget(), f.find("TabSheet14"));
    QCOMPARE(f.focused(), f.find("Edit2"));
    QVERIFY(f.boxes.empty());

    // A field on a sub-page: the pages around it turn too.
    const auto& problems = extras(f).Problems()->problems();
    const auto it = std::find_if(problems.begin(), problems.end(),
                                 [](const auto& p) { return p.focus == Control::MaskEdit12; });
    QVERIFY(it != problems.end());
    extras(f).Problems()->activate(static_cast<std::size_t>(it - problems.begin()));
    f.settle();
    QCOMPARE(f.find<QTabWidget>("PageControl1")->currentWidget(), f.find("TabSheet2"));
    QCOMPARE(f.find<QTabWidget>("PageControl2")->currentWidget(), f.find("TabSheet6"));
    QCOMPARE(f.find<QTabWidget>("PageControl3")->currentWidget(), f.find("TabSheet7"));
    QCOMPARE(f.focused(), f.find("MaskEdit12"));
}

void ProblemListTest::aRowProblemGoesToTheRow() {
    WindowFixture f(QStringLiteral("QMR1121"));
    // "模式二加四" wants the quality columns of every production site.
    f.click("RadioGroup2_2");
    f.tab("PageControl1", QStringLiteral("三、申請資料"));
    for (const char* name : {"甲廠", "乙廠"}) {
        f.type("HCodeBox3", QStringLiteral("TW"));
        f.type("Edit8", QString::fromUtf8(name));
        f.type("Edit9", QStringLiteral("新竹市"));
        f.click("SpeedButton30");
    }
    QCOMPARE(f.count("AdvSG1"), QStringLiteral("2"));
    f.key(Qt::Key_F7);
    const QStringList rows = problemRows(f);
    const qsizetype second =
        rows.indexOf(QStringLiteral("三、申請資料／生產廠場 | 生產廠場 第 2 筆 | "
                                    "「生產廠場」的第2筆資料的「品管證書核發機構」為必輸入欄位!"));
    QVERIFY2(second >= 0, qPrintable(rows.join(QLatin1Char('\n'))));
    f.tab("PageControl1", QStringLiteral("二、申請人"));
    extras(f).Problems()->activate(static_cast<std::size_t>(second));
    f.settle();
    QCOMPARE(f.find<QTabWidget>("PageControl2")->currentWidget(), f.find("TabSheet5"));
    // The row is current and loaded, as a click on it would have done.
    QCOMPARE(f.state().list(zuli::application::ListId::AdvSG1).currentRow(), std::size_t{2});
    QCOMPARE(f.edit("Edit8")->text(), QStringLiteral("乙廠"));
    QCOMPARE(f.focused(), static_cast<QWidget*>(f.grid("AdvSG1")));
}

void ProblemListTest::runningAgainRefreshes() {
    WindowFixture f(QStringLiteral("QMR1121"));
    f.key(Qt::Key_F7);
    const qsizetype before = problemRows(f).size();
    QVERIFY(problemRows(f).contains(QStringLiteral("二、申請人 | 地址 | 「地址」為必輸入欄位!")));
    f.type("Edit2", QStringLiteral("台北市"));
    extras(f).CheckAllButton->click();
    f.settle();
    QCOMPARE(problemRows(f).size(), before - 1);
    QVERIFY(!problemRows(f).contains(QStringLiteral("二、申請人 | 地址 | 「地址」為必輸入欄位!")));
}

void ProblemListTest::theListFollowsTheFieldsKeepingTheChosenEntry() {
    WindowFixture f(QStringLiteral("QMR1121"));
    zuli::window::ProblemList& list = *extras(f).Problems();
    QTreeWidget* tree = list.entries();
    const auto chosen = [tree] {
        const QTreeWidgetItem* item = tree->currentItem();
        return item ? item->text(2) : QString();
    };
    // Not at every key: once the user pauses.
    QVERIFY(list.pauseTimer()->interval() >= 200);
    list.pauseTimer()->setInterval(0);

    f.key(Qt::Key_F7);
    const qsizetype before = problemRows(f).size();
    tree->setCurrentItem(tree->topLevelItem(5));
    const QString fifth = chosen();
    f.tab("PageControl1", QStringLiteral("二、申請人"));
    f.type("Edit2", QStringLiteral("台北市"));  // mends an entry above the chosen one
    QCOMPARE(problemRows(f).size(), before - 1);
    QVERIFY(!problemRows(f).contains(QStringLiteral("二、申請人 | 地址 | 「地址」為必輸入欄位!")));
    QCOMPARE(chosen(), fifth);
    QVERIFY(f.edit("Edit2")->hasFocus());  // the list did not take the focus

    // The chosen entry mended: the one now in its place is chosen.
    tree->setCurrentItem(tree->topLevelItem(2));
    QCOMPARE(chosen(), QStringLiteral("「公司或營業所名稱」為必輸入欄位!"));
    const QString next = tree->topLevelItem(3)->text(2);
    f.type("Edit1", QStringLiteral("佐立"));
    QCOMPARE(chosen(), next);
    // Undone, the problem is back.
    f.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.edit("Edit1")->text(), QString());
    QVERIFY(problemRows(f).contains(
        QStringLiteral("二、申請人 | 公司或營業所名稱 | 「公司或營業所名稱」為必輸入欄位!")));
}

void ProblemListTest::listsWhatBig5CannotHoldAndFollowsClearAndOpen() {
    WindowFixture f(QStringLiteral("QMR1121"));
    const QString complete = QStringLiteral(ZULI_TEST_DATA "/window/kind1.QMR");
    f.chosenFiles.push_back(complete);
    f.key(Qt::Key_F4);
    f.key(Qt::Key_F7);
    QCOMPARE(problemRows(f), QStringList{QStringLiteral(" |  | 沒有發現問題")});

    // A simplified character passes the check but not the save: the list says so, as the save.
    f.tab("PageControl1", QStringLiteral("二、申請人"));
    f.type("Edit3", QStringLiteral("发"));
    f.key(Qt::Key_F7);
    const QStringList rows = problemRows(f);
    QCOMPARE(rows.size(), 1);
    QVERIFY2(rows[0].startsWith(QStringLiteral("二、申請人 | 負責人 | ")), qPrintable(rows[0]));
    QVERIFY2(rows[0].contains(QStringLiteral("「发」無法以 Big5 碼儲存")), qPrintable(rows[0]));
    f.boxes.clear();
    f.chosenFiles.push_back(f.path(QStringLiteral("zuli/B.QMR")));
    f.key(Qt::Key_F3);
    QCOMPARE(f.boxes.size(), std::size_t{1});
    QVERIFY(rows[0].endsWith(f.boxes[0].text));
    QVERIFY(!QFile::exists(f.path(QStringLiteral("zuli/B.QMR"))));

    // Cleared: the shown list follows at once, without F7.
    f.answers.push_back(QStringLiteral("是"));
    f.key(Qt::Key_F2);
    QVERIFY(extras(f).Problems()->isVisible());
    QVERIFY(problemRows(f).size() > 5);
    QVERIFY(!problemRows(f).join(u'\n').contains(QStringLiteral("发")));
    // And read again.
    f.chosenFiles.push_back(complete);
    f.key(Qt::Key_F4);
    QCOMPARE(problemRows(f), QStringList{QStringLiteral(" |  | 沒有發現問題")});
}

QTEST_MAIN(ProblemListTest)
#include "problem_list_test.moc"
