// The main window driven as a user drives it: kinds and modes, typing with keys, the list
// buttons, leave checks, saving to a file that matches a fixture byte for byte, clearing and
// reading the file back; the second scheme's window; the workbook command.

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

#include "../../window/window_fixture.h"
#include "window/edit_mask.h"

using zuli::testing::WindowFixture;
using zuli::window::EditMask;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString fixture(const char* name) {
    return QStringLiteral(ZULI_TEST_DATA "/window/") + QString::fromLatin1(name);
}

bool aqua(QWidget* w) { return w->palette().color(QPalette::Base) == QColor(0, 255, 255); }

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void masksTranslateAndKeepTheirValue_data();
    void masksTranslateAndKeepTheirValue();
    void masksCutAtTheFieldLimit();
    void applicationRoundTrip();
    void keysAndLimitsOfFields();
    void listButtonsDoNotRunLeaveChecks();
    void secondSchemeShowsItsCaptionsAndModes();
    void workbookIsWrittenBesideTheProgramAndOpened();
    void theLaunchersTitleStaysOutOfTheCaption();
    void theDuplicateBoxIsTitledInChinese();
};

void MainWindowTest::masksTranslateAndKeepTheirValue_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("upper");
    QTest::addColumn<QString>("qtMask");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("date") << "!999/99/99;0;_" << false << "000/00/00;_"
                          << "0991231"
                          << "099/12/31";
    QTest::newRow("commodity code") << "9999.99.99.99.9\\-a;0;_" << true << ">0000.00.00.00.0-n;_"
                                    << "12345678901A"
                                    << "1234.56.78.90.1-A";
    QTest::newRow("authorisation date") << "!999年99月9a日;0;_" << false << "000年00月0n日;_"
                                        << "0910131"
                                        << "091年01月31日";
    QTest::newRow("applicant code, separators kept") << "!AAAAA;1;_" << true << ">NNNNN;_"
                                                     << "AB123"
                                                     << "AB123";
    QTest::newRow("certificate number") << "aaaa9aaaaaaaaa;0;_" << true << ">nnnn0nnnnnnnnn;_"
                                        << "CI12345678901 "
                                        << "CI12345678901";
}

void MainWindowTest::masksTranslateAndKeepTheirValue() {
    QFETCH(QString, mask);
    QFETCH(bool, upper);
    QFETCH(QString, qtMask);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    const EditMask m(mask.toStdString());
    QCOMPARE(m.inputMask(upper), qtMask);
    QCOMPARE(m.shown(value.toStdString()), shown);

    // A real masked edit shows the text and gives the value back.
    QLineEdit e;
    e.setInputMask(m.inputMask(upper));
    e.setText(m.shown(value.toStdString()));
    QCOMPARE(QString::fromStdString(m.value(e.displayText())), value);
}

void MainWindowTest::masksCutAtTheFieldLimit() {
    // A limit counts typed characters: the separators stay, the date keeps its closing "日".
    QCOMPARE(EditMask("!999年99月9a日;0;_", 7).placeholder(), QStringLiteral("___年__月__日"));
    QCOMPARE(EditMask("!999/99/99;0;_", 7).placeholder(), QStringLiteral("___/__/__"));
    // The certificate number of QMR1122 is one shorter than the mask.
    QCOMPARE(EditMask("aaaa9aaaaaaaaa;0;_", 13).positions(), std::size_t{13});
}

