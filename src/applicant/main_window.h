#pragma once
// TfmBase1, the main window: the base window's frame with the application's pages in panMain,
// the six command buttons on the navigator, the keys of the action list, and the commands of
// the tool bar (clear, save, open, the two print commands, the technical-document workbook).

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "application/scheme.h"
#include "components/calendar.h"
#include "frame/base_window.h"

class QAbstractButton;
class QAction;
class QKeySequence;
class QLabel;
class QToolButton;

namespace zuli::application {
class FormState;
struct CheckResult;
}  // namespace zuli::application
namespace zuli::window {
class FormView;
}  // namespace zuli::window
namespace zuli::files {
class ApplicantMemoryFile;
class ApplicationCommands;
}  // namespace zuli::files
namespace zuli::printing {
struct ReportTemplates;
struct PrintJob;
}  // namespace zuli::printing

namespace zuli::applicant {

// What the open and save dialogs are asked to show.
struct FileDialogRequest {
    bool save = false;
    QString folder;           // the default folder
    QString fileName;         // save: the name offered
    QStringList nameFilters;  // Qt's form of the scheme's filter
    QString defaultSuffix;    // "QMR" or "WLD"
};
// The chosen path, none when cancelled.
using FileDialog =
    std::function<std::optional<QString>(QWidget* parent, const FileDialogRequest& request)>;

// The default folder of the application files: "C:\zuli" on Windows, $HOME/zuli elsewhere,
// ZULI_HOME when set.
QString DefaultFolder();

// A tool-bar button's tool tip: its caption and the key that runs it.
void setKeyTip(QAbstractButton* button, const QKeySequence& key);

class TfmBase1 : public frame::TfmBase {
    Q_OBJECT
  public:
    explicit TfmBase1(frame::ProgramParams params, QWidget* parent = nullptr);
    ~TfmBase1() override;

    application::Scheme Scheme() const { return scheme_; }
    window::FormView* Form() const { return form_; }
    files::ApplicationCommands& Commands() const { return *commands_; }

    // The buttons on the navigator.
    QToolButton* SpeedButton6 = nullptr;   // "清畫面 F2"
    QToolButton* SpeedButton5 = nullptr;   // "存入磁碟片 F4"
    QToolButton* SpeedButton4 = nullptr;   // "讀取磁碟片 F5"
    QToolButton* SpeedButton60 = nullptr;  // "列印申請書 F6"
    QToolButton* SpeedButton0 = nullptr;   // "列印相關附件 F3"
    QToolButton* SpeedButton69 = nullptr;  // "下載檔案(技術文件)"
    QLabel* Label56 = nullptr;             // version, right end of the status line

    // The commands.
    void SpeedButton6Click();   // clear
    void SpeedButton5Click();   // save
    void SpeedButton4Click();   // open
    void SpeedButton60Click();  // print the application form
    void SpeedButton0Click();   // print the attachments
    void SpeedButton69Click();  // write and open the workbook

    // The file dialogs and the desktop's "open" (replaceable, for scripted runs and tests).
    void setFileDialog(FileDialog dialog) { fileDialog_ = std::move(dialog); }
    void setOpener(std::function<bool(const QString& path)> opener) { opener_ = std::move(opener); }
    // Where the workbook was written last; empty before.
    const QString& WorkbookPath() const { return workbookPath_; }

    // The report templates the print commands fill; the program owns them for the whole run.
    void setTemplates(printing::ReportTemplates* templates) { templates_ = templates; }
    printing::ReportTemplates* Templates() const { return templates_; }

    // The clock of the date checks (tests fix it).
    void setClock(const calendar::Clock& clock);

    // ---- For the window's extras (window_extras.h) ----
    // Opens the file as the open command does, without its dialog.
    void openFile(const QString& path);
    files::ApplicantMemoryFile& Memory() const { return *memory_; }
    const calendar::Clock& Clock() const { return today_; }

  signals:
    // After a command that succeeded: saved to or read from the file, or cleared.
    void applicationSaved(const QString& path);
    void applicationOpened(const QString& path);
    void applicationCleared();

  protected:
    void showEvent(QShowEvent* event) override;
    // Entered since the last save, open or clear.
    bool hasUnsavedChanges() const override;

  private:
    class Host;
    // One of the two print commands of the job assembly: the check, then the job in the
    // print preview, whose PDF export is named after the application and `pdfName`; values
    // continued on the continuation page are named in the status line.
    using PrintCommand = std::optional<printing::PrintJob> (*)(application::FormState&,
                                                               printing::ReportTemplates&,
                                                               const calendar::Clock&,
                                                               application::CheckResult*);
    void printJob(PrintCommand command, const QString& pdfName);
    QToolButton* commandButton(const char* name, const char* caption, void (TfmBase1::*command)());
    void addAction(const char* name, int key, void (TfmBase1::*command)());
    std::optional<QString> askFile(bool save);
    // The preview's PDF export: the default folder, a name after the application and the form.
    QString askPdf(QWidget* parent, const QString& form);
    void openWith(const std::function<std::optional<QString>()>& choose);
    bool ask(std::string_view question);

    // Today for the date checks: the system's, or the one a test sets.
    class Today final : public calendar::Clock {
      public:
        calendar::Date today() const override { return source->today(); }
        calendar::SystemClock system;
        const calendar::Clock* source = &system;
    };

    application::Scheme scheme_;
    Today today_;
    std::unique_ptr<Host> host_;
    window::FormView* form_ = nullptr;
    std::unique_ptr<files::ApplicantMemoryFile> memory_;
    std::unique_ptr<files::ApplicationCommands> commands_;
    FileDialog fileDialog_;
    std::function<bool(const QString&)> opener_;
    QString workbookPath_;
    QString lastFile_;  // saved to or read from last
    printing::ReportTemplates* templates_ = nullptr;
    bool shown_ = false;
};

}  // namespace zuli::applicant
