// The base window offscreen: its frame, caption, styles and read-only mode, the action log and
// error hook of a launched program, the order in which keys are seen, the launcher channel, the
// navigator's status texts, the idle timer, the close question and the first activation.

#include "frame/base_window.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <QAbstractButton>
#include <QAction>
#include <QFontDatabase>
#include <QLabel>
#include <QLocalSocket>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>
#include <csignal>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "components/big5.h"
#include "components/navigator_core.h"
#include "components/qt/edits.h"
#include "components/qt/labels.h"
#include "components/qt/message_dlg.h"
#include "components/qt/navigator.h"
#include "components/qt/style_set.h"
#include "frame/application.h"
#include "frame/error_hook.h"
#include "frame/launcher_channel.h"
#include "frame/shared_memory.h"

using namespace zuli::components;
using namespace zuli::frame;

namespace {

// --- a data core and data source the navigator can drive ---------------------------------------

// Tells the navigator of every state change at once, as a real data set does.
class FakeSource : public INavDataSource {
  public:
    bool active = true;
    // Set by the tests to say where the record stands. The source itself does not work them out;
    // its one change to them is that FetchMore() clears eof.
    bool bof = false, eof = false, modified = false;
    int packetsLeft = 0;  // packets beyond the last loaded record

    // The state is stored before the observers are told, so one that calls State() from its
    // callback gets the new value. The loop runs over the live list, so a callback must not add or
    // remove an observer.
    void setState(DataSetState s) {
        state_ = s;
        for (INavDataObserver* o : observers_) o->EditingStateChanged();
    }

    bool Active() const override { return active; }
    DataSetState State() const override { return state_; }
    bool Bof() const override { return bof; }
    bool Eof() const override { return eof; }
    bool CanModify() const override { return true; }
    bool Modified() const override { return modified; }
    std::vector<NavValue> RecordValues() const override { return {}; }
    void SetRecordValues(const std::vector<NavValue>&) override {}
    void Insert() override { setState(DataSetState::Insert); }
    void Cancel() override { setState(DataSetState::Browse); }
    bool CanFetchMore() const override { return packetsLeft > 0; }
    // Takes no care of a count already at zero, so callers have to ask CanFetchMore() first.
    // Clearing eof stands for the new records that now follow the current one.
    void FetchMore() override {
        --packetsLeft;
        eof = false;
    }
    void AddObserver(INavDataObserver* o) override { observers_.push_back(o); }
    void RemoveObserver(INavDataObserver* o) override { std::erase(observers_, o); }

  private:
    DataSetState state_ = DataSetState::Browse;
    // The observers are not owned. Each has to remove itself before it is destroyed, or the next
    // state change would call through a dangling pointer.
    std::vector<INavDataObserver*> observers_;
};

// Changes nothing but the state of its source. The moves, the delete and the query calls are
// empty, so bof and eof stay as the test set them and what the navigator shows afterwards is its
// own conclusion from them.
class FakeCore : public INavCore {
  public:
    FakeSource source;
    bool pending = false;  // a save leaves the record unsaved
    // Runs inside TransactSave(), before the state changes. A test can look at the window in the
    // middle of a save from here, or throw to make the save fail.
    std::function<void()> onSave;

    // Points into this object, so a navigator must not keep the core longer than it lives. The
    // tests declare the core after the window, which destroys it first, and therefore detach it
    // with setCore(nullptr) at the end.
    INavDataSource* DataSource() override { return &source; }
    bool HasMaster() const override { return false; }
    bool UpdatesPending() override { return pending; }
    std::optional<std::uint8_t> Rights() const override { return std::nullopt; }
    void First() override {}
    void Prior() override {}
    void Next() override {}
    void Last() override {}
    void Insert() override { source.setState(DataSetState::Insert); }
    void Edit() override { source.setState(DataSetState::Edit); }
    void PostRecord() override {}
    void Save() override {}
    // The callback comes first, so an exception from it leaves the source in its editing state.
    // With pending set the state is kept as well, and OK can be pressed again on the same record.
    void TransactSave() override {
        if (onSave) onSave();
        if (!pending) source.setState(DataSetState::Browse);
    }
    void Delete() override {}
    void TransactDelete() override {}
    void Cancel() override { source.setState(DataSetState::Browse); }
    void TransactCancel() override {}
    void QueryBegin() override {}
    void QueryEnd() override {}
    void RemainNotice(int) override {}
    zuli::components::NavQuery BuildQuery() override { return {}; }
    void SetQuery(const zuli::components::NavQuery&) override {}
    void Open() override { source.setState(DataSetState::Browse); }
    void AddObserver(INavCoreObserver*) override {}
    void RemoveObserver(INavCoreObserver*) override {}
};

}  // namespace

