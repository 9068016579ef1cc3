#include "window/recent_files_menu.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include "files/settings_dir.h"

namespace zuli::window {

namespace {
QString qs(const std::string& s) { return QString::fromStdString(s); }
QString key(application::Scheme scheme) {
    return QString::fromLatin1(ProgID(scheme).data(),
                               static_cast<qsizetype>(ProgID(scheme).size())) +
           QStringLiteral("/files");
}
}  // namespace

RecentFilesMenu::RecentFilesMenu(application::Scheme scheme, QString settingsFile, QWidget* parent)
    : QMenu(QString::fromUtf8(kRecentFilesCaption), parent),
      scheme_(scheme),
      settingsFile_(std::move(settingsFile)) {
    setObjectName(QStringLiteral("RecentFiles"));
    load();
    rebuild();
}

QString RecentFilesMenu::defaultSettingsFile() {
    return QString::fromStdString((files::settingsDirectory() / "recent.ini").string());
}

void RecentFilesMenu::load() {
    QSettings settings(settingsFile_, QSettings::IniFormat);
    std::vector<std::string> stored;
    // A missing file or key gives an empty list here, so a first start needs no special case.
    for (const QString& f : settings.value(key(scheme_)).toStringList())
        stored.push_back(f.toStdString());
    recent_ = files::RecentFiles(stored);
}

void RecentFilesMenu::store() const {
    QDir().mkpath(QFileInfo(settingsFile_).absolutePath());
    QSettings settings(settingsFile_, QSettings::IniFormat);
    QStringList list;
    for (const std::string& f : recent_.files()) list << qs(f);
    settings.setValue(key(scheme_), list);
    // Writes at once, so that another running copy reads the new list on its next load.
    settings.sync();
}

void RecentFilesMenu::rebuild() {
    clear();
    int n = 0;
    for (const std::string& f : recent_.files()) {
        const QString file = qs(f);
        // "&1 /path/A.QMR": the number picks the entry from the keyboard.
        QString shown = QDir::toNativeSeparators(file);
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));  // a name's "&" is no key
        // The number goes in first and the path last, so a "%1" inside a path is not taken for a
        // placeholder.
        QAction* a = addAction(QStringLiteral("&%1 %2").arg(++n).arg(shown));
        a->setData(file);
        connect(a, &QAction::triggered, this, [this, file] { choose(file); });
    }
    if (n == 0) addAction(QStringLiteral("（無）"))->setEnabled(false);
}

void RecentFilesMenu::add(const QString& file) {
    load();  // another running copy may have added to the list meanwhile
    recent_.add(file.toStdString());
    store();
    rebuild();
}

void RecentFilesMenu::choose(const QString& file) {
    if (!files::recentFileExists(file.toStdString())) {
        load();
        recent_.remove(file.toStdString());
        store();
        rebuild();
        if (status_)
            status_(
                qs(files::missingRecentFileMessage(QDir::toNativeSeparators(file).toStdString())));
        return;
    }
    if (open_) open_(file);
}

}  // namespace zuli::window