void MainWindowTest::applicationRoundTrip() {
    WindowFixture f(QStringLiteral("QMR1121"));

    // Page 一: a new application under "模式二加四" for the first institution.
    f.click("RadioButton1");
    f.click("RadioGroup2_2");
    QVERIFY(aqua(f.edit("HCodeBox2")));
    QVERIFY(aqua(f.find("Edit10")));
    f.focus("HiComboBox1");
    f.key(Qt::Key_Down);
    QCOMPARE(f.find<QComboBox>("HiComboBox1")->currentText(),
             QStringLiteral("財團法人台灣電子檢驗中心"));
    f.type("MaskEdit1", QStringLiteral("1ab2c"));
    QCOMPARE(f.state().text(zuli::application::Control::MaskEdit1), std::string("1AB2C"));

    // Page 二: a refused key, a leave check that brings the focus back, then the applicant.
    f.tab("PageControl1", QStringLiteral("二、申請人"));
    f.type("Edit41", QStringLiteral("A"));
    QCOMPARE(f.status(), QStringLiteral("「統一編號」資料格式不符"));
    QCOMPARE(f.edit("Edit41")->text(), QString());
    f.type("Edit41", QStringLiteral("1234567"));
    f.key(Qt::Key_Tab);
    QCOMPARE(f.status(), QStringLiteral("「統一編號」至少輸入八碼!"));
    QCOMPARE(f.focused(), f.find("Edit41"));
    f.focus("Edit41");
    f.key(Qt::Key_End);
    f.typeHere(QStringLiteral("5"));
    f.type("Edit1", QStringLiteral("佐立電器股份有限公司"));
    f.type("Edit_companyeng", QStringLiteral("Zuli Electric Co., Ltd."));
    f.type("Edit2", QStringLiteral("台北市中正區濟南路一段1號"));
    f.type("Edit3", QStringLiteral("王大明"));
    f.type("Edit4", QStringLiteral("李小華"));
    f.type("Edit5", QStringLiteral("(02)2345-6789"));
    f.type("Edit7", QStringLiteral("info@zuli.example"));
    // The check passed on leaving Edit41 and the keys were accepted: no rule's message stands
    // (the line may show the focused field's help).
    QCOMPARE(f.state().statusText(), std::string());

    // Leaving the page offers to copy the applicant into the production sites; "否".
    f.tab("PageControl1", QStringLiteral("三、申請資料"));
    QCOMPARE(f.boxes.size(), std::size_t{1});
    QCOMPARE(f.boxes.back().text, QStringLiteral("是否要在生產廠場新增一筆申請人基本資料(Y/N)?"));
    QCOMPARE(f.count("AdvSG1"), QStringLiteral("0"));

    // A production site with the list button.
    f.tab("PageControl2", QStringLiteral("生產廠場"));
    f.type("HCodeBox3", QStringLiteral("tw"));
    f.type("Edit8", QStringLiteral("佐立電器新竹廠"));
    f.type("Edit9", QStringLiteral("新竹縣湖口鄉工業一路2號"));
    f.type("HCodeBox2", QStringLiteral("TW-SGS"));
    QCOMPARE(f.edit("HCodeBox_Orgcountry")->text(), QStringLiteral("TW"));
    f.type("Edit10", QStringLiteral("TW08/00123"));
    f.type("MaskEdit5", QStringLiteral("1141231"));
    QCOMPARE(f.edit("MaskEdit5")->displayText(), QStringLiteral("114/12/31"));
    f.click("SpeedButton30");
    QCOMPARE(f.count("AdvSG1"), QStringLiteral("1"));
    QCOMPARE(f.grid("AdvSG1")->model()->rowCount(), 2);  // the row and the entry row
    QCOMPARE(f.cell("AdvSG1", 1, 3), QStringLiteral("佐立電器新竹廠"));
    // Kept as seven digits, shown as rows read from a file are.
    QCOMPARE(f.state().list(zuli::application::ListId::AdvSG1).cell(7, 1), std::string("1141231"));
    QCOMPARE(f.cell("AdvSG1", 1, 7), QStringLiteral("114/12/31"));
    QCOMPARE(f.edit("Edit8")->text(), QString());
    QCOMPARE(f.focused(), f.find("Edit42"));
    // Emptying the issuer made the English names required.
    QVERIFY(aqua(f.find("Edit_factoryename")));

    // Clicking the row loads it into the entry.
    f.clickCell("AdvSG1", 1, 3);
    QCOMPARE(f.edit("Edit8")->text(), QStringLiteral("佐立電器新竹廠"));
    QCOMPARE(f.edit("MaskEdit5")->displayText(), QStringLiteral("114/12/31"));
    f.click("SpeedButton18");  // "末筆": the entry row, empty entry

    // The product and two commodity codes; a short one is caught on leaving.
    f.tab("PageControl2", QStringLiteral("產品資料"));
    f.type("Edit11", QStringLiteral("電冰箱"));
    f.type("EDIT12", QStringLiteral("Refrigerator"));
    f.type("Edit13", QStringLiteral("ZR-100"));
    f.type("MaskEdit12", QStringLiteral("8418.10.10.00.1a"));
    QCOMPARE(f.state().text(zuli::application::Control::MaskEdit12), std::string("84181010001A"));
    f.click("SpeedButton9");
    QCOMPARE(f.count("AdvSG2"), QStringLiteral("1"));
    QCOMPARE(f.cell("AdvSG2", 1, 1), QStringLiteral("8418.10.10.00.1-A"));
    f.type("MaskEdit12", QStringLiteral("8516.60"));
    f.key(Qt::Key_Tab);
    QCOMPARE(f.status(), QStringLiteral("商品號列至少輸入11碼!"));
    QCOMPARE(f.focused(), f.find("MaskEdit12"));
    f.type("MaskEdit12", QStringLiteral("8516.60.90.00.0"));
    f.click("SpeedButton9");
    QCOMPARE(f.count("AdvSG2"), QStringLiteral("2"));

    // Save with F3 (the caption says F4): the dialog offers TWRPT000 in the default folder.
    f.boxes.clear();
    const QString saved = f.path(QStringLiteral("zuli/SAMPLE"));
    f.chosenFiles.push_back(saved);
    f.key(Qt::Key_F3);
    QCOMPARE(f.requests.size(), std::size_t{1});
    const auto& r = f.requests.front();
    QVERIFY(r.save);
    QCOMPARE(r.fileName, QStringLiteral("TWRPT000"));
    QCOMPARE(r.folder, f.path(QStringLiteral("zuli")));
    QCOMPARE(r.nameFilters, QStringList({QStringLiteral("QMR Files [*.qmr] (*.qmr)"),
                                         QStringLiteral("All Files [*.*] (*.*)")}));
    QCOMPARE(r.defaultSuffix, QStringLiteral("QMR"));
    QCOMPARE(f.boxes.size(), std::size_t{1});
    QCOMPARE(f.boxes.back().text, QStringLiteral("儲存完畢!"));
    QCOMPARE(readAll(saved + QStringLiteral(".QMR")), readAll(fixture("kind1.QMR")));

    // The next save offers the last name.
    f.key(Qt::Key_F3);
    QCOMPARE(f.requests.back().fileName, saved);

    // Clear with F2, then open with F4 and see the same lists.
    f.key(Qt::Key_F2);
    QCOMPARE(f.count("AdvSG1"), QStringLiteral("0"));
    QCOMPARE(f.count("AdvSG2"), QStringLiteral("0"));
    QCOMPARE(f.edit("Edit1")->text(), QString());
    f.chosenFiles.push_back(saved + QStringLiteral(".QMR"));
    f.key(Qt::Key_F4);
    QVERIFY(!f.requests.back().save);
    QCOMPARE(f.status(), QStringLiteral("讀取完畢!"));
    QCOMPARE(f.edit("Edit1")->text(), QStringLiteral("佐立電器股份有限公司"));
    QCOMPARE(f.count("AdvSG1"), QStringLiteral("1"));
    QCOMPARE(f.cell("AdvSG1", 1, 3), QStringLiteral("佐立電器新竹廠"));
    QCOMPARE(f.cell("AdvSG1", 1, 7), QStringLiteral("114/12/31"));
    QCOMPARE(f.count("AdvSG2"), QStringLiteral("2"));
    QCOMPARE(f.cell("AdvSG2", 1, 1), QStringLiteral("8418.10.10.00.1-A"));
    QCOMPARE(f.cell("AdvSG2", 2, 1), QStringLiteral("8516.60.90.00.0-"));
    QCOMPARE(f.find<QComboBox>("HiComboBox1")->currentText(),
             QStringLiteral("財團法人台灣電子檢驗中心"));
    QVERIFY(f.find<QRadioButton>("RadioGroup2_2")->isChecked());
}

