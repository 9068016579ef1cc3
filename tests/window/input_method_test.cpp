// The input method each field of the window asks for when it gets the focus (the machine's
// Chinese one for Chinese text, Latin input for codes, numbers and dates) and the hints it
// gives the platform. Switching for real through IBus is tests/window/ibus.

#include "components/qt/ime.h"
#include "window_fixture.h"

using zuli::components::ImeMode;
using zuli::testing::WindowFixture;

namespace {

struct Asked {
    QString name;
    ImeMode mode;
};

struct Field {
    const char* name;
    bool chinese;
    Qt::InputMethodHints hints;
};

}  // namespace

class InputMethodTest : public QObject {
    Q_OBJECT
  private slots:
    void fieldsAskForTheirInputMethod();
};

void InputMethodTest::fieldsAskForTheirInputMethod() {
    WindowFixture f(QStringLiteral("QMR1121"));
    std::vector<Asked> asked;
    zuli::components::SetImeSwitcher([&](const QString& name, ImeMode mode) {
        asked.push_back({name, mode});
    });
    const auto expect = [&](QWidget* typed, const Field& field) {
        QVERIFY2(!asked.empty(), field.name);
        const Asked& last = asked.back();
        if (field.chinese) {
            QCOMPARE(last.name, QStringLiteral("注音"));
            QCOMPARE(last.mode, ImeMode::imChinese);
        } else {
            QVERIFY2(last.mode == ImeMode::imClose, field.name);  // Latin input
        }
        QCOMPARE(typed->inputMethodHints(), field.hints);
        asked.clear();
    };
    const auto visit = [&](const Field& field) {
        f.focus(field.name);
        QWidget* typed = f.edit(field.name) ? f.edit(field.name) : f.find(field.name);
        QCOMPARE(f.focused(), typed);
        expect(typed, field);
    };

    f.tab("PageControl1", QStringLiteral("二、申請人"));
    for (const Field& field : {
             Field{"Edit1", true, Qt::ImhNone},
             Field{"Edit41", false, Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText},
             Field{"Edit5", false, Qt::ImhDialableCharactersOnly | Qt::ImhNoPredictiveText},
             Field{"Edit7", false,
                   Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText},
             Field{"Edit_companyeng", false, Qt::ImhLatinOnly},
             Field{"Edit2", true, Qt::ImhNone},
         })
        visit(field);

    f.tab("PageControl1", QStringLiteral("三、申請資料"));
    f.tab("PageControl2", QStringLiteral("生產廠場"));
    for (const Field& field : {
             Field{"HCodeBox3", false,
                   Qt::ImhLatinOnly | Qt::ImhPreferUppercase | Qt::ImhNoPredictiveText},
             Field{"MaskEdit5", false,
                   Qt::ImhDate | Qt::ImhPreferNumbers | Qt::ImhNoPredictiveText},
             Field{"Edit8", true, Qt::ImhNone},
         })
        visit(field);

    // The memo of the filing page.
    f.click("RadioButton2");
    f.click("RadioGroup1_3");
    f.tab("PageControl1", QStringLiteral("四、核備申請資料"));
    f.focus("Memo1");
    QCOMPARE(f.focused(), f.find("Memo1"));
    expect(f.find("Memo1"), Field{"Memo1", true, Qt::ImhNone});

    // Back from another program, which may have switched the method, the field asks again.
    f.focus("Edit21");
    asked.clear();
    QApplication::setActiveWindow(nullptr);
    WindowFixture::settle();
    QVERIFY(asked.empty());
    QApplication::setActiveWindow(f.window.get());
    WindowFixture::settle();
    QCOMPARE(f.focused(), f.find("Edit21"));
    expect(f.edit("Edit21"), Field{"Edit21", true, Qt::ImhNone});

    zuli::components::SetImeSwitcher({});
}

QTEST_MAIN(InputMethodTest)
#include "input_method_test.moc"
