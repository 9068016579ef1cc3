#pragma once
// What the main window offers beside its pages and commands: the problem list ("檢查全部", F7),
// the undo and redo buttons (Ctrl+Z, Ctrl+Y), autosave and recovery, the recent-files menu
// (Ctrl+R), opening a dropped .QMR / .WLD file, the help on the status line and keyboard access to
// the pages, lists and commands. The window installs it once from its constructor; everything else
// hangs off its signals.

#include <QObject>
#include <QString>

class QAction;
class QToolButton;

namespace zuli::window {
class Autosave;
class ProblemList;
class RecentFilesMenu;
}  // namespace zuli::window

namespace zuli::applicant {

class TfmBase1;

inline constexpr char kCheckAllKey[] = "F7";
inline constexpr char kRecentFilesKey[] = "Ctrl+R";
inline constexpr char kWorkbookKey[] = "Ctrl+T";

class WindowExtras : public QObject {
    Q_OBJECT
  public:
    explicit WindowExtras(TfmBase1& window);

    // The problem list, made on first use: hidden until "檢查全部", it costs the start nothing.
    window::ProblemList* Problems();
    window::Autosave* AutoSave() const { return autosave_; }
    window::RecentFilesMenu* Recent() const { return recent_; }
    QToolButton* CheckAllButton = nullptr;
    QToolButton* UndoButton = nullptr;
    QToolButton* RedoButton = nullptr;
    QToolButton* RecentButton = nullptr;
    QToolButton* SubmitButton = nullptr;  // "線上送件"

    // "檢查全部".
    void checkAll();
    // "線上送件": the checks, then the submission dialog.
    void submitOnline();
    // The recovery offer, which the first showing of the window makes once.
    void offerRecovery();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool dragEvent(QEvent* event);
    QAction* addKey(const char* name, const char* key);
    // What the list shows follows the file; a list never made is hidden and shows nothing.
    void refreshProblems();

    TfmBase1& window_;
    window::ProblemList* problems_ = nullptr;
    window::Autosave* autosave_ = nullptr;
    window::RecentFilesMenu* recent_ = nullptr;
    bool offered_ = false;
};

// Called once, at the end of the window's constructor.
WindowExtras* installWindowExtras(TfmBase1& window);

}  // namespace zuli::applicant
