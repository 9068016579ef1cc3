#pragma once
// The real main window for Qt Test programs: temporary settings and application folders, a
// fixed today, message boxes answered from a queue and recorded, file dialogs answered by the
// test, the desktop's "open" recorded. Input goes in as key and mouse events.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <memory>

#include "applicant/main_window.h"
#include "components/qt/ime.h"
#include "components/qt/message_dlg.h"
#include "window/form_view.h"
#include "window/grid_model.h"

namespace zuli::testing {

struct Box {
    QMessageBox::Icon icon;
    QString text;
};

class WindowFixture {
  public:
    // Shown and at rest, or made only (showAtRest shows it later).
    enum class Start { AtRest, NotShown };

    // The program file's name picks the scheme ("QMR1121", "QMR1122").
    explicit WindowFixture(const QString& programName, calendar::Date today = {2024, 5, 1},
                           Start start = Start::AtRest)
        : clock_(today) {
        qputenv("ZULI_WINDIR", dir_.filePath(QStringLiteral("windows")).toLocal8Bit());
        qputenv("ZULI_HOME", dir_.filePath(QStringLiteral("zuli")).toLocal8Bit());
        QDir().mkpath(dir_.filePath(QStringLiteral("bin")));
        QSettings ime(dir_.filePath(QStringLiteral("Vantor.ini")), QSettings::IniFormat);
        components::LoadDefaultIme(ime);  // not the user's own settings
        program_ = dir_.filePath(QStringLiteral("bin/") + programName);
        components::SetMessageDlgHook([this](QMessageBox& box) { answer(box); });
        window =
            std::make_unique<applicant::TfmBase1>(frame::ProgramParams({program_.toStdString()}));
        window->setClock(clock_);
        window->setFileDialog(
            [this](QWidget*, const applicant::FileDialogRequest& r) -> std::optional<QString> {
                requests.push_back(r);
                if (chosenFiles.empty()) return std::nullopt;
                const QString f = chosenFiles.front();
                chosenFiles.pop_front();
                return f;
            });
        window->setOpener([this](const QString& path) {
            opened << path;
            return true;
        });
        if (start == Start::AtRest) showAtRest();
    }
    // At rest, as the user finds it: the pages not on screen are made while it is idle.
    void showAtRest() {
        window->show();
        QApplication::setActiveWindow(window.get());
        window->activateWindow();
        expectActive(window.get());
        settle();
    }
    ~WindowFixture() {
        window.reset();
        components::SetMessageDlgHook({});
    }

    QString path(const QString& name) const { return dir_.filePath(name); }
    QString programFolder() const { return dir_.filePath(QStringLiteral("bin")); }

    template <class T = QWidget>
    T* find(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    QLineEdit* edit(const char* name) const {
        QWidget* w = find(name);
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e;
        return w ? w->findChild<QLineEdit*>(QStringLiteral("edit")) : nullptr;  // a code box's code
    }
    QTableView* grid(const char* name) const { return find<QTableView>(name); }
    QString count(const char* gridName) const {
        return grid(gridName)->model()->headerData(0, Qt::Horizontal).toString();
    }
    QString cell(const char* gridName, int gridRow, int column) const {
        auto* m = grid(gridName)->model();
        return m->data(m->index(gridRow - 1, column)).toString();
    }
    application::FormState& state() const { return window->Form()->state(); }
    QString status() const { return window->panMsg->text(); }
    QWidget* focused() const { return QApplication::focusWidget(); }

    // The user moves into a field (as with the mouse) and the checks of leaving the old one run.
    void focus(const char* name) {
        QWidget* w = find(name);
        QLineEdit* e = edit(name);
        (e ? static_cast<QWidget*>(e) : w)->setFocus(Qt::MouseFocusReason);
        settle();
        if (e) e->home(false);
    }
    // Types into the field: ASCII as keys, Chinese as the input method commits it.
    void type(const char* name, const QString& text) {
        focus(name);
        typeHere(text);
    }
    static void typeHere(const QString& text) {
        for (QChar c : text) {
            QWidget* w = QApplication::focusWidget();
            if (c.unicode() < 0x80) {
                QTest::keyClick(w, static_cast<char>(c.unicode()));
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(QString(c));
                QApplication::sendEvent(w, &commit);
            }
        }
        settle();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), k,
                        m);
        settle();
    }
    void click(const char* name) {
        auto* b = find<QAbstractButton>(name);
        // A radio button takes clicks on its circle and caption only.
        const QPoint at =
            b->inherits("QRadioButton") ? QPoint(8, b->height() / 2) : b->rect().center();
        QTest::mouseClick(b, Qt::LeftButton, {}, at);
        settle();
    }
    // A tab of a page control, by the tab's caption.
    void tab(const char* pageControl, const QString& caption) {
        auto* tabs = find<QTabWidget>(pageControl);
        QTabBar* bar = tabs->tabBar();
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->tabText(i) != caption) continue;
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            settle();
            return;
        }
        QFAIL("no such tab");
    }
    void clickCell(const char* gridName, int gridRow, int column) {
        QTableView* v = grid(gridName);
        const QRect r = v->visualRect(v->model()->index(gridRow - 1, column));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
        settle();
    }
    // Delivers what the last input set going (queued calls, focus and activation changes,
    // repaints) until a pass delivers nothing, so a longer chain of events cannot outrun it.
    // Timers that wait are not waited for: the program's timers in tests are driven by hand.
    static void settle() {
        struct Counter : QObject {
            int events = 0;
            bool eventFilter(QObject*, QEvent*) override {
                ++events;
                return false;
            }
        } counter;
        QCoreApplication::instance()->installEventFilter(&counter);
        for (int pass = 0; pass < 1000; ++pass) {
            counter.events = 0;
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            if (counter.events == 0) {
                QCoreApplication::instance()->removeEventFilter(&counter);
                return;
            }
        }
        QCoreApplication::instance()->removeEventFilter(&counter);
        QTest::qFail("events keep coming: the window does not come to rest", __FILE__, __LINE__);
    }
    // The window takes the keyboard; the test fails where it does not.
    static void expectActive(QWidget* w) {
        if (!QTest::qWaitForWindowActive(w))
            QTest::qFail("the window did not become active", __FILE__, __LINE__);
    }

    std::unique_ptr<applicant::TfmBase1> window;
    std::vector<Box> boxes;
    QStringList boxTitles;        // beside boxes
    std::deque<QString> answers;  // buttons to press in questions, "否" when empty
    std::deque<QString> chosenFiles;
    std::vector<applicant::FileDialogRequest> requests;
    QStringList opened;

  private:
    void answer(QMessageBox& box) {
        boxes.push_back({box.icon(), box.text()});
        boxTitles.push_back(box.windowTitle());
        QString want = box.buttons().size() > 1 ? QStringLiteral("否") : QString();
        if (box.buttons().size() > 1 && !answers.empty()) {
            want = answers.front();
            answers.pop_front();
        }
        for (QAbstractButton* b : box.buttons()) {
            if (want.isEmpty() || b->text() == want) {
                b->click();
                return;
            }
        }
    }

    QTemporaryDir dir_;
    QString program_;
    calendar::FixedClock clock_;
};

}  // namespace zuli::testing