void MainWindowTest::keysAndLimitsOfFields() {
    WindowFixture f(QStringLiteral("QMR1121"));
    f.tab("PageControl1", QStringLiteral("二、申請人"));
    // "負責人" holds 20 Big5 bytes: the eleventh Chinese character is refused.
    f.type("Edit3", QStringLiteral("一二三四五六七八九十壹"));
    QCOMPARE(f.edit("Edit3")->text(), QStringLiteral("一二三四五六七八九十"));
    f.type("Edit3", QStringLiteral("a"));
    QCOMPARE(f.edit("Edit3")->text(), QStringLiteral("一二三四五六七八九十"));
    // A blank is no telephone character; the refused key is not typed.
    f.type("Edit6", QStringLiteral("02 "));
    QCOMPARE(f.status(), QStringLiteral("「傳真號碼」資料格式不符"));
    f.typeHere(QStringLiteral("1"));
    QCOMPARE(f.edit("Edit6")->text(), QStringLiteral("021"));
    QCOMPARE(f.status(), QString());  // an accepted key empties the line
    // Required fields and hints.
    QVERIFY(aqua(f.find("Edit1")));
    QVERIFY(!aqua(f.find("Edit6")));
    QCOMPARE(f.find("Edit1")->toolTip(), QStringLiteral("「公司或營業所名稱」為必輸入欄位!"));
    // Certificate numbers take capitals; the change kind enables them.
    f.tab("PageControl1", QStringLiteral("一、申請類別"));
    QVERIFY(!f.find("MaskEdit2")->isEnabled());
    f.click("RadioButton2");
    QVERIFY(f.find("MaskEdit2")->isEnabled());
    QVERIFY(f.find<QGroupBox>("RadioGroup1")->isEnabled());
    f.focus("MaskEdit2");
    f.typeHere(QStringLiteral("cx"));
    QCOMPARE(f.status(), QStringLiteral("證書號碼開頭需為 CI "));
    // Kinds show their pages: "核備案" adds "四、核備申請資料", conversion shows only its page.
    f.click("RadioGroup1_3");
    auto* tabs = f.find<QTabWidget>("PageControl1");
    QVERIFY(tabs->isTabVisible(tabs->indexOf(f.find("TabSheet11"))));
    QVERIFY(f.find<QToolButton>("SpeedButton0")->isEnabled());
    // The conversion button with "核備案" still held by the disabled group: no attachments.
    f.click("RadioButton3");
    QVERIFY(!f.find<QToolButton>("SpeedButton0")->isEnabled());
    QVERIFY(f.find("RadioGroup2")->isHidden());
    QVERIFY(!tabs->isTabVisible(tabs->indexOf(f.find("TabSheet2"))));
    QVERIFY(tabs->isTabVisible(tabs->indexOf(f.find("TabSheet13"))));
}

