// The launcher's parameters belong to the program: options Qt would take ("-style", "-display",
// "-platform", "-reverse") reach neither Qt's parser nor its standard error, and argv stays whole.

#include <unistd.h>

#include <QApplication>
#include <QStyle>
#include <QtTest>
#include <cstdio>
#include <string>
#include <vector>

#include "frame/application.h"

using zuli::frame::Application;

namespace {

const std::vector<std::string> kLauncherArgs = {"/opt/zuli/QMR1121", "TEST01",   "-style",
                                                "SECRETPW8",         "-display", "X:99",
                                                "-platform",         "xcb",      "-reverse"};
QStringList qtArguments;
std::vector<std::string> argvAfter;
std::string standardError;

}  // namespace

class QtOptionsTest : public QObject {
    Q_OBJECT
  private slots:
    void launcherParametersNeverReachQt() {
        QCOMPARE(qtArguments, QStringList{"/opt/zuli/QMR1121"});
        QCOMPARE(argvAfter, kLauncherArgs);
        QVERIFY2(standardError.find("SECRETPW8") == std::string::npos, standardError.c_str());
        QCOMPARE(QGuiApplication::platformName(), QString("offscreen"));  // not "-platform xcb"
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);    // not "-reverse"
        QVERIFY(QApplication::style()->name().compare("SECRETPW8", Qt::CaseInsensitive) != 0);
    }
};

int main(int, char** realArgv) {
    std::vector<std::string> storage = kLauncherArgs;
    std::vector<char*> argv;
    for (std::string& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(kLauncherArgs.size());

    // Whatever Qt says while it starts is caught.
    std::FILE* caught = std::tmpfile();
    const int savedErr = ::dup(2);
    ::dup2(::fileno(caught), 2);
    Application app(argc, argv.data());
    std::fflush(stderr);
    ::dup2(savedErr, 2);
    std::rewind(caught);
    for (int c; (c = std::fgetc(caught)) != EOF;) standardError += static_cast<char>(c);
    std::fclose(caught);

    qtArguments = QCoreApplication::arguments();
    for (int i = 0; i < argc; ++i) argvAfter.emplace_back(argv[static_cast<std::size_t>(i)]);
    QtOptionsTest test;
    int testArgc = 1;
    return QTest::qExec(&test, testArgc, realArgv);
}

#include "qt_options_test.moc"
