#pragma once
// The recent-files menu of the tool bar: the last eight application files of the scheme,
// opened or saved, most recent first, kept in the settings folder so that they survive a
// restart. Choosing a file that is gone removes it with a status-line message.

#include <QMenu>
#include <QString>
#include <functional>

#include "application/scheme.h"
#include "files/recent_files.h"

namespace zuli::window {

inline constexpr char kRecentFilesCaption[] = "最近使用的檔案";

class RecentFilesMenu : public QMenu {
    Q_OBJECT
  public:
    // The list lives in `settingsFile` (an INI file), under the scheme's name.
    RecentFilesMenu(application::Scheme scheme, QString settingsFile, QWidget* parent = nullptr);

    const files::RecentFiles& recent() const { return recent_; }
    // A file was opened or saved.
    void add(const QString& file);
    // As choosing the entry does: opens the file, or removes it when it is gone.
    void choose(const QString& file);

    // Opens a file as the open command does.
    void setOpener(std::function<void(const QString&)> open) { open_ = std::move(open); }
    // The status line.
    void setStatusSink(std::function<void(const QString&)> sink) { status_ = std::move(sink); }

    // The settings file of the program's own lists: "recent.ini" in the settings folder.
    static QString defaultSettingsFile();

  private:
    void load();
    void store() const;
    void rebuild();

    application::Scheme scheme_;
    QString settingsFile_;
    files::RecentFiles recent_;
    std::function<void(const QString&)> open_;
    std::function<void(const QString&)> status_;
};

}  // namespace zuli::window
