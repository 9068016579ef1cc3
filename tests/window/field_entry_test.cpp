// Typing into the fields as a user does: unknown codes in either letter case, characters a
// mask cannot take, the one form of dates in the row lists, and status messages that go when
// their cause has gone.

#include <QClipboard>
#include <QFile>
#include <QTableView>

#include "files/applicant_memory.h"
#include "window_fixture.h"

using zuli::testing::WindowFixture;

class FieldEntryTest : public QObject {
    Q_OBJECT
  private slots:
    void unknownCodesAreRefusedInEitherCase_data();
    void unknownCodesAreRefusedInEitherCase();
    void aMaskRefusesWhatItCannotTakeWhereItIsTyped();
    void listDatesShowInOneForm();
    void aTypingMessageGoesWithItsCause();
    void anErasedMaskIsEmptyAsAnUntouchedOne();
    void invisibleCharactersDoNotGoInAndTheStatusLineSaysSo();
    void aRememberedNumberAsksBeforeReplacingWhatWasTyped();
    void aStoredValueItsMaskCannotShowIsShownAsStored();
};

void FieldEntryTest::unknownCodesAreRefusedInEitherCase_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("lower") << QStringLiteral("qq");
    QTest::newRow("upper") << QStringLiteral("QQ");
    QTest::newRow("mixed") << QStringLiteral("Qq");
}

void FieldEntryTest::unknownCodesAreRefusedInEitherCase() {
    QFETCH(QString, typed);
    WindowFixture f(QStringLiteral("QMR1121"));
    f.tab("PageControl1", QStringLiteral("三、申請資料"));
    f.tab("PageControl2", QStringLiteral("生產廠場"));
    f.type("HCodeBox3", typed);
    QCOMPARE(f.edit("HCodeBox3")->text(), QStringLiteral("QQ"));
    f.key(Qt::Key_Tab);
    f.settle();
    QCOMPARE(f.boxes.size(), std::size_t{1});
    QCOMPARE(f.boxes[0].text, QStringLiteral("代碼不存在，請重新輸入！"));
    QVERIFY(f.edit("HCodeBox3")->hasFocus());
    // A known code typed in lower case passes.
    f.boxes.clear();
    f.edit("HCodeBox3")->selectAll();
    f.typeHere(QStringLiteral("tw"));
    f.key(Qt::Key_Tab);
    f.settle();
    QVERIFY(f.boxes.empty());
    QCOMPARE(f.edit("HCodeBox3")->text(), QStringLiteral("TW"));
}

void FieldEntryTest::aMaskRefusesWhatItCannotTakeWhereItIsTyped() {
    WindowFixture f(QStringLiteral("QMR1121"));
    // "!9aaaa": a digit, then four letters or digits. The leading "a" is refused in its place
    // and the "9" past the end too; nothing is moved on.
    f.type("MaskEdit1", QStringLiteral("a1bcde9"));
    QCOMPARE(f.edit("MaskEdit1")->text(), QStringLiteral("1BCDE"));
    QCOMPARE(f.state().text(zuli::application::Control::MaskEdit1), std::string("1BCDE"));
    // A date takes its slashes typed or stepped over, and no letters.
    f.tab("PageControl1", QStringLiteral("三、申請資料"));
    f.tab("PageControl2", QStringLiteral("生產廠場"));
    f.type("MaskEdit5", QStringLiteral("1x16/12/31"));
    QCOMPARE(f.edit("MaskEdit5")->text(), QStringLiteral("116/12/31"));
}

