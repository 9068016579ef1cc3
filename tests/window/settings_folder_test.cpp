// Without ZULI_WINDIR every file of the program lands in the one settings folder the README
// names (~/.config/Vantor/zuli): the applicant memory and its lock, the recent files and the
// recovery file; what an earlier version kept in ~/.config/zuli is found there after the start.

#include <QFile>
#include <filesystem>

#include "components/big5.h"
#include "extras_fixture.h"
#include "files/ini_profile.h"

using zuli::testing::extras;
using zuli::testing::restart;
using zuli::testing::WindowFixture;
namespace fs = std::filesystem;

class SettingsFolderTest : public QObject {
    Q_OBJECT
  private slots:
    void everyFileLandsInTheFolderTheReadmeNames();
};

void SettingsFolderTest::everyFileLandsInTheFolderTheReadmeNames() {
    WindowFixture f(QStringLiteral("QMR1121"));
    const zuli::calendar::FixedClock clock({2024, 5, 1});
    const QByteArray oldHome = qgetenv("HOME");
    const fs::path home = f.path(QStringLiteral("home")).toStdString();
    const fs::path folder = home / ".config" / "Vantor" / "zuli";
    const fs::path old = home / ".config" / "zuli";
    qunsetenv("ZULI_WINDIR");
    qunsetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QByteArray::fromStdString(home.string()));

    // An earlier version's memory, in its old place.
    fs::create_directories(old);
    QFile memory(QString::fromStdString((old / "QMR1121.ini").string()));
    QVERIFY(memory.open(QIODevice::WriteOnly));
    memory.write(QByteArray::fromStdString(zuli::big5::fromUtf8(
        "[DATA_COUNT]\r\nTotal=1\r\n[APPLY_DATA1]\r\nRegno=04595257\r\nCompany=舊公司\r\n")));
    memory.close();

    restart(f, QStringLiteral("QMR1121"), clock);
    QVERIFY(!fs::exists(old));

    const QString a = f.path(QStringLiteral("zuli/A.QMR"));
    QVERIFY(QFile::copy(QStringLiteral(ZULI_TEST_DATA "/window/kind1.QMR"), a));
    f.chosenFiles.push_back(a);
    f.key(Qt::Key_F4);
    f.tab("PageControl1", QStringLiteral("二、申請人"));
    f.type("Edit3", QStringLiteral("王"));
    // The autosave writes when the window loses the focus.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(f.window.get(), &deactivate);
    QVERIFY(fs::exists(folder / "QMR1121.recovery"));

    f.chosenFiles.push_back(f.path(QStringLiteral("zuli/C")));
    f.key(Qt::Key_F3);
    QCOMPARE(f.boxes.back().text, QStringLiteral("儲存完畢!"));

    const zuli::files::IniProfile remembered =
        zuli::files::IniProfile::load(folder / "QMR1121.ini");
    QCOMPARE(remembered.read("APPLY_DATA1", "Company"), std::string("舊公司"));
    QCOMPARE(remembered.read("APPLY_DATA2", "Regno"), std::string("12345675"));
    QVERIFY(fs::exists(folder / "QMR1121.ini.lock"));
    QVERIFY(fs::exists(folder / "recent.ini"));
    QVERIFY(!fs::exists(old));
    // Nothing of ours anywhere else under the home folder.
    for (const auto& e : fs::recursive_directory_iterator(home)) {
        if (!e.is_regular_file()) continue;
        const std::string name = e.path().filename().string();
        if (name.rfind("QMR112", 0) == 0 || name == "recent.ini" || name == "ZULICFG.ini" ||
            name == "Action.Log")
            QCOMPARE(e.path().parent_path(), folder);
    }
    QCOMPARE(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);

    f.window.reset();
    qputenv("HOME", oldHome);
}

QTEST_MAIN(SettingsFolderTest)
#include "settings_folder_test.moc"
