// The code box offscreen: matching typed codes, the leave check, picking names, the layout and
// the directory source.

#include "components/qt/code_box.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include "components/qt/message_dlg.h"

using namespace zuli::components;

namespace {

// Names and codes are paired by position, so index 1 is 美國 with US. US is also the beginning of
// USA, which lets the tests tell an exact match from a prefix match.
const QStringList kNames{"中華民國", "美國", "美國本土", "韓國"};
const QStringList kCodes{"TW", "US", "USA", "KR"};

// before, the box, after: in tab order.
struct Form {
    // The window is the Qt parent of the three fields and deletes them, so the raw pointers below
    // need no cleanup. It must be declared first because their initializers take its address.
    QWidget window;
    THEdit* before = new THEdit(&window);
    THCodeBox* box = new THCodeBox(&window);
    THEdit* after = new THEdit(&window);
    QStringList shown;  // texts of the message boxes that came up

    Form() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(box);
        layout->addWidget(after);
        box->setItems(kNames);
        box->setValues(kCodes);
        window.resize(300, 120);
        window.show();
        window.activateWindow();
        // A message box would wait for a user and hang the test. The hook notes "title|text" and
        // clicks the first button, so the box closes by itself and the test can check what was
        // shown.
        SetMessageDlgHook([this](QMessageBox& b) {
            shown << b.windowTitle() + "|" + b.text();
            b.buttons().front()->click();
        });
    }
    // The hook holds a pointer to this form, so it has to be removed before the form is gone.
    ~Form() { SetMessageDlgHook({}); }
    // Keyboard focus is reported only for an active window, so tests that look at the focus wait
    // for this first.
    bool active() { return QTest::qWaitForWindowActive(&window); }
    static QWidget* focused() { return QApplication::focusWidget(); }
    // Tab starts the leave check; handling the pending events afterwards lets queued work, such as
    // a focus change, finish before the test looks at the result.
    void leaveEdit() {
        QTest::keyClick(box->EditPart(), Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
};

}  // namespace

class CodeBoxTest : public QObject {
    Q_OBJECT

  private slots:
    // "code" is the text expected in the box after typing, in upper case whether or not it is
    // known. "index" is the matching entry, or -1 when no code matches in full.
    void typedCodeSelectsItsName_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("index");
        QTest::newRow("lower case") << "kr"
                                    << "KR" << 3;
        QTest::newRow("prefix of a longer code") << "U"
                                                 << "U" << -1;
        QTest::newRow("shorter of two") << "us"
                                        << "US" << 1;
        QTest::newRow("longer of two") << "usa"
                                       << "USA" << 2;
        QTest::newRow("unknown") << "XY"
                                 << "XY" << -1;
    }
    void typedCodeSelectsItsName() {
        QFETCH(QString, typed);
        QFETCH(QString, code);
        QFETCH(int, index);
        Form f;
        QVERIFY(f.active());
        QSignalSpy changed(f.box, &THCodeBox::OnChange);
        f.box->EditPart()->setFocus();
        QTest::keyClicks(f.box->EditPart(), typed);
        QCOMPARE(f.box->Text(), code);
        QCOMPARE(f.box->ItemIndex(), index);
        // Without a match the list must show nothing; a name left over from an earlier match would
        // contradict the code.
        QCOMPARE(f.box->ListPart()->currentText(), index < 0 ? QString() : kNames[index]);
        // The change is reported once per key, so typing "usa" gives three signals, also while the
        // code is still incomplete.
        QCOMPARE(changed.count(), typed.size());
        // The signal names the inner edit as its sender, not the box around it.
        QCOMPARE(changed.last().at(0).value<QObject*>(), f.box->EditPart());
    }

    void leavingWithAnUnknownTypedCodeComplains() {
        Form f;
        QVERIFY(f.active());
        f.box->setFocus();
        // Focus given to the box is passed on to its edit part.
        QCOMPARE(Form::focused(), f.box->EditPart());
        QTest::keyClicks(f.box->EditPart(), "U");
        f.leaveEdit();
        QCOMPARE(f.shown, QStringList{"錯誤|代碼不存在，請重新輸入！"});
        // The refused exit puts the focus back, and the typed text stays so that it can be
        // corrected.
        QCOMPARE(Form::focused(), f.box->EditPart());
        QCOMPARE(f.box->Text(), QStringLiteral("U"));

        // Completing the code lets the user go.
        QTest::keyClicks(f.box->EditPart(), "S");
        f.leaveEdit();
        // The count is still one from the first attempt, so the second exit raised no new message.
        QCOMPARE(f.shown.size(), 1);
        QCOMPARE(Form::focused(), f.after);
    }

