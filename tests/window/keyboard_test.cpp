// A kind-1 application filled in and saved with the keyboard alone: keys, and the input
// method's committed text for Chinese. No mouse, no focus set by the test. The saved file is
// the one the mouse-driven window test saves.

#include <QFile>

#include "extras_fixture.h"

using zuli::testing::WindowFixture;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class KeyboardTest : public QObject {
    Q_OBJECT
  private slots:
    void fillAndSaveAKindOneApplication();
};

void KeyboardTest::fillAndSaveAKindOneApplication() {
    WindowFixture f(QStringLiteral("QMR1121"));
    const auto at = [&f](const char* name) {
        QWidget* w = f.focused();
        for (; w; w = w->parentWidget())
            if (w->objectName() == QLatin1String(name)) return true;
        return false;
    };
    const auto tabTo = [&](const char* name) {
        for (int i = 0; i < 6 && !at(name); ++i) f.key(Qt::Key_Tab);
        return at(name);
    };
    const auto type = [&](const char* name, const QString& text) {
        QVERIFY2(tabTo(name), name);
        f.typeHere(text);
    };

    // Page 一: "新申請案" is chosen; the applicant code, the first institution, "模式二加四".
    QVERIFY(tabTo("RadioButton1"));
    QVERIFY(f.find<QRadioButton>("RadioButton1")->isChecked());
    type("MaskEdit1", QStringLiteral("1ab2c"));
    QVERIFY(tabTo("HiComboBox1"));
    f.key(Qt::Key_Down);
    QVERIFY(tabTo("RadioGroup2_0"));
    f.key(Qt::Key_Down);
    f.key(Qt::Key_Down);
    QVERIFY(f.find<QRadioButton>("RadioGroup2_2")->isChecked());
    QCOMPARE(f.state().modeIndex(), 2);

    // Page 二 (Alt+Right): the fields in the order Tab walks them, the number first.
    f.key(Qt::Key_Right, Qt::AltModifier);
    QVERIFY(at("Edit41"));
    f.typeHere(QStringLiteral("12345675"));
    type("Edit1", QStringLiteral("佐立電器股份有限公司"));
    type("Edit2", QStringLiteral("台北市中正區濟南路一段1號"));
    type("Edit3", QStringLiteral("王大明"));
    type("Edit4", QStringLiteral("李小華"));
    type("Edit5", QStringLiteral("(02)2345-6789"));
    type("Edit7", QStringLiteral("info@zuli.example"));
    type("Edit_companyeng", QStringLiteral("Zuli Electric Co., Ltd."));

    // Page 三 (Alt+Right), "生產廠場": leaving page 二 asks to copy the applicant ("否").
    f.key(Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(f.boxes.size(), std::size_t{1});
    QCOMPARE(f.boxes[0].text, QStringLiteral("是否要在生產廠場新增一筆申請人基本資料(Y/N)?"));
    QVERIFY(at("Edit42"));
    type("HCodeBox3", QStringLiteral("tw"));
    type("Edit8", QStringLiteral("佐立電器新竹廠"));
    type("Edit9", QStringLiteral("新竹縣湖口鄉工業一路2號"));
    type("HCodeBox2", QStringLiteral("TW-SGS"));
    type("Edit10", QStringLiteral("TW08/00123"));
    type("MaskEdit5", QStringLiteral("1141231"));
    f.key(Qt::Key_A, Qt::AltModifier);  // "新增"
    QCOMPARE(f.count("AdvSG1"), QStringLiteral("1"));
    QVERIFY(at("Edit42"));

    // "產品資料" (Ctrl+Tab), then its "商品號列".
    f.key(Qt::Key_Tab, Qt::ControlModifier);
    QVERIFY(at("TabSheet6"));
    type("EDIT12", QStringLiteral("Refrigerator"));
    type("Edit13", QStringLiteral("ZR-100"));
    type("Edit11", QStringLiteral("電冰箱"));
    type("MaskEdit12", QStringLiteral("8418.10.10.00.1a"));
    f.key(Qt::Key_A, Qt::AltModifier);
    f.typeHere(QStringLiteral("8516.60.90.00.0"));
    f.key(Qt::Key_A, Qt::AltModifier);
    QCOMPARE(f.count("AdvSG2"), QStringLiteral("2"));

    // Nothing left for "檢查全部" (F7), then save with F3.
    f.key(Qt::Key_F7);
    QCOMPARE(zuli::testing::problemRows(f), QStringList{QStringLiteral(" |  | 沒有發現問題")});
    const QString saved = f.path(QStringLiteral("zuli/SAMPLE"));
    f.chosenFiles.push_back(saved);
    f.key(Qt::Key_F3);
    QCOMPARE(f.boxes.back().text, QStringLiteral("儲存完畢!"));
    QCOMPARE(f.boxes.size(), std::size_t{2});
    const QByteArray written = readAll(saved + QStringLiteral(".QMR"));
    QVERIFY(!written.isEmpty());
    QCOMPARE(written, readAll(QStringLiteral(ZULI_TEST_DATA "/window/kind1.QMR")));
}

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