void MainWindowTest::listButtonsDoNotRunLeaveChecks() {
    WindowFixture f(QStringLiteral("QMR1121"));
    f.tab("PageControl1", QStringLiteral("三、申請資料"));
    f.tab("PageControl2", QStringLiteral("生產廠場"));
    f.type("Edit42", QStringLiteral("1234567"));
    // The add button takes no focus: the number's leave check does not run, the add's does.
    f.click("SpeedButton30");
    QCOMPARE(f.state().statusText(), std::string());
    QVERIFY(f.status() != QStringLiteral("「統一編號」至少輸入八碼!"));
    QCOMPARE(f.boxes.size(), std::size_t{1});
    QCOMPARE(f.boxes.back().text, QStringLiteral("「國別代碼」為必選擇欄位!"));
    QCOMPARE(f.boxes.back().icon, QMessageBox::Critical);
    QCOMPARE(f.focused(), f.edit("HCodeBox3"));
    // A wrong check digit empties the number and lets the focus go on.
    f.type("Edit42", QStringLiteral("1"));  // 12345671
    f.key(Qt::Key_Tab);
    QCOMPARE(f.boxes.back().text, QStringLiteral("統編有誤,請重新輸入!!"));
    QCOMPARE(f.edit("Edit42")->text(), QString());
    QVERIFY(f.focused() != f.find("Edit42"));
    // "上筆" on the empty list says so.
    f.click("SpeedButton16");
    QCOMPARE(f.boxes.back().text, QStringLiteral("已至最首筆!"));
    QCOMPARE(f.boxes.back().icon, QMessageBox::Information);
}

void MainWindowTest::secondSchemeShowsItsCaptionsAndModes() {
    WindowFixture f(QStringLiteral("QMR1122"));
    QCOMPARE(f.window->windowTitle(), QStringLiteral("自願性產品驗證登錄(QMR1122)"));
    QCOMPARE(f.window->Label56->text(), QStringLiteral("版本：２．９"));
    auto* modes = f.find<QGroupBox>("RadioGroup2");
    QCOMPARE(modes->title(), QStringLiteral("產品驗證申請模式"));
    const QList<QRadioButton*> items = modes->findChildren<QRadioButton*>();
    QCOMPARE(items.size(), 4);
    QCOMPARE(items[3]->text(),
             QStringLiteral("工廠檢查模式+產品試驗加完全品質管理制度或製程品質管理制度模式"));
    QCOMPARE(f.find<QRadioButton>("RadioGroup1_4")->text(), QStringLiteral("重新申請"));
    QVERIFY(f.find("HiComboBox1")->isHidden());
    QVERIFY(f.find("Label31")->isHidden());
    QCOMPARE(f.edit("MaskEdit2")->displayText(), QStringLiteral("V____________"));
    auto* products = f.find<QTabWidget>("PageControl3");
    QVERIFY(!products->isTabVisible(products->indexOf(f.find("TabSheet7"))));
    QCOMPARE(products->tabText(products->indexOf(f.find("TabSheet4"))), QStringLiteral("產品名稱"));
    QCOMPARE(f.find<QLabel>("Label57")->text(), QStringLiteral("產品名稱"));
    QCOMPARE(f.grid("AdvSG2_1")->model()->headerData(1, Qt::Horizontal).toString(),
             QStringLiteral("產品名稱"));
    // The third mode relabels the issuer and number, on the labels and in the grid.
    QCOMPARE(f.find<QLabel>("Label15")->text(), QStringLiteral("工廠檢查機構"));
    f.click("RadioGroup2_2");
    QCOMPARE(f.find<QLabel>("Label15")->text(), QStringLiteral("品管證書機構"));
    QCOMPARE(f.find<QLabel>("Label16")->text(), QStringLiteral("品管證書編號"));
    QCOMPARE(f.grid("AdvSG1")->model()->headerData(5, Qt::Horizontal).toString(),
             QStringLiteral("品管證書機構"));
    // The fourth shows the sub-mode box.
    QVERIFY(f.find("HCodeBox6")->isHidden());
    f.click("RadioGroup2_3");
    QVERIFY(!f.find("HCodeBox6")->isHidden());
    QCOMPARE(f.find<QLabel>("Label15")->text(), QStringLiteral("工廠檢查機構"));
}