    void codesNotTypedByTheUserPassTheLeaveCheck() {
        Form f;
        QVERIFY(f.active());
        f.box->setText("XX");  // from the program
        // XX matches no code, so it is the origin of the text, not a match, that lets the next
        // exit pass.
        QCOMPARE(f.box->ItemIndex(), -1);
        f.box->setFocus();
        f.leaveEdit();
        QVERIFY(f.shown.isEmpty());
        QCOMPARE(Form::focused(), f.after);

        // An empty field passes even after typing.
        f.box->setText("");
        f.box->setFocus();
        QTest::keyClicks(f.box->EditPart(), "Q");
        // Deleting the only character leaves an empty field that the user did edit, which is the
        // case under test.
        QTest::keyClick(f.box->EditPart(), Qt::Key_Backspace);
        f.leaveEdit();
        QVERIFY(f.shown.isEmpty());
    }

    void pickingANameWritesItsCode() {
        Form f;
        QVERIFY(f.active());
        f.box->setItems(kNames + QStringList{"多出來的"});  // more names than codes
        QSignalSpy changed(f.box, &THCodeBox::OnChange);
        // setCurrentIndex alone does not emit activated, the signal Qt sends for a user's choice.
        // The test therefore emits it by hand, after the index is in place.
        f.box->ListPart()->setCurrentIndex(3);
        emit f.box->ListPart()->activated(3);
        QCOMPARE(f.box->Text(), QStringLiteral("KR"));
        // Writing the code also changes the edit part, yet one pick must be reported as one
        // change.
        QCOMPARE(changed.count(), 1);
        // A name without a code gives an empty code, which then selects nothing.
        f.box->ListPart()->setCurrentIndex(4);
        emit f.box->ListPart()->activated(4);
        QCOMPARE(f.box->Text(), QString());
        QCOMPARE(f.box->SelectedValue(), QString());
        // The user never typed that empty code: leaving raises nothing.
        f.box->setFocus();
        f.leaveEdit();
        QVERIFY(f.shown.isEmpty());
    }

    // Setting an index writes the code, and setting a code finds the index. -1 stands for no entry
    // and goes with an empty code. Matching ignores case, so "tw" finds entry 0.
    void itemIndexBothWays() {
        Form f;
        f.box->setItemIndex(2);
        QCOMPARE(f.box->Text(), QStringLiteral("USA"));
        QCOMPARE(f.box->ItemIndex(), 2);
        f.box->setItemIndex(-1);
        QCOMPARE(f.box->Text(), QString());
        QCOMPARE(f.box->ItemIndex(), -1);
        f.box->setText("tw");
        QCOMPARE(f.box->ItemIndex(), 0);
        // Filling the lists anew keeps the name on the code instead of the first entry.
        f.box->setText("KR");
        f.box->setItems(kNames);
        // KR is the fourth code, so refilling has to lead back to index 3.
        QCOMPARE(f.box->ItemIndex(), 3);
        f.box->setText("");
        f.box->setItems(kNames);
        QCOMPARE(f.box->ItemIndex(), -1);
    }

    void layout() {
        Form f;
        f.box->resize(200, 10);
        const int h = f.box->ListPart()->sizeHint().height();
        // The requested height of 10 has no effect: the box takes its height from the list part
        // plus two pixels.
        QCOMPARE(f.box->height(), h + 2);
        QCOMPARE(f.box->EditPart()->geometry(), QRect(0, 0, 40, h));
        // One pixel separates the parts: the edit takes 0 to 39 at its initial width of 40, the
        // list starts at 41 and gets the remaining 200 - 41 = 159.
        QCOMPARE(f.box->ListPart()->geometry(), QRect(41, 0, 159, h));
        f.box->setEditWidth(60);
        QCOMPARE(f.box->EditPart()->geometry(), QRect(0, 0, 60, h));
        QCOMPARE(f.box->ListPart()->geometry(), QRect(61, 0, 139, h));
        f.box->setEditVisible(false);
        // With the edit hidden the list takes its space and the gap too.
        QCOMPARE(f.box->ListPart()->geometry(), QRect(0, 0, 200, h));
        QVERIFY(f.box->EditPart()->isHidden());
        // Enlarging the font grows the box with its list.
        QFont big = f.box->font();
        big.setPointSize(big.pointSize() * 2);
        f.box->setFont(big);
        // h was measured with the old font, so this proves growth, and the next check proves that
        // the two-pixel rule still holds against the new list height.
        QVERIFY(f.box->height() > h + 2);
        QCOMPARE(f.box->height(), f.box->ListPart()->height() + 2);
    }

