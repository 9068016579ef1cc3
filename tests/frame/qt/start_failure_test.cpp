// A window that cannot start (no display to be reached, no platform to be had) ends the program
// with a message and exit code 1, not with an abort and a core dump.

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "frame/application.h"

// Runs the built program as a child process under display settings it cannot start with, then
// judges its exit and standard error. Qt Test calls the test function once per row of the data
// function.
class StartFailureTest : public QObject {
    Q_OBJECT
  private slots:
    void endsWithAMessage_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("qtSays");
        // The last column is wording expected from Qt itself, so each row proves its own cause of
        // failure.
        QTest::newRow("display gone") << "xcb"
                                      << ":4093"
                                      << "could not connect to display";
        QTest::newRow("no such platform") << "nowhere"
                                          << ":0"
                                          << "no Qt platform plugin";
    }
    void endsWithAMessage() {
        QFETCH(QString, platform);
        QFETCH(QString, display);
        QFETCH(QString, qtSays);
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", platform);
        env.insert("DISPLAY", display);
        // The environment is copied from the tester's session, whose Wayland display would
        // otherwise pass to the child.
        env.remove("WAYLAND_DISPLAY");
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(home.path());
        program.start(ZULI_BINARY_DIR "/src/applicant/QMR1121", {});
        // False after 30 seconds, or if the binary could not be started.
        QVERIFY(program.waitForFinished(30000));
        const QString err = QString::fromUtf8(program.readAllStandardError());
        // Checked first, because an exit code means nothing after a crash.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);  // no abort
        QCOMPARE(program.exitCode(), 1);
        QVERIFY2(err.contains(qtSays), qPrintable(err));
        // Trimming drops the final newline; the program's message must follow Qt's.
        QVERIFY2(err.trimmed().endsWith(QString::fromUtf8(zuli::frame::kStartFailed)),
                 qPrintable(err));
        QVERIFY(!QFile::exists(home.filePath("core")));
    }
};

// Needs no display itself, only a QCoreApplication.
QTEST_GUILESS_MAIN(StartFailureTest)
#include "start_failure_test.moc"