void MainWindowTest::workbookIsWrittenBesideTheProgramAndOpened() {
    WindowFixture f(QStringLiteral("QMR1121"));
    const QString target = f.programFolder() + QStringLiteral("/1130.xls");
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    f.click("SpeedButton69");
    const QByteArray written = readAll(target);
    QCOMPARE(written, readAll(QStringLiteral(":/media/R_1")));
    QVERIFY(written.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));  // an OLE2 compound file
    QCOMPARE(f.opened, QStringList{target});
    QVERIFY(f.boxes.empty());

    // Where the program's folder cannot take it, the workbook goes to the default folder and
    // the user is told where.
    QVERIFY(QDir(f.programFolder()).removeRecursively());
    f.click("SpeedButton69");
    const QString fallback = f.path(QStringLiteral("zuli/1130.xls"));
    QCOMPARE(readAll(fallback), written);
    QCOMPARE(f.opened.back(), fallback);
    QCOMPARE(f.boxes.size(), std::size_t{1});
    QVERIFY(f.boxes.back().text.endsWith(QDir::toNativeSeparators(fallback)));

    // A desktop without a program for workbooks: the status line says so and where it is.
    f.window->setOpener([](const QString&) { return false; });
    f.click("SpeedButton69");
    QCOMPARE(f.status(), QStringLiteral("找不到可開啟技術文件的程式，檔案已存至 ") +
                             QDir::toNativeSeparators(fallback));
}

void MainWindowTest::theLaunchersTitleStaysOutOfTheCaption() {
    WindowFixture f(QStringLiteral("QMR1121"));
    f.window.reset();
    const QString program = f.programFolder() + QStringLiteral("/QMR1121");
    f.window = std::make_unique<zuli::applicant::TfmBase1>(zuli::frame::ProgramParams(
        {program.toStdString(), "P1", "secret", "王小明", "", "", "WINRP01", "佐立系統", "Q"}));
    f.window->show();
    f.settle();
    // The platform appends its display name to every window title it hands the window manager.
    QCOMPARE(f.window->windowTitle(), QStringLiteral("商品驗證登錄(QMR1121)"));
    QVERIFY(!QGuiApplication::applicationDisplayName().contains(QStringLiteral("佐立系統")));
    // Parameter 7 is still the application's title: boxes without a title of their own carry it.
    f.window->Form()->state().plainBox("x");
    QCOMPARE(f.boxes.back().text, QStringLiteral("x"));
    QCOMPARE(f.boxTitles.back(), QStringLiteral("佐立系統"));
}

void MainWindowTest::theDuplicateBoxIsTitledInChinese() {
    // Started by hand: the program's own name.
    WindowFixture f(QStringLiteral("QMR1122"));
    f.tab("PageControl1", QStringLiteral("三、申請資料"));
    f.tab("PageControl2", QStringLiteral("產品資料"));
    f.tab("PageControl3", QStringLiteral("系列型號"));
    for (int i = 0; i < 2; ++i) {
        f.type("Edit14", QStringLiteral("ZR-1"));
        f.click("SpeedButton22");
    }
    QCOMPARE(f.boxes.back().text, QStringLiteral("系列型號資料重複輸入!!"));
    QCOMPARE(f.boxTitles.back(), QStringLiteral("自願性產品驗證登錄(QMR1122)"));
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