    void tabOrderFollowsTheEditPart() {
        Form f;
        QVERIFY(f.active());
        f.before->setFocus();
        QTest::keyClick(f.before, Qt::Key_Tab);
        QCOMPARE(Form::focused(), f.box->EditPart());
        QTest::keyClick(f.box->EditPart(), Qt::Key_Tab);  // the list is skipped
        QCOMPARE(Form::focused(), f.after);
        // Up goes backwards and must skip the list as well, landing on the edit part.
        QTest::keyClick(f.after, Qt::Key_Up);
        QCOMPARE(Form::focused(), f.box->EditPart());

        // Without the edit part the list takes its place.
        f.box->setEditVisible(false);
        f.before->setFocus();
        QTest::keyClick(f.before, Qt::Key_Return);
        QCOMPARE(Form::focused(), f.box->ListPart());
        f.before->setFocus();
        // The focus is first moved away so that setFocus on the box has to choose a part anew;
        // with the edit hidden it must choose the list.
        f.box->setFocus();
        QCOMPARE(Form::focused(), f.box->ListPart());
        f.box->setEditVisible(true);
        f.box->setFocus();
        QCOMPARE(Form::focused(), f.box->EditPart());
    }

    void enterAndExitOfTheWholeBox() {
        Form f;
        QVERIFY(f.active());
        QSignalSpy entered(f.box, &THCodeBox::OnEnter);
        QSignalSpy left(f.box, &THCodeBox::OnExit);
        f.before->setFocus();
        f.box->setFocus();
        // The focus moves from the edit to the list inside the same box. Seen from outside nothing
        // was left or entered, so neither count may change.
        f.box->ListPart()->setFocus(Qt::MouseFocusReason);  // a click on the list
        QCOMPARE(entered.count(), 1);
        QCOMPARE(left.count(), 0);
        f.after->setFocus();
        QCOMPARE(left.count(), 1);
        // Here the box itself is the sender, unlike OnChange, which names the edit part.
        QCOMPARE(left.first().at(0).value<QObject*>(), f.box);
    }

    void listTextFieldIsNeverTypedInto() {
        Form f;
        QVERIFY(f.active());
        QLineEdit* names = f.box->ListPart()->lineEdit();
        QVERIFY(names->isReadOnly());
        names->setReadOnly(false);  // whatever undid it, entering the box makes it read-only again
        f.box->setFocus();
        QVERIFY(names->isReadOnly());
        f.box->setReadOnly(false);
        // Making the box writable applies to the code, not to the names: those can be chosen but
        // not typed.
        QVERIFY(names->isReadOnly());
    }

    void readOnlyBoxRefusesToDropDown() {
        Form f;
        QVERIFY(f.active());
        QSignalSpy dropped(f.box, &THCodeBox::OnDropDown);
        f.box->setReadOnly(true);
        QVERIFY(f.box->EditPart()->isReadOnly());
        // Calling showPopup directly tests the refusal itself, whatever key or click would lead to
        // it.
        f.box->ListPart()->showPopup();
        QVERIFY(!f.box->ListPart()->view()->isVisible());
        // A refused popup is not announced either, so handlers that fill lists on drop-down do not
        // run for it.
        QCOMPARE(dropped.count(), 0);
        f.box->setReadOnly(false);
        f.box->ListPart()->showPopup();
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(dropped.first().at(0).value<QObject*>(), f.box);
        f.box->ListPart()->hidePopup();
    }

