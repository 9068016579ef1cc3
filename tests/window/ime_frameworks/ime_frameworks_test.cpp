// The window switches the desktop's input method as the focus moves: chewing (注音) in the
// Chinese fields, the user's own keyboard in codes, numbers and dates. Run by run_with.sh,
// which gives it an IBus or Fcitx 5 daemon with chewing, a D-Bus session and an X display of
// its own, a British keyboard chosen before the program starts. Keys are pressed on the X
// display, so they go through the input method as the user's do.

#include <QElapsedTimer>
#include <QProcess>

#include "../window_fixture.h"
#include "components/qt/ime.h"
#include "components/qt/input_method_bus.h"

using zuli::testing::WindowFixture;

namespace {

using zuli::components::ImeFramework;

bool onFcitx5() { return qEnvironmentVariable("ZULI_TEST_IME") == QStringLiteral("fcitx5"); }

const QString kChewing = QStringLiteral("chewing");
QString keyboard() {
    return onFcitx5() ? QStringLiteral("keyboard-gb") : QStringLiteral("xkb:gb::eng");
}

// The engine the daemon has now, as its own command-line tool tells.
QString currentEngine() {
    QProcess tool;
    if (onFcitx5())
        tool.start(QStringLiteral("fcitx5-remote"), {QStringLiteral("-n")});
    else
        tool.start(QStringLiteral("ibus"), {QStringLiteral("engine")});
    if (!tool.waitForFinished(5000)) {
        tool.kill();
        tool.waitForFinished();
        return QStringLiteral("(no answer)");
    }
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// Keys pressed on the X display, as the user presses them: through IBus and its engine.
void press(const QStringList& keys) {
    QProcess::execute(
        QStringLiteral("xdotool"),
        QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50")} + keys);
}

// The switch does not wait for the daemon; give it a few seconds at most.
QString engineBecomes(const QString& wanted) {
    QElapsedTimer waited;
    waited.start();
    QString now = currentEngine();
    while (now != wanted && waited.elapsed() < 5000) {
        QTest::qWait(50);
        now = currentEngine();
    }
    return now;
}

}  // namespace

class ImeFrameworksTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        zuli::components::InputMethodBus bus;
        QCOMPARE(bus.framework(), onFcitx5() ? ImeFramework::Fcitx5 : ImeFramework::IBus);
        if (!onFcitx5()) QCOMPARE(currentEngine(), keyboard());
        zuli::components::SetImeSwitcher(zuli::components::BusImeSwitcher());
    }
    void cleanupTestCase() { zuli::components::SetImeSwitcher({}); }

    void focusSwitchesTheEngine();
};

void ImeFrameworksTest::focusSwitchesTheEngine() {
    WindowFixture f(QStringLiteral("QMR1121"));
    const QStringList chinese = {"Edit1", "Edit2", "Edit3", "Edit4", "Edit8", "Edit9"};
    const auto check = [&](const QString& field) {
        const QString want = chinese.contains(field) ? kChewing : keyboard();
        const QString now = engineBecomes(want);
        QVERIFY2(now == want, qPrintable(field + ": " + now + ", not " + want));
    };

    f.tab("PageControl1", QStringLiteral("二、申請人"));
    f.focus("Edit1");
    check(QStringLiteral("Edit1"));
    // ㄋㄧˇ ㄏㄠˇ on the standard 注音 keyboard, and Enter to take the phrase.
    press({"s", "u", "3", "c", "l", "3", "Return"});
    QVERIFY(QTest::qWaitFor([&] { return f.edit("Edit1")->text() == QStringLiteral("你好"); }));
    QCOMPARE(f.focused(), f.edit("Edit1"));
    // Through the page as the user goes: names, then telephone and e-mail (the tax number
    // comes first on the page, before Edit1, and is tried right after).
    QStringList walked;
    for (int i = 0; i < 9; ++i) {
        f.key(Qt::Key_Tab);
        walked << f.focused()->objectName();
        check(walked.back());
    }
    for (const char* latin : {"Edit5", "Edit7", "Edit_companyeng"})
        QVERIFY2(walked.contains(QLatin1String(latin)), latin);
    // The same keys give digits in the tax number, not 注音 symbols.
    f.focus("Edit41");
    check(QStringLiteral("Edit41"));
    press({"1", "2", "3"});
    QVERIFY(QTest::qWaitFor([&] { return f.edit("Edit41")->text() == QStringLiteral("123"); }));
    press({"BackSpace", "BackSpace", "BackSpace"});  // a short number would hold the focus
    QVERIFY(QTest::qWaitFor([&] { return f.edit("Edit41")->text().isEmpty(); }));

    // A code, a date, Chinese again.
    f.tab("PageControl1", QStringLiteral("三、申請資料"));
    f.tab("PageControl2", QStringLiteral("生產廠場"));
    for (const char* field : {"HCodeBox3", "MaskEdit5", "Edit8"}) {
        f.focus(field);
        QCOMPARE(f.focused(), f.edit(field));
        check(QLatin1String(field));
    }
}

QTEST_MAIN(ImeFrameworksTest)
#include "ime_frameworks_test.moc"
