#pragma once
// The user guide: Chinese HTML pages carried inside the program (no network), shown in a window
// of their own, opened by F1 (the navigator's help key) and by the tool bar's button. The page
// of messages is made from the program's own message tables, so it names every message as the
// program shows it.

#include <QDialog>
#include <QString>
#include <QTextBrowser>

#include "application/scheme.h"

class QToolButton;

namespace zuli::applicant {

class TfmBase1;

// The tool-bar button reads "說明 F1": the caption and the help key.
inline constexpr char kUserGuideCaption[] = "說明";
inline constexpr char kUserGuideTitle[] = "使用說明";
// The guide's pages in the resources; the messages page is made when it is asked for.
inline constexpr char kGuideIndex[] = "qrc:/guide/index.html";
inline constexpr char kGuideMessages[] = "qrc:/guide/messages.html";

// The messages page for the scheme: every message of the checks, the list buttons, the file
// commands and the recovery, where it comes from and what to do about it.
QString GuideMessagesHtml(application::Scheme scheme);

class GuideBrowser : public QTextBrowser {
    Q_OBJECT
  public:
    GuideBrowser(application::Scheme scheme, QWidget* parent);
    QVariant loadResource(int type, const QUrl& name) override;

  private:
    application::Scheme scheme_;
};

class UserGuide : public QDialog {
    Q_OBJECT
  public:
    UserGuide(application::Scheme scheme, QWidget* parent);
    GuideBrowser* Browser() const { return browser_; }
    // Shows the window, raised, on its first page the first time.
    void open();

  private:
    GuideBrowser* browser_;
};

// Adds the tool-bar button and the F1 key to the main window; the guide window is made on
// first use.
QToolButton* installUserGuide(TfmBase1& window);

}  // namespace zuli::applicant