// Raises an error from an event handler, as a broken command would.
class ThrowingWidget : public QWidget {
    Q_OBJECT
  public:
    using QWidget::QWidget;

  protected:
    // Events of type QEvent::User arrive here, so sending one to the widget raises the error in
    // the middle of event delivery.
    void customEvent(QEvent*) override { throw std::runtime_error("壞了"); }
};

namespace {

// A window of the program: an edit and a label in its client area.
class TestWindow : public TfmBase {
  public:
    // The controls get object names because the error log states the name of the sender. panMain
    // is their parent and deletes them, so the pointers kept in this class own nothing.
    explicit TestWindow(ProgramParams params) : TfmBase(std::move(params)) {
        auto* layout = new QVBoxLayout(panMain);
        edit = new THEdit(panMain);
        edit->setObjectName("Edit1");
        label = new THLabel("標籤", panMain);
        label->setObjectName("Label1");
        thrower = new ThrowingWidget(panMain);
        thrower->setObjectName("Thrower1");
        layout->addWidget(label);
        layout->addWidget(edit);
        layout->addWidget(thrower);
    }

    THEdit* edit;
    THLabel* label;
    ThrowingWidget* thrower;
    // One entry for each call of SetConnTorF, in order: true for a request to connect, false for
    // one to disconnect.
    QList<bool> connects;
    int activations = 0;
    // Starts as the plain arrow, so a hook that ran without an override cursor would be told apart
    // from one that ran under the hourglass.
    Qt::CursorShape cursorInHook = Qt::ArrowCursor;

  protected:
    // Records the request without passing it to the base class.
    void SetConnTorF(bool connect) override { connects << connect; }
    void FirstActivate() override {
        ++activations;
        // overrideCursor() returns null when no override is set, hence the check before its shape
        // is read.
        if (const QCursor* c = QGuiApplication::overrideCursor()) cursorInHook = c->shape();
    }
};

// Keys that reach a control.
class KeyRecorder : public QObject {
  public:
    QList<int> keys;

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        // Releases are left out, so one key click gives one entry.
        if (e->type() == QEvent::KeyPress) keys << static_cast<QKeyEvent*>(e)->key();
        // Returning false passes the event on; true would swallow the key before the control got
        // it.
        return false;
    }
};

