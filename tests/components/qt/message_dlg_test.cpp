// The Chinese message box: titles, symbols and button captions, and which button it answers.

#include "components/qt/message_dlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace zuli::components;

// Lets the enum travel through the test table, where addColumn and QFETCH keep values as QVariant.
Q_DECLARE_METATYPE(MessageType)
Q_DECLARE_METATYPE(QMessageBox::Icon)

namespace {

// Sorted because the order of buttons in a message box depends on the platform's style. Two lists
// can then be compared whatever the layout.
QStringList captions(const QMessageBox& box) {
    QStringList out;
    for (QAbstractButton* b : box.buttons()) out << b->text();
    out.sort();
    return out;
}

// The caption must match exactly, and a missing button gives null, which the caller has to check.
QAbstractButton* byCaption(const QMessageBox& box, const QString& caption) {
    for (QAbstractButton* b : box.buttons()) {
        if (b->text() == caption) return b;
    }
    return nullptr;
}

}  // namespace

// With a hook installed, ChineseMessageDlg hands it the finished box and returns without waiting
// for a user. Most checks look at the box there; the last test installs no hook and goes through
// the real modal loop.
class MessageDlgTest : public QObject {
    Q_OBJECT

  private slots:
    // QtTest calls this after each test and each row. The hooks refer to locals of the test that
    // set them, so none may stay behind, and the modal test needs the hook gone to get a real box.
    void cleanup() { SetMessageDlgHook({}); }

    void titleAndSymbolByKind_data() {
        QTest::addColumn<MessageType>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QMessageBox::Icon>("icon");
        QTest::newRow("warning") << MessageType::mtWarning << "警告" << QMessageBox::Warning;
        QTest::newRow("error") << MessageType::mtError << "錯誤" << QMessageBox::Critical;
        QTest::newRow("information")
            << MessageType::mtInformation << "資訊" << QMessageBox::Information;
        QTest::newRow("confirmation")
            << MessageType::mtConfirmation << "確認" << QMessageBox::Question;
        // A custom box has no title of its own and shows the application's display name, which the
        // test sets to this same text.
        QTest::newRow("custom") << MessageType::mtCustom << "申請書" << QMessageBox::NoIcon;
    }
    void titleAndSymbolByKind() {
        QFETCH(MessageType, kind);
        QFETCH(QString, title);
        QFETCH(QMessageBox::Icon, icon);
        QGuiApplication::setApplicationDisplayName(QStringLiteral("申請書"));
        QString seenTitle, seenText;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        // The box is looked at only during the call, so what is needed is copied out and compared
        // afterwards.
        SetMessageDlgHook([&](QMessageBox& box) {
            seenTitle = box.windowTitle();
            seenText = box.text();
            seenIcon = box.icon();
        });
        ChineseMessageDlg(QStringLiteral("內容"), kind, MessageButtons{MessageButton::mbOK});
        QCOMPARE(seenTitle, title);
        QCOMPARE(seenText, QStringLiteral("內容"));
        QCOMPARE(seenIcon, icon);
    }

    void everyButtonHasItsCaptionAndAnswer() {
        using B = MessageButton;
        using R = ModalResult;
        const MessageButtons all{B::mbYes,     B::mbNo,       B::mbOK,     B::mbCancel,
                                 B::mbAbort,   B::mbRetry,    B::mbIgnore, B::mbAll,
                                 B::mbNoToAll, B::mbYesToAll, B::mbHelp};
        // Help is the odd one: it has a caption like the others, but pressing it answers mrNone.
        const QList<QPair<QString, R>> expected{
            {"是", R::mrYes},        {"否", R::mrNo},      {"確定", R::mrOk},
            {"取消", R::mrCancel},   {"放棄", R::mrAbort}, {"重試", R::mrRetry},
            {"忽略", R::mrIgnore},   {"全部", R::mrAll},   {"全否", R::mrNoToAll},
            {"全是", R::mrYesToAll}, {"輔助", R::mrNone}};
        QStringList want;
        for (const auto& e : expected) want << e.first;
        // Sorted the same way as in captions(), or equal sets could compare as different.
        want.sort();
        for (const auto& [caption, result] : expected) {
            QStringList seen;
            // The name from the structured binding is captured as a copy, since before C++20 such
            // names could not be captured directly.
            SetMessageDlgHook([&, caption = caption](QMessageBox& box) {
                seen = captions(box);
                QAbstractButton* b = byCaption(box, caption);
                // On failure this leaves only the lambda, before the null pointer is used. The
                // comparisons after the call still run.
                QVERIFY(b);
                b->click();
            });
            QCOMPARE(ChineseMessageDlg("?", MessageType::mtConfirmation, all), result);
            QCOMPARE(seen, want);
        }
    }

    void defaultAndEscapeButtons() {
        QString defaultCaption, escapeCaption;
        SetMessageDlgHook([&](QMessageBox& box) {
            // A box may have no default or escape button, in which case an empty text is noted and
            // the comparison fails instead of crashing.
            defaultCaption = box.defaultButton() ? box.defaultButton()->text() : QString();
            escapeCaption = box.escapeButton() ? box.escapeButton()->text() : QString();
        });
        // The positive button is the default and the negative one answers Escape. A second pair of
        // buttons shows that this is not tied to Yes and No.
        ChineseMessageDlg("?", MessageType::mtWarning, mbYesNo);
        QCOMPARE(defaultCaption, QStringLiteral("是"));
        QCOMPARE(escapeCaption, QStringLiteral("否"));
        ChineseMessageDlg("?", MessageType::mtWarning, mbOKCancel);
        QCOMPARE(defaultCaption, QStringLiteral("確定"));
        QCOMPARE(escapeCaption, QStringLiteral("取消"));
    }

    void closedWithoutAButtonAnswersNothing() {
        // The hook presses nothing, so the answer must be mrNone and not that of the escape
        // button.
        SetMessageDlgHook([](QMessageBox&) {});
        QCOMPARE(ChineseMessageDlg("?", MessageType::mtWarning, mbYesNo), ModalResult::mrNone);
    }

    void modalBoxAnswersTheKeyPressed() {
        // The real modal loop: Escape presses the No button of a Yes/No question.
        QTimer::singleShot(0, [] {
            // ChineseMessageDlg blocks, so the key has to come from a timer that fires inside its
            // event loop. The box may not be up at that moment, hence the wait.
            QTRY_VERIFY(QApplication::activeModalWidget());
            QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
        });
        QCOMPARE(ChineseMessageDlg("是否要新增?", MessageType::mtWarning, mbYesNo),
                 ModalResult::mrNo);
        // Return goes to the box as a whole and presses its default button, so the same question
        // now answers Yes.
        QTimer::singleShot(0, [] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return);
        });
        QCOMPARE(ChineseMessageDlg("是否要新增?", MessageType::mtWarning, mbYesNo),
                 ModalResult::mrYes);
    }
};

QTEST_MAIN(MessageDlgTest)
#include "message_dlg_test.moc"