void FieldEntryTest::listDatesShowInOneForm() {
    WindowFixture f(QStringLiteral("QMR1121"));
    f.tab("PageControl1", QStringLiteral("三、申請資料"));
    f.tab("PageControl2", QStringLiteral("產品資料"));
    f.tab("PageControl3", QStringLiteral("相關證書"));
    f.type("HCodeBox1", QStringLiteral("1"));
    f.type("Edit17", QStringLiteral("CI12345678"));
    f.type("MaskEdit6", QStringLiteral("1130101"));
    f.type("MaskEdit4", QStringLiteral("1161231"));
    f.click("SpeedButton41");
    QCOMPARE(f.count("AdvSG5"), QStringLiteral("1"));
    // Typed in: the record holds the seven digits, the grid shows them as a file's rows show.
    QCOMPARE(f.state().list(zuli::application::ListId::AdvSG5).cell(4, 1), std::string("1161231"));
    QCOMPARE(f.cell("AdvSG5", 1, 3), QStringLiteral("113/01/01"));
    QCOMPARE(f.cell("AdvSG5", 1, 4), QStringLiteral("116/12/31"));
    // Read from a file.
    f.answers.push_back(QStringLiteral("是"));
    f.chosenFiles.push_back(QStringLiteral(ZULI_TEST_DATA "/window/kind1.QMR"));
    f.key(Qt::Key_F4);
    QCOMPARE(f.cell("AdvSG1", 1, 7), QStringLiteral("114/12/31"));
}

void FieldEntryTest::aTypingMessageGoesWithItsCause() {
    WindowFixture f(QStringLiteral("QMR1121"));
    f.tab("PageControl1", QStringLiteral("三、申請資料"));
    f.tab("PageControl2", QStringLiteral("產品資料"));
    f.type("MaskEdit12", QStringLiteral("8418"));
    f.key(Qt::Key_Tab);
    QCOMPARE(f.status(), QStringLiteral("商品號列至少輸入11碼!"));
    QVERIFY(f.edit("MaskEdit12")->hasFocus());
    // Mended and added: the row went in, the message goes.
    f.edit("MaskEdit12")->selectAll();
    f.typeHere(QStringLiteral("84181010001"));
    f.click("SpeedButton9");
    QCOMPARE(f.count("AdvSG2"), QStringLiteral("1"));
    QCOMPARE(f.status(), QString());
    // Emptying the field answers it too.
    f.type("MaskEdit12", QStringLiteral("85"));
    f.key(Qt::Key_Tab);
    QCOMPARE(f.status(), QStringLiteral("商品號列至少輸入11碼!"));
    f.edit("MaskEdit12")->selectAll();
    f.key(Qt::Key_Delete);
    QCOMPARE(f.status(), QString());
}

void FieldEntryTest::anErasedMaskIsEmptyAsAnUntouchedOne() {
    using zuli::application::Control;
    WindowFixture f(QStringLiteral("QMR1121"));
    f.tab("PageControl1", QStringLiteral("三、申請資料"));
    f.tab("PageControl2", QStringLiteral("產品資料"));
    // One character typed and erased: blanks and separators are all that is left.
    f.type("MaskEdit12", QStringLiteral("8"));
    f.key(Qt::Key_Backspace);
    QCOMPARE(f.state().text(Control::MaskEdit12), std::string());
    f.key(Qt::Key_Tab);
    QCOMPARE(f.status(), QString());
    QVERIFY(!f.edit("MaskEdit12")->hasFocus());
    // The page tabs are not held either.
    f.type("MaskEdit12", QStringLiteral("8"));
    f.key(Qt::Key_Backspace);
    f.tab("PageControl3", QStringLiteral("系列型號"));
    QCOMPARE(f.find<QTabWidget>("PageControl3")->currentWidget(), f.find("TabSheet8"));
    QCOMPARE(f.status(), QString());
    // A date erased the same way is no malformed date.
    f.tab("PageControl3", QStringLiteral("相關證書"));
    f.boxes.clear();
    f.type("MaskEdit6", QStringLiteral("1"));
    f.key(Qt::Key_Backspace);
    f.key(Qt::Key_Tab);
    QVERIFY(f.boxes.empty());
    QCOMPARE(f.state().text(Control::MaskEdit6), std::string());
}