    void directorySuppliesTheListsOnFirstUse() {
        struct Countries : THCustomCode {
            void LoadClassify(TCodeItem& item) override {
                if (item.Count() == 0 && item.Name() == "COUNTRY") {
                    item.Add("TW", "中華民國");
                    item.Add("JP", "日本");
                }
            }
        };
        // Allocated on the heap because the test deletes it while the box is still alive.
        auto* dir = new Countries;
        THCodeBox box;
        box.setCode(dir);
        box.setClassify("country");
        QCOMPARE(box.Items(), QStringList());
        // Setting the directory and the category loads nothing yet; the first drop-down does.
        QVERIFY(!box.ItemsLoaded());
        QSignalSpy dropped(&box, &THCodeBox::OnDropDown);
        box.ListPart()->showPopup();
        box.ListPart()->hidePopup();
        // The key is stored as "country" and the filler knows only "COUNTRY": nothing came.
        QVERIFY(box.ItemsLoaded());
        QCOMPARE(box.Items(), QStringList());
        QCOMPARE(dropped.count(), 1);

        THCodeBox second;
        // Declared after the second box and so destroyed before it, which relies on a box dropping
        // its directory when that goes away.
        Countries upper;
        second.setCode(&upper);
        second.setClassify("COUNTRY");
        second.setText("jp");  // the first edit change loads the lists
        QCOMPARE(second.Items(), QStringList({"中華民國", "日本"}));
        QCOMPARE(second.Values(), QStringList({"TW", "JP"}));
        // "jp" matches JP only because the lists arrive before the code is looked up.
        QCOMPARE(second.ItemIndex(), 1);

        // Lists given by the window stay when the box already has names.
        THCodeBox third;
        third.setCode(&upper);
        third.setClassify("COUNTRY");
        third.setItems({"自訂"});
        third.setValues({"ZZ"});
        third.setText("ZZ");
        QCOMPARE(third.Items(), QStringList{"自訂"});
        // ZZ is not in the directory, so finding it at index 0 shows that the window's own values
        // were used.
        QCOMPARE(third.ItemIndex(), 0);

        delete dir;
        QCOMPARE(box.Code(), nullptr);  // the box forgot the directory that went away
    }

    void loadedTakesTheLists() {
        struct Items : THCustomCode {
            void LoadClassify(TCodeItem& item) override {
                if (item.Count() == 0) item.Add("01", "工廠檢查模式");
            }
        } dir;
        THCodeBox box;
        box.setCode(&dir);
        box.EditPart()->blockSignals(true);  // as a stored window sets the text while loading
        box.setText("01");
        box.EditPart()->blockSignals(false);
        // With the signals blocked the edit change went unnoticed, so the usual trigger for
        // loading was missed.
        QVERIFY(!box.ItemsLoaded());
        box.Loaded();
        QVERIFY(box.ItemsLoaded());
        // Loaded makes up for that: it fetches the lists and then matches the code already in the
        // field.
        QCOMPARE(box.ItemIndex(), 0);
        // Passing false empties both lists instead of filling them.
        box.LoadItems(false);
        QCOMPARE(box.Items(), QStringList());
        QCOMPARE(box.Values(), QStringList());
    }

    void styleAndColours() {
        // Declared before the form so that the style set outlives the controls linked to it.
        TStyleSet set;
        set.Code().setColor(Qt::yellow);
        Form f;
        // The list part has its own colour, which the colours set on the box below must leave
        // alone.
        QCOMPARE(f.box->ComboBoxColor(), QColor(192, 192, 192));
        f.box->setColor(QColor(0, 255, 255));  // the required marking lands on the edit part
        QCOMPARE(f.box->EditPart()->Color(), QColor(0, 255, 255));
        // This link belongs to no control and only carries the settings to hand over.
        TStyleLink source(nullptr);
        source.setControlType(ctCode);
        source.setStyleSet(&set);
        f.box->setStyleLink(source);
        QCOMPARE(f.box->StyleLink().StyleSet(), &set);
        QCOMPARE(f.box->EditPart()->StyleLink().ControlType(), ctCode);
        // The style's yellow replaces the colour set directly before, and the box reports the
        // colour of its edit part.
        QCOMPARE(f.box->Color(), QColor(Qt::yellow));
        QCOMPARE(f.box->ComboBoxColor(), QColor(192, 192, 192));
    }
};

// The macro supplies main with a QApplication and runs the private slots as tests. The include
// below it is needed because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(CodeBoxTest)
#include "code_box_test.moc"