// Binary mode keeps the line ends as they are in the file. A file that cannot be opened gives an
// empty string, the same as an empty one.
std::string readFile(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The log is stored in Big5 with CR LF line ends. It is decoded first and then split; skipping
// empty parts removes the one after the final line end, so the size of the list is the number of
// lines.
QStringList logLines(const QString& path) {
    const QString text = QString::fromStdString(zuli::big5::toUtf8(readFile(path)));
    return text.split("\r\n", Qt::SkipEmptyParts);
}

// A string_view need not end in a zero byte, so its length is passed along.
QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

// Each test gets a private folder that serves as program folder, log folder and runtime folder at
// once, so nothing reaches the user's own log or sockets. The window and its launcher run in this
// one process, which is why helpers that wait for the window have to keep the event loop going.
class BaseWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    QStringList boxes;  // title|text of every message box, in order
    QString answer;     // caption of the button to press; the first one when empty

    // The file name matters: it is the program name that the log lines carry after the time. The
    // log is expected in the same folder.
    QString exe() const { return dir->filePath("QMR1121"); }
    QString logFile() const { return dir->filePath("Action.Log"); }

    // The program path goes first and is not counted among the parameters. An empty list is
    // allowed and stands for a program started without any.
    ProgramParams params(QStringList p) const {
        std::vector<std::string> args{exe().toStdString()};
        for (const QString& s : p) args.push_back(s.toStdString());
        return ProgramParams(args);
    }
    // All eight parameters are given, as a launcher would. p6 also names the launcher socket, and
    // a p8 ending in R makes the window read-only.
    ProgramParams launched(const QString& p6 = "TESTRP01", const QString& p8 = "Q") const {
        return params({"TEST01", "secret", "王小明", "p4", "p5", p6, "*系統", p8});
    }

    // True means that the bytes have left the client, not that the window has read them. The
    // connection can be made although the window shares this thread, because the system queues it
    // until the window gets round to accepting.
    static bool write(const QString& socketPath, const QByteArray& bytes) {
        QLocalSocket client;
        client.connectToServer(socketPath);
        if (!client.waitForConnected(2000)) return false;
        client.write(bytes);
        return client.waitForBytesWritten(2000);
    }
    // Writes the lines and returns once the window has read them all: a re-align sent after
    // them comes back last, so what they should not have done has had its chance to happen.
    static bool send(const TfmBase& window, const QByteArray& lines) {
        auto* channel = window.findChild<LauncherChannel*>(QStringLiteral("LauncherChannel"));
        if (!channel) return false;
        // Re-aligns the caller sends itself are counted too, or the wait would end too early.
        // "4\n" splits into "4" and an empty part, which gives 1, and the one appended below makes
        // 2.
        const int realigns = int(lines.split('\n').count("4")) + 1;
        int seen = 0;
        const QMetaObject::Connection c = QObject::connect(
            channel, &LauncherChannel::CommandReceived,
            [&seen](LauncherCommand command) { seen += command == LauncherCommand::Realign; });
        const bool done = write(window.LauncherSocketPath(), lines + "4\n") &&
                          QTest::qWaitFor([&] { return seen == realigns; }, 5000);
        // The lambda holds a reference to the local seen and the connection has no receiver to end
        // it, so it must be cut before this function returns.
        QObject::disconnect(c);
        return done;
    }

  private slots:
    void initTestCase() {
        // Installed once for the whole class. init() renews only the recorded boxes and the wanted
        // answer before each test.
        SetMessageDlgHook([this](QMessageBox& box) {
            boxes << box.windowTitle() + "|" + box.text();
            for (QAbstractButton* b : box.buttons()) {
                if (answer.isEmpty() || b->text() == answer) {
                    b->click();
                    return;
                }
            }
        });
    }

    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        // Set before a test makes its window, so that the window finds its paths inside the
        // temporary folder.
        qputenv("ZULI_WINDIR", dir->filePath("win").toUtf8());
        qputenv("XDG_RUNTIME_DIR", dir->path().toUtf8());  // a private folder (0700)
        // The file has to exist because the caption shows its date. The temporary stream closes it
        // at the end of the statement.
        std::ofstream(exe().toStdString()) << "program";
        boxes.clear();
        answer.clear();
    }

    // A named shared memory block outlives the process that made it, so it is unlinked once the
    // last test is done.
    void cleanupTestCase() {
        SetMessageDlgHook({});
        ::shm_unlink(PerUserBlockName().c_str());
    }

    void frameAndCaption() {
        std::tm t{};
        // Years count from 1900 and months from 0, so this and the next lines give 7 May 2024.
        // Noon keeps well away from a change of date, and -1 leaves it to mktime to find out about
        // daylight saving time.
        t.tm_year = 2024 - 1900;
        t.tm_mon = 4;
        t.tm_mday = 7;
        t.tm_hour = 12;
        t.tm_isdst = -1;
        const utimbuf times{std::mktime(&t), std::mktime(&t)};
        QCOMPARE(::utime(exe().toLocal8Bit().constData(), &times), 0);

        TestWindow w(launched());
        // The year is that of the Republic of China calendar: 2024 - 1911 = 113. The sixth and
        // seventh parameters open the caption, and the third is the name of the operator.
        QCOMPARE(w.windowTitle(),
                 QString("TESTRP01 *系統      作業人員：王小明 程式日期版本：113/05/07"));
        QCOMPARE(QString::fromStdString(w.ProgramDate()), QString("113/05/07"));
        QVERIFY(w.windowState() & Qt::WindowMaximized);
        // These object names are part of what the window promises, because other code can look the
        // parts up by them.
        for (const char* name :
             {"NAV", "panTitle", "panProgID", "panMsg", "panDBMode", "panMain", "TimerBeDisConn"}) {
            QVERIFY2(w.findChild<QObject*>(name), name);
        }
        QCOMPARE(w.panDBMode->text(), QString("瀏覽"));
        QCOMPARE(w.NAV->VisibleButtons(),
                 TVisibleButtons({tbbAdd, tbbModify, tbbDelete, tbbOK, tbbEnterQuery, tbbExecQuery,
                                  tbbPrior, tbbNext, tbbCancel, tbbClose}));
        QCOMPARE(w.NAV->ButtonWidth(), 112);
        QCOMPARE(w.NAV->ButtonHeight(), 25);
        QVERIFY(w.NAV->ShowHotKey());
        QCOMPARE(w.NAV->HotKey().Close(), MakeShortcut(0x7B));
        QCOMPARE(w.NAV->HotKey().First(), MakeShortcut(0x76, true));

        // An executable that cannot be read has no date.
        QFile::remove(exe());
        // Without parameters and without a readable file the labels stay in the caption and the
        // places between them are empty.
        TestWindow undated(params({}));
        QCOMPARE(undated.windowTitle(), QString("       作業人員： 程式日期版本："));
    }

    void defaultStylesReachEveryStyledControl() {
        TestWindow w(params({}));
        w.show();
        QCOMPARE(w.edit->StyleLink().StyleSet(), w.StyleSet());
        QCOMPARE(w.label->StyleLink().StyleSet(), w.StyleSet());
        // 細明體 where it is installed, the free Ming face behind it in any case.
        const QStringList families = w.edit->font().families();
        // The first family depends on the fonts installed, so the test asks the font database
        // instead of naming one. The last family is the same on each machine.
        QCOMPARE(families.value(0), QFontDatabase::hasFamily(QString("細明體"))
                                        ? QString("細明體")
                                        : QString("AR PL UMing TW"));
        QCOMPARE(families.value(families.size() - 1), QString("AR PL UMing TW"));
        QCOMPARE(w.edit->font().pointSize(), 14);
        // Setting the control type must change the colour at once, through the style set the edit
        // was linked to, with no further call.
        w.edit->StyleLink().setControlType(ctMustKeyin);
        QCOMPARE(w.edit->Color(), QColor(Qt::cyan));
        w.edit->StyleLink().setControlType(ctCode);
        QCOMPARE(w.edit->Color(), QColor(Qt::green));
        w.edit->StyleLink().setControlType(ctInQuery);
        QCOMPARE(w.edit->Color(), QColor(Qt::yellow));
        QCOMPARE(w.StyleSet()->Display().Color(),
                 QApplication::palette().color(QPalette::ToolTipBase));
    }

    void readOnlyOnlyWhenParameterEightEndsInR() {
        TestWindow ro(launched("TEST01", "QR"));
        // The window is not shown in this test, so the step that applies the read-only look is
        // called by hand.
        ro.FinishCreation();
        QVERIFY(ro.ReadOnly());
        QCOMPARE(ro.NAV->VisibleButtons(), kReadOnlyButtons);
        QCOMPARE(ro.edit->StyleLink().ControlType(), ctDisplay);
        // The read-only look reaches the edit but leaves the label alone.
        QCOMPARE(ro.label->StyleLink().ControlType(), ctNone);

        // This value holds an R too, but not as its last letter, so the window must stay writable.
        TestWindow rw(launched("TEST01", "RQ"));
        rw.FinishCreation();
        QVERIFY(!rw.ReadOnly());
        QCOMPARE(rw.edit->StyleLink().ControlType(), ctNone);
    }

    void launchedProgramLogsStartAndEnd() {
        {
            // The inner scope destroys the window, which writes the second line. The file is read
            // once before that and once after.
            TestWindow w(launched());
            w.show();
            const QStringList lines = logLines(logFile());
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines[0].endsWith(" QMR1121 - " + qs(launched().StartLogText())),
                     qPrintable(lines[0]));
            QVERIFY(lines[0].contains(" *** 王小明 "));
            // The second parameter is passed to the program but must not get into the log.
            QVERIFY(!lines[0].contains("secret"));
            QVERIFY(QRegularExpression("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d QMR1121 - ")
                        .match(lines[0])
                        .hasMatch());
        }
        const QStringList lines = logLines(logFile());
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[1].endsWith(" QMR1121 - 動作: 程式結束"));
    }

    void programStartedByHandLogsNothing() {
        {
            // Five parameters do not count as a launch: there is no window class name, no socket
            // and no log.
            TestWindow w(params({"1", "2", "3", "4", "5"}));
            w.show();
            QVERIFY(w.WindowClassName().empty());
            QVERIFY(w.LauncherSocketPath().isEmpty());
            QEvent event(QEvent::User);
            QCoreApplication::sendEvent(w.thrower, &event);
        }
        // Checked after the window has gone and an error has been raised, so neither the start,
        // the error nor the end has created the file.
        QVERIFY(!QFile::exists(logFile()));
        QCOMPARE(boxes, QStringList{"錯誤|壞了"});  // shown all the same
    }

    void logIsTrimmedWhenTheWindowIsMade() {
        {
            std::ofstream out(logFile().toStdString(), std::ios::binary);
            // Binary mode keeps the CR LF pairs as written. The lines are numbered so that the
            // test can tell which end of the file was cut.
            for (int i = 1; i <= 3500; ++i) out << "old " << i << "\r\n";
        }
        TestWindow w(params({}));
        QCOMPARE(logLines(logFile()).size(), 3500);  // not before it is shown
        w.show();
        const QStringList lines = logLines(logFile());
        // Of 3500 lines the newest 3000 stay, so 500 go from the front and "old 501" comes first.
        // A program without parameters adds no line of its own, so the count is exact.
        QCOMPARE(lines.size(), 3000);
        QCOMPARE(lines.front(), QString("old 501"));
    }

    void unhandledErrorsAreLoggedShownAndSurvived() {
        TestWindow w(launched());
        w.show();
        QEvent event(QEvent::User);
        // That the call returns at all shows the exception was caught during delivery; otherwise
        // it would have left the test function.
        QCoreApplication::sendEvent(w.thrower, &event);
        QCOMPARE(boxes, QStringList{"錯誤|壞了"});
        // section(" - ", 1) drops the part up to the first separator, which holds the time and the
        // program name, and keeps everything after it.
        QCOMPARE(logLines(logFile()).last().section(" - ", 1),
                 QString("錯誤: 程式執行錯誤 (SenderClassName: \"ThrowingWidget\", SenderName: "
                         "\"Thrower1\", "
                         "ExceptionClassName: \"runtime_error\", Message: \"壞了\")"));

        // The program goes on: the next command works, the next error is handled the same way.
        w.ShowStatus("仍在執行");
        QCOMPARE(w.panMsg->text(), QString("仍在執行"));
        QCoreApplication::sendEvent(w.thrower, &event);
        QCOMPARE(boxes.size(), 2);

        // An error of a navigator command names the navigator.
        FakeCore core;
        core.onSave = [] { throw std::runtime_error("存檔失敗"); };
        w.NAV->setCore(&core);
        core.Edit();
        // The core is in its editing state, so the hot key leads to a save and from there to the
        // callback that throws.
        QVERIFY(w.NAV->HandleHotKey(Qt::Key_F4, Qt::NoModifier));
        QCOMPARE(boxes.last(), QString("錯誤|存檔失敗"));
        QVERIFY(logLines(logFile()).last().contains(
            "(SenderClassName: \"THCoreNavigator\", SenderName: \"NAV\", "));
        w.NAV->setCore(nullptr);
    }

    void keysGoToActionsThenNavigatorThenControl() {
        TestWindow w(params({}));
        // With Close as the one visible button, F12 still belongs to the navigator while F7 has no
        // button to press.
        w.NAV->setVisibleButtons({tbbClose});
        KeyRecorder recorder;
        w.edit->installEventFilter(&recorder);
        auto* action = new QAction(&w);
        // Bound to the key that also closes the window, so that the two compete for it and their
        // order can be seen.
        action->setShortcut(QKeySequence(Qt::Key_F12));
        int triggered = 0;
        connect(action, &QAction::triggered, [&] { ++triggered; });
        w.addAction(action);
        w.show();
        // Shortcuts and keyboard focus work only in an active window, so the test waits for that
        // before it sends keys.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.edit->setFocus();

        QTest::keyClick(w.edit, Qt::Key_F7);  // no such button: the edit has it
        QCOMPARE(recorder.keys, QList<int>{Qt::Key_F7});

        QTest::keyClick(w.edit, Qt::Key_F12);  // the action first
        QCOMPARE(triggered, 1);
        QVERIFY(w.isVisible());

        // Removing the action frees the key. The same press now gets as far as the navigator,
        // which closes the window.
        delete action;
        QTest::keyClick(w.edit, Qt::Key_F12);  // then the navigator's close
        QVERIFY(!w.isVisible());
        // Neither F12 reached the edit: the action took the first and the navigator the second.
        QCOMPARE(recorder.keys, QList<int>{Qt::Key_F7});
    }

    void launcherChannel() {
        TestWindow w(launched("TESTRP01"));
        w.show();
        const QString path = w.LauncherSocketPath();
        // The socket lies in the runtime folder set by init() and is named after the sixth
        // parameter.
        QCOMPARE(path, dir->filePath("TESTRP01"));
        struct stat st {};
        QCOMPARE(::stat(path.toLocal8Bit().constData(), &st), 0);
        // The mask 077 picks the permission bits of group and others, all of which must be clear.
        QCOMPARE(st.st_mode & 077, 0u);  // the user's own

        // An unknown word is tried in both states, here with the window open and below with it
        // minimised, and must change neither.
        QVERIFY(send(w, "7\n"));
        QVERIFY(!w.isMinimized());
        QVERIFY(send(w, "1\n"));
        QTRY_VERIFY(w.isMinimized());
        QVERIFY(send(w, "7\n"));
        QVERIFY(w.isMinimized());
        // A carriage return before the line feed is accepted, so both kinds of line end work.
        QVERIFY(send(w, "3\r\n"));
        QTRY_VERIFY(!w.isMinimized());
        QVERIFY(w.windowState() & Qt::WindowMaximized);

        // Nonsense is ignored, a flood without line ends is cut off, and the channel still works.
        QVERIFY(send(w, "minimise\n-1\n 1\n"));
        QVERIFY(!w.isMinimized());
        {
            QLocalSocket flood;
            flood.connectToServer(path);
            QVERIFY(flood.waitForConnected(2000));
            // These are 200 digits without a line end. The window must hang up on the sender
            // instead of collecting more, and must not take the run of ones for the word 1.
            flood.write(QByteArray(200, '1'));
            flood.waitForBytesWritten(2000);
            QTRY_COMPARE(flood.state(), QLocalSocket::UnconnectedState);
        }
        QVERIFY(!w.isMinimized());
        QVERIFY(send(w, "4\n"));  // re-align: nothing visible changes
        // The words have to be carried out in the order sent: minimise, restore, minimise. Only
        // then is the window minimised at the end.
        QVERIFY(send(w, "1\n2\n1\n"));
        QTRY_VERIFY(w.isMinimized());

        // Word 0 ends the event loop.
        QEventLoop loop;
        QTimer::singleShot(0, [&] { write(path, "0\n"); });
        // The exit code 99 tells a timeout from the ordinary end with 0. With the loop as its
        // context, the timer cannot fire once the loop is gone.
        QTimer::singleShot(5000, &loop, [&] { loop.exit(99); });
        QCOMPARE(loop.exec(), 0);
    }

    // What the program tells reaches every launcher connected, and one that has just hung up
    // costs nothing.
    void launchersHearWhatTheProgramTells() {
        TestWindow w(launched("TESTRP01"));
        w.show();
        auto* channel = w.findChild<LauncherChannel*>(QStringLiteral("LauncherChannel"));
        QVERIFY(channel);
        QLocalSocket gone, listener;
        for (QLocalSocket* s : {&gone, &listener}) {
            s->connectToServer(w.LauncherSocketPath());
            QVERIFY(s->waitForConnected(2000));
        }
        QVERIFY(send(w, "7\n"));  // both taken in by now
        // abort() closes the socket at once, without running the event loop, so the window still
        // counts this launcher as connected.
        gone.abort();
        // As in the program, where nothing ignores the signal a write to a closed socket
        // raises (Qt's own sockets here do).
        const auto before = std::signal(SIGPIPE, SIG_DFL);
        // With the default action restored, a SIGPIPE from writing to the closed socket would end
        // the test process. Getting past this line is therefore part of the check.
        channel->Tell("AP:host\n");  // before the program has seen the hang-up
        std::signal(SIGPIPE, before);
        QVERIFY(listener.waitForReadyRead(2000));
        QCOMPARE(listener.readAll(), QByteArray("AP:host\n"));
        // The failed write to one launcher must not harm the channel, so a command is sent through
        // it once more.
        QVERIFY(send(w, "1\n"));
        QTRY_VERIFY(w.isMinimized());
    }

    void launcherTakesOverAStaleSocket() {
        // A plain file stands where the socket belongs, with nobody listening on it. The window
        // has to clear it away and set up its own.
        std::ofstream(dir->filePath("TESTRP01").toStdString()) << "left behind";
        TestWindow w(launched("TESTRP01"));
        w.show();
        QCOMPARE(w.LauncherSocketPath(), dir->filePath("TESTRP01"));
        QVERIFY(send(w, "1\n"));
        QTRY_VERIFY(w.isMinimized());

        // A second program of the same name leaves the first one's socket alone, says so in
        // the log, and takes the socket over once the first has ended.
        TestWindow second(launched("TESTRP01"));
        second.show();
        // An empty path says that this window holds no channel. The next command must therefore
        // still reach the first window through the same path.
        QVERIFY(second.LauncherSocketPath().isEmpty());
        QVERIFY(send(w, "2\n"));
        QTRY_VERIFY(!w.isMinimized());
        const QString socket = dir->filePath("TESTRP01");
        QVERIFY(logLines(logFile()).last().endsWith("動作: 控制通道 " + socket +
                                                    " 已由另一個執行中的程式使用,待其結束後接手"));
    }

    void aSecondCopyTakesTheChannelOverWhenTheFirstEnds() {
        // Held by pointer so that the test can end the first window while the second lives on.
        auto first = std::make_unique<TestWindow>(launched("TESTRP01"));
        first->show();
        TestWindow second(launched("TESTRP01"));
        second.show();
        QVERIFY(second.LauncherSocketPath().isEmpty());
        first.reset();
        // The takeover comes by itself from the event loop some time after the first window has
        // ended, so the test allows up to five seconds for it.
        QTRY_COMPARE_WITH_TIMEOUT(second.LauncherSocketPath(), dir->filePath("TESTRP01"), 5000);
        QVERIFY(logLines(logFile()).last().endsWith("動作: 控制通道 " + dir->filePath("TESTRP01") +
                                                    " 已接手"));
        QVERIFY(send(second, "1\n"));
        QTRY_VERIFY(second.isMinimized());
    }

    void navigatorStatusTextsAndModePanel() {
        TestWindow w(params({}));
        w.show();
        // Without a core the mode is not shown.
        w.NAV->SetDBMode(dmAdd);
        QCOMPARE(w.panDBMode->text(), QString());
        QCOMPARE(w.panMsg->text(), QString("請輸入新增的資料"));
        w.NAV->SetDBMode(dmBrowse);

        FakeCore core;
        w.NAV->setCore(&core);
        // The steps build on each other, since a mode without a text of its own leaves the status
        // line as the step before set it. Reordering them would change the expected texts.
        struct Step {
            TDBMode mode;
            const char* panel;
            const char* status;
        } steps[] = {{dmAdd, "新增", "請輸入新增的資料"},
                     {dmModify, "修改", "請輸入修改的資料"},
                     {dmQuery, "查詢", "請輸入修改的資料"},  // the status line stays
                     {dmDelete, "", "請輸入修改的資料"},
                     {dmBrowse, "瀏覽", ""}};
        for (const Step& s : steps) {
            w.NAV->SetDBMode(s.mode);
            QCOMPARE(w.panDBMode->text(), QString(s.panel));
            QCOMPARE(w.panMsg->text(), QString(s.status));
        }

        // Saving: the status during and after, failed while updates are pending.
        QString during;
        // Reads the status line while the save is under way. After the click it would already show
        // the result.
        core.onSave = [&] { during = w.panMsg->text(); };
        w.NAV->ClickButton(tbbModify);
        QCOMPARE(w.panDBMode->text(), QString("修改"));
        QCOMPARE(w.panMsg->text(), QString("請輸入修改的資料"));
        // The save then leaves the core in its editing state, so the second OK can finish the same
        // change once pending is cleared.
        core.pending = true;
        w.NAV->ClickButton(tbbOK);
        QCOMPARE(during, QString("資料儲存中"));
        QCOMPARE(w.panMsg->text(), QString("資料儲存失敗"));
        core.pending = false;
        w.NAV->ClickButton(tbbOK);
        QCOMPARE(w.panDBMode->text(), QString("瀏覽"));
        QCOMPARE(w.panMsg->text(), QString("資料儲存完成"));
        // One request to connect for each of the three clicks so far: modify, OK and OK again.
        // Setting a mode directly, as in the steps above, makes none.
        QCOMPARE(w.connects, (QList<bool>{true, true, true}));

        w.NAV->ClickButton(tbbEnterQuery);
        QCOMPARE(w.panMsg->text(), QString("請輸入查詢欄位資料"));
        // At the beginning and at the end at the same time means that the result is empty.
        core.source.bof = core.source.eof = true;
        w.NAV->ClickButton(tbbExecQuery);
        QCOMPARE(w.panMsg->text(), QString("查詢無符合條件資料!"));
        w.NAV->ClickButton(tbbEnterQuery);
        core.source.bof = core.source.eof = false;
        w.NAV->ClickButton(tbbExecQuery);
        QCOMPARE(w.panMsg->text(), QString("查詢結果如下"));

        // Prior onto the first record empties the status line and disables prior.
        core.source.bof = true;
        // Enabled by hand, so that finding it disabled afterwards can only be due to the click.
        // The fake core does not move, and bof already says where the step arrives.
        w.NAV->Button(tbbPrior)->setEnabled(true);
        w.NAV->ClickButton(tbbPrior);
        QCOMPARE(w.panMsg->text(), QString());
        QVERIFY(!w.NAV->Button(tbbPrior)->isEnabled());

        // Next onto the last loaded record loads the next packet and stays enabled; past the
        // last packet it is disabled.
        core.source.eof = true;
        core.source.packetsLeft = 1;
        w.NAV->Button(tbbNext)->setEnabled(true);
        w.NAV->ClickButton(tbbNext);
        // Loading takes the one packet left and clears eof, so Next stays enabled.
        QCOMPARE(core.source.packetsLeft, 0);
        QVERIFY(w.NAV->Button(tbbNext)->isEnabled());
        // Now eof is set with no packet left. CanFetchMore() is false, and the same click must
        // disable the button.
        core.source.eof = true;
        w.NAV->ClickButton(tbbNext);
        QVERIFY(!w.NAV->Button(tbbNext)->isEnabled());
        w.NAV->setCore(nullptr);
    }

    void readOnlyQueryLook() {
        TestWindow w(launched("TEST01", "R"));
        w.show();
        FakeCore core;
        w.NAV->setCore(&core);
        w.NAV->ClickButton(tbbEnterQuery);
        QCOMPARE(w.edit->StyleLink().ControlType(), ctDisplay);  // it takes no query condition
        // The query look is put on by hand, so the Display look after Cancel proves that the
        // window restored it and did not merely leave it alone.
        w.edit->StyleLink().setControlType(ctInQuery);
        w.NAV->ClickButton(tbbCancel);
        QCOMPARE(w.edit->StyleLink().ControlType(), ctDisplay);
        QCOMPARE(w.label->StyleLink().ControlType(), ctNone);
        w.NAV->setCore(nullptr);
    }

    void idleTimerOnlyWithRpOrMc() {
        TestWindow plain(launched("TEST01"));
        plain.show();
        QVERIFY(!plain.TimerBeDisConn->isActive());

        // The sixth parameter decides: TEST01 contains neither RP nor MC, TESTMC01 contains MC.
        TestWindow w(launched("TESTMC01"));
        w.show();
        QVERIFY(w.TimerBeDisConn->isActive());
        // The interval is in milliseconds: 600000 are ten minutes.
        QCOMPARE(w.TimerBeDisConn->interval(), 600000);

        // An action stops it and, back in browse mode, starts it again.
        FakeCore core;
        w.NAV->setCore(&core);
        w.NAV->Button(tbbNext)->setEnabled(true);
        w.NAV->ClickButton(tbbNext);
        QVERIFY(w.TimerBeDisConn->isActive());
        QCOMPARE(w.connects, QList<bool>{true});
        w.NAV->setCore(nullptr);

        // Starting with a new value replaces the ten minutes by one millisecond, so the idle case
        // comes up at once.
        w.TimerBeDisConn->start(1);
        QTRY_COMPARE(w.connects, (QList<bool>{true, false}));
        // The timer must not run on after its disconnect; only the next action starts it again.
        QVERIFY(!w.TimerBeDisConn->isActive());
    }

    void closeAsksOnlyWithUnsavedChanges() {
        TestWindow w(params({}));
        w.show();
        FakeCore core;
        core.pending = true;
        w.NAV->setCore(&core);
        answer = "否";
        w.close();
        QVERIFY(w.isVisible());
        QCOMPARE(boxes, QStringList{"確認|資料尚未儲存,確定結束？"});
        // Agreeing closes the window although the core still has its change pending: the question
        // offers no save.
        answer = "是";
        w.close();
        QVERIFY(!w.isVisible());

        // Without a core nothing can be unsaved, so the third close has to go through without a
        // box.
        w.NAV->setCore(nullptr);
        w.show();
        boxes.clear();
        w.close();
        QVERIFY(!w.isVisible());
        QVERIFY(boxes.isEmpty());
    }

    void firstActivationRunsOnceUnderTheHourglass() {
        TestWindow w(params({}));
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.activations, 1);
        QCOMPARE(w.cursorInHook, Qt::WaitCursor);
        // The hourglass must be taken away after the hook, or it would stay over the whole
        // program.
        QVERIFY(!QGuiApplication::overrideCursor());

        // A second window takes the activation away and gives it back. The hook must not run again
        // on the return.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.activations, 1);
    }

    void sharedBlockHeldWhileTheWindowLives() {
        TestWindow w(params({}));
        QVERIFY(w.SharedMemory().Memory());
        QCOMPARE(w.SharedMemory().Size(), std::size_t(256));
        // Opened by name, as another program would do it. Without O_CREAT the call fails if the
        // block is not there, so success means that the window made it.
        const int fd = ::shm_open(PerUserBlockName().c_str(), O_RDWR, 0);
        QVERIFY(fd >= 0);
        struct stat st {};
        QCOMPARE(::fstat(fd, &st), 0);
        // At least, not exactly: a system may round the block up to whole memory pages.
        QVERIFY(st.st_size >= 256);
        ::close(fd);
    }

    void messageBoxes() {
        TestWindow w(params({}));
        w.ErrorBox("錯了");
        // With answer empty the hook presses the first button, which for this box has to be the
        // one that gives mrOk.
        QCOMPARE(w.InfoBox("儲存完畢!"), ModalResult::mrOk);
        answer = "否";
        QCOMPARE(w.ConfirmBox("確定?", mbYesNo), ModalResult::mrNo);
        QCOMPARE(boxes, (QStringList{"錯誤|錯了", "資訊|儲存完畢!", "確認|確定?"}));
        w.ShowStatus("狀態");
        QCOMPARE(w.panMsg->text(), QString("狀態"));
    }
};

int main(int argc, char** argv) {
    // Called before the application object exists, so that the paths it or a window asks for
    // already lead to the test locations.
    QStandardPaths::setTestModeEnabled(true);
    Application app(argc, argv);
    BaseWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "base_window_test.moc"