void FieldEntryTest::invisibleCharactersDoNotGoInAndTheStatusLineSaysSo() {
    using zuli::application::Control;
    WindowFixture f(QStringLiteral("QMR1121"));
    f.tab("PageControl1", QStringLiteral("二、申請人"));
    // Committed by an input method between two characters: what is seen is what is kept, and
    // typing goes on where it was.
    f.type("Edit1", QStringLiteral("佐\u200B立"));
    QCOMPARE(f.edit("Edit1")->text(), QStringLiteral("佐立"));
    QCOMPARE(f.state().text(Control::Edit1), std::string("佐立"));
    QCOMPARE(f.status(), QStringLiteral("已移除看不見的字元 U+200B"));
    f.typeHere(QStringLiteral("署"));
    QCOMPARE(f.edit("Edit1")->text(), QStringLiteral("佐立署"));
    // Pasted, several at once.
    QApplication::clipboard()->setText(QStringLiteral("王\u00AD大\uFEFF明"));
    f.focus("Edit3");
    f.key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.edit("Edit3")->text(), QStringLiteral("王大明"));
    QCOMPARE(f.status(), QStringLiteral("已移除看不見的字元 U+00AD、U+FEFF"));
}

void FieldEntryTest::aRememberedNumberAsksBeforeReplacingWhatWasTyped() {
    WindowFixture f(QStringLiteral("QMR1121"));
    f.window->Memory().remember(
        {"佐立電機", "台北市", "王大明", "12345675", "李小華", "(02)2345-6789", "", ""},
        "12345675");
    f.tab("PageControl1", QStringLiteral("二、申請人"));
    f.type("Edit1", QStringLiteral("新公司"));
    f.type("Edit2", QStringLiteral("新竹市"));
    f.boxes.clear();
    f.answers.push_back(QStringLiteral("否"));
    f.type("Edit41", QStringLiteral("12345675"));
    QCOMPARE(f.boxes.size(), std::size_t{1});
    QCOMPARE(
        f.boxes[0].text,
        QStringLiteral("統一編號 12345675 已記憶的申請人資料與已輸入的不同,是否以記憶的資料取代?"));
    QCOMPARE(f.edit("Edit1")->text(), QStringLiteral("新公司"));
    QCOMPARE(f.edit("Edit2")->text(), QStringLiteral("新竹市"));
    QCOMPARE(f.edit("Edit3")->text(), QStringLiteral("王大明"));  // empty, so filled
    QVERIFY(f.edit("Edit41")->hasFocus());
}

void FieldEntryTest::aStoredValueItsMaskCannotShowIsShownAsStored() {
    WindowFixture f(QStringLiteral("QMR1121"));
    // The complete application of kind 1 with an applicant code whose first place takes a digit.
    QFile in(QStringLiteral(ZULI_TEST_DATA "/window/kind1.QMR"));
    QVERIFY(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    bytes.replace("FACTURE_CODE=1AB2C", "FACTURE_CODE=A1234");
    QFile out(f.path(QStringLiteral("zuli/A.QMR")));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    f.window->openFile(out.fileName());
    QCOMPARE(f.status(), QStringLiteral("讀取完畢!"));
    QLineEdit* code = f.edit("MaskEdit1");
    QCOMPARE(code->text(), QStringLiteral("A1234"));  // not cut to "_A123"
    QCOMPARE(f.state().text(zuli::application::Control::MaskEdit1), std::string("A1234"));
    // Saving says what is wrong and where.
    f.boxes.clear();
    f.key(Qt::Key_F3);
    QCOMPARE(f.boxes.size(), std::size_t{1});
    QCOMPARE(f.boxes[0].text, QStringLiteral("「申請人代碼」的「A1234」第 1 碼應為數字!"));
    QCOMPARE(f.focused(), static_cast<QWidget*>(code));
    // Mended, the field takes its mask again.
    code->selectAll();
    f.typeHere(QStringLiteral("12345"));
    QCOMPARE(f.state().text(zuli::application::Control::MaskEdit1), std::string("12345"));
    f.key(Qt::Key_Tab);
    QVERIFY(!code->inputMask().isEmpty());
    QCOMPARE(code->text(), QStringLiteral("12345"));
}

QTEST_MAIN(FieldEntryTest)
#include "field_entry_test.moc"
