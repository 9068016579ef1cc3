/*
 * Builds the main window and carries out its commands: clear, save, open, print the form or its
 * attachments, and write out a workbook. Buttons and shortcut keys lead to the same handlers,
 * which change the state held by form_ through commands_, inside the form's run or runUnrecorded.
 * After a successful clear, save or open, the handler marks that state as saved, adjusts the undo
 * history and emits a signal. Construction order matters: form_ and memory_ come before commands_,
 * which is built on them. Printing does nothing until templates are set.
 */
#include "applicant/main_window.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QSaveFile>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "applicant/print_preview.h"
#include "applicant/user_guide.h"
#include "applicant/window_extras.h"
#include "application/check_data.h"
#include "components/qt/message_dlg.h"
#include "components/qt/navigator.h"
#include "files/applicant_memory.h"
#include "files/application_commands.h"
#include "files/file_messages.h"
#include "files/settings_dir.h"
#include "frame/default_styles.h"
#include "printing/job_assembly.h"
#include "printing/job_pages.h"
#include "printing/qt/job_output.h"
#include "window/form_history.h"
#include "window/form_view.h"

// Kept outside the namespace because Q_INIT_RESOURCE declares a function where it stands and
// cannot be used inside one. A resource linked in from a static library is not registered without
// this call.
static void initResources() { Q_INIT_RESOURCE(main_window); }

namespace zuli::applicant {

using application::Flow;
using components::MessageButton;
using components::MessageType;

namespace {

// The size is passed along because a string_view need not end in a null character.
QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// "QMR Files [*.qmr]|*.qmr|All Files [*.*]|*.*" as Qt's name filters.
QStringList nameFilters(std::string_view filter) {
    const QStringList parts = qs(filter).split(QLatin1Char('|'));
    QStringList out;
    // Steps through pairs of caption and patterns. The example above gives four parts and so two
    // filters, the first "QMR Files [*.qmr] (*.qmr)". A last part without a partner is dropped,
    // and an empty filter gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Qt wants the patterns separated by blanks: "*.a;*.b" becomes "(*.a *.b)".
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        out << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

// The standard choice for fileDialog_. It blocks until the dialog closes and returns nullopt when
// the user cancels.
std::optional<QString> runFileDialog(QWidget* parent, const FileDialogRequest& r) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // An open may name a file that does not exist; reading it then reports the version.
    dialog.setFileMode(QFileDialog::AnyFile);
    // A folder that does not exist is passed over, and the dialog then starts where Qt puts it.
    if (QFileInfo(r.folder).isDir()) dialog.setDirectory(r.folder);
    dialog.setNameFilters(r.nameFilters);
    dialog.setDefaultSuffix(r.defaultSuffix);
    if (!r.fileName.isEmpty()) dialog.selectFile(r.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
}

}  // namespace

void setKeyTip(QAbstractButton* button, const QKeySequence& key) {
    // The caption without the key name it may end in: "存入磁碟片 F4" -> "存入磁碟片".
    // Cut by hand: a regular expression here would compile (and JIT) pcre2 before the first map.
    QString caption = button->text();
    // Ends as the index of the first trailing digit. In "清畫面 F2" it goes from 6 to 5, finds 'F' at
    // 4 and the blank at 3, and the caption is cut to three characters. A caption without trailing
    // digits stays whole.
    qsizetype digits = caption.size();
    while (digits > 0 && caption.at(digits - 1).isDigit()) --digits;
    // The test for at least 2 guards the two look-backs on a very short caption.
    if (digits < caption.size() && digits >= 2 && caption.at(digits - 1) == u'F' &&
        caption.at(digits - 2) == u' ')
        caption.truncate(digits - 2);
    button->setToolTip(caption + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) +
                       QLatin1Char(')'));
}

// An installed program's folder belongs to the system, even when root could write there.
bool IsSystemFolder(const QString& folder) {
    // Resolves symbolic links, so a link into /usr counts as /usr. A folder that does not exist
    // gives an empty path and the answer false.
    const QString real = QFileInfo(folder).canonicalFilePath();
    // The slash is added before comparing so that "/opt/zuli" matches while "/optional" does not.
    for (const QString& system : {QStringLiteral("/usr"), QStringLiteral("/opt"),
                                  QStringLiteral("/bin"), QStringLiteral("/sbin")})
        if (real == system || real.startsWith(system + QLatin1Char('/'))) return true;
    return false;
}

// ZULI_HOME wins over the platform's default when it is not empty. The folder is just named here;
// callers that need it to exist create it.
QString DefaultFolder() {
    const QByteArray home = qgetenv("ZULI_HOME");
    if (!home.isEmpty()) return QString::fromLocal8Bit(home);
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\zuli");
#else
    return QDir::home().filePath(QStringLiteral("zuli"));
#endif
}

// The status line and the boxes of the base window, for the pages.
class TfmBase1::Host final : public window::FormHost {
  public:
    // The window owns this object through host_, so the reference stays valid for as long as the
    // host exists.
    explicit Host(TfmBase1& w) : w_(w) {}
    void showStatus(const QString& text) override { w_.ShowStatus(text); }
    void errorBox(const QString& text) override { w_.ErrorBox(text); }
    void infoBox(const QString& text) override { w_.InfoBox(text); }
    void plainBox(const QString& text) override {
        components::ChineseMessageDlg(text, MessageType::mtCustom, {MessageButton::mbOK}, &w_);
    }
    bool askYesNo(const QString& text) override {
        // Whatever the box returns other than mrYes, such as No, counts as a refusal.
        return components::ChineseMessageDlg(text, MessageType::mtWarning, components::mbYesNo,
                                             &w_) == components::ModalResult::mrYes;
    }

  private:
    TfmBase1& w_;
};

TfmBase1::TfmBase1(frame::ProgramParams params, QWidget* parent)
    : TfmBase(std::move(params), parent),
      scheme_(application::schemeFromExecutable(Params().Program())),
      host_(std::make_unique<Host>(*this)),
      fileDialog_(runFileDialog),
      opener_([](const QString& path) {
          // False means that the desktop could not open the file; SpeedButton69Click then tells
          // the user where it is.
          return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
      }) {
    initResources();
    setObjectName(QStringLiteral("fmBase1"));
    panProgID->setText(qs(application::ProgID(scheme_)));
    // Boxes without a title of their own (the duplicate-row box) carry the application's title:
    // the launcher's, or else the program's own name.
    if (Params().Param(7).empty())
        components::SetApplicationTitle(qs(application::schemeTexts(scheme_).caption));

    // The navigator shows only its close button and carries the window's commands.
    NAV->setVisibleButtons({components::tbbClose});
    SpeedButton6 = commandButton("SpeedButton6", "清畫面 F2", &TfmBase1::SpeedButton6Click);
    SpeedButton5 = commandButton("SpeedButton5", "存入磁碟片 F4", &TfmBase1::SpeedButton5Click);
    SpeedButton4 = commandButton("SpeedButton4", "讀取磁碟片 F5", &TfmBase1::SpeedButton4Click);
    SpeedButton60 = commandButton("SpeedButton60", "列印申請書 F6", &TfmBase1::SpeedButton60Click);
    SpeedButton0 = commandButton("SpeedButton0", "列印相關附件 F3", &TfmBase1::SpeedButton0Click);
    SpeedButton69 =
        commandButton("SpeedButton69", "下載檔案(技術文件)", &TfmBase1::SpeedButton69Click);
    // Called once the command buttons exist and the visible navigator buttons are chosen, since
    // both affect the row.
    NAV->LayoutButtons();

    // The keys are the action list's, not the ones the captions name.
    addAction("Action1", Qt::Key_F2, &TfmBase1::SpeedButton6Click);
    // So F4 opens a file although the save button's caption ends in F4. A change of key must be
    // made both here and in the matching setKeyTip call below.
    addAction("Action2", Qt::Key_F3, &TfmBase1::SpeedButton5Click);
    addAction("Action3", Qt::Key_F4, &TfmBase1::SpeedButton4Click);
    addAction("Action4", Qt::Key_F5, &TfmBase1::SpeedButton60Click);
    addAction("Action5", Qt::Key_F6, &TfmBase1::SpeedButton0Click);
    // The tool tips name those keys, since the captions do not.
    setKeyTip(SpeedButton6, QKeySequence(Qt::Key_F2));
    setKeyTip(SpeedButton5, QKeySequence(Qt::Key_F3));
    setKeyTip(SpeedButton4, QKeySequence(Qt::Key_F4));
    setKeyTip(SpeedButton60, QKeySequence(Qt::Key_F5));
    setKeyTip(SpeedButton0, QKeySequence(Qt::Key_F6));
    setKeyTip(NAV->Button(components::tbbClose), QKeySequence(Qt::Key_F12));
    // Key 0 means no shortcut; see addAction.
    addAction("Action6", 0, &TfmBase1::SpeedButton69Click);
    addAction("Action7", Qt::Key_F12, nullptr);

    // The version at the right end of the status line.
    Label56 = new QLabel(qs(application::schemeTexts(scheme_).versionLabel), panMsg);
    Label56->setObjectName(QStringLiteral("Label56"));
    auto* msgRow = new QHBoxLayout(panMsg);
    msgRow->setContentsMargins(0, 0, 6, 0);
    // The stretch takes the free width and so pushes the version to the right edge.
    msgRow->addStretch(1);
    msgRow->addWidget(Label56);

    form_ = new window::FormView(scheme_, *host_, today_, frame::DefaultStyleFont(), panMain);
    auto* layout = new QVBoxLayout(panMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form_);
    // These enabled states are also the permission to print: the two print commands test them
    // before they start.
    connect(form_, &window::FormView::printButtonsChanged, this,
            [this](bool form, bool attachments) {
                SpeedButton60->setEnabled(form);
                SpeedButton0->setEnabled(attachments);
            });
    // A page made after the window's creation steps is linked to the styles as they were.
    connect(form_, &window::FormView::pageMade, this,
            [this](application::Page page) { FinishControls(form_->pages().sheet(page)); });
    // Comes after both connections, so that signals sent by this first refresh reach the print
    // buttons and FinishControls.
    form_->refresh();

    memory_ = std::make_unique<files::ApplicantMemoryFile>(files::GetIniPath(scheme_));
    // Works on the form's own state, not on a copy made here, so form_ and memory_ must already
    // exist.
    commands_ = std::make_unique<files::ApplicationCommands>(form_->state(), *memory_, today_);
    // The extras receive the window itself, so they are installed once its buttons, form and
    // commands are in place.
    installWindowExtras(*this);
    installUserGuide(*this);
}

// Defined here because Host is complete in this file, and unique_ptr needs the complete type to
// delete it.
TfmBase1::~TfmBase1() = default;

// Keeps the address alone: the caller's clock must live as long as the window uses it.
void TfmBase1::setClock(const calendar::Clock& clock) { today_.source = &clock; }

QToolButton* TfmBase1::commandButton(const char* name, const char* caption,
                                     void (TfmBase1::*command)()) {
    // The member pointer is copied into the lambda and called on this window at each click.
    QToolButton* b = CommandButton(name, caption, [this, command] { (this->*command)(); });
    frame::fitCommandButton(b, NAV->ButtonHeight());
    return b;
}

void TfmBase1::addAction(const char* name, int key, void (TfmBase1::*command)()) {
    auto* a = new QAction(this);
    a->setObjectName(QString::fromLatin1(name));
    // Without a key the action can still be triggered by code, but not from the keyboard.
    if (key) a->setShortcut(QKeySequence(key));
    a->setShortcutContext(Qt::WindowShortcut);
    if (command) {
        connect(a, &QAction::triggered, this, [this, command] { (this->*command)(); });
    } else {
        // The seventh action's F12 closes the window, as the navigator's close key does.
        connect(a, &QAction::triggered, this, &QWidget::close);
    }
    // Must be qualified, because this class's own addAction hides the one of QWidget. The shortcut
    // works only once the action belongs to a widget.
    QWidget::addAction(a);
}

void TfmBase1::showEvent(QShowEvent* event) {
    TfmBase::showEvent(event);
    // Qt sends a show event again after the window was hidden; the steps below belong to the first
    // one.
    if (shown_) return;
    shown_ = true;
    // The default folder; a failure leaves the dialogs in their own folder.
    QDir().mkpath(DefaultFolder());
    setWindowTitle(qs(application::schemeTexts(scheme_).caption));
    // Linking the style set gave every field its style's colour; the markings come back.
    form_->refresh();
}

// ---- Commands -------------------------------------------------------------------------------

bool TfmBase1::hasUnsavedChanges() const { return form_->saved().changedSince(form_->state()); }

bool TfmBase1::ask(std::string_view question) {
    return ConfirmBox(qs(question), components::mbYesNo) == components::ModalResult::mrYes;
}

void TfmBase1::SpeedButton6Click() {
    using application::Discard;
    // The question is passed in as a callback, so mayDiscard decides whether the user is asked at
    // all. A refusal leaves form and history untouched.
    if (!application::mayDiscard(form_->state(), form_->saved(), Discard::Clear,
                                 [this](std::string_view q) { return ask(q); }))
        return;
    const Flow cleared = form_->runUnrecorded([this] { return commands_->clear(); });
    form_->history().reset();  // even a clear cut short leaves nothing to undo into
    if (cleared == Flow::Stop) return;
    // Reached only after a complete clear. After one cut short the old mark stays, so
    // hasUnsavedChanges still compares with the last saved state.
    form_->saved().mark(form_->state());
    emit applicationCleared();
}

std::optional<QString> TfmBase1::askFile(bool save) {
    const auto& texts = application::schemeTexts(scheme_);
    FileDialogRequest r;
    r.save = save;
    r.folder = DefaultFolder();
    r.nameFilters = nameFilters(texts.fileFilter);
    // Drops the leading dot: ".qmr" becomes "qmr", the form used for a dialog's suffix.
    r.defaultSuffix = qs(texts.defaultExtension).mid(1);
    // An open starts with no name, while a save offers the one the commands suggest.
    if (save) r.fileName = QString::fromStdString(commands_->suggestedName());
    return fileDialog_(this, r);
}

void TfmBase1::SpeedButton5Click() {
    const Flow saved = form_->run([this] {
        // The save calls back when it needs a name. Cancelling the dialog returns nullopt, which
        // leads to Flow::Stop and leaves the saved mark alone.
        const auto result = commands_->save([this](std::string_view) -> std::optional<std::string> {
            const auto chosen = askFile(true);
            if (!chosen) return std::nullopt;
            return chosen->toStdString();
        });
        return files::saved(result) ? Flow::Go : Flow::Stop;
    });
    if (saved != Flow::Go) return;
    form_->saved().mark(form_->state());
    // Unlike clear and open, a save keeps the undo steps and just notes which point matches the
    // file.
    form_->history().markSaved();
    // Taken from the commands after saving, with the scheme's extension added. askPdf builds the
    // PDF's name from it.
    lastFile_ =
        QString::fromStdString(files::withSchemeExtension(commands_->suggestedName(), scheme_));
    emit applicationSaved(lastFile_);
}

void TfmBase1::SpeedButton4Click() {
    openWith([this] { return askFile(false); });
}

// Skips the dialog but still goes through openWith, so unsaved changes are asked about here too.
void TfmBase1::openFile(const QString& path) {
    openWith([path] { return std::optional<QString>(path); });
}

void TfmBase1::openWith(const std::function<std::optional<QString>()>& choose) {
    if (!application::mayDiscard(form_->state(), form_->saved(), application::Discard::Open,
                                 [this](std::string_view q) { return ask(q); }))
        return;
    // Kept outside the lambdas because the name is needed after the read, for lastFile_ and the
    // signal.
    std::optional<QString> chosen;
    files::ReadResult result = files::ReadResult::NoName;
    (void)form_->runUnrecorded([&] {
        result = commands_
                     ->open([&]() -> std::optional<std::string> {
                         chosen = choose();
                         if (!chosen) return std::nullopt;
                         return chosen->toStdString();
                     })
                     .result;
        // Go is returned even when reading failed; the outcome travels in result instead.
        return Flow::Go;
    });
    // A cancel or a failed read ends here, with the saved mark, history and lastFile_ as they
    // were.
    if (result != files::ReadResult::Read || !chosen) return;
    form_->saved().mark(form_->state());
    form_->history().reset();
    lastFile_ = *chosen;
    emit applicationOpened(*chosen);
}

void TfmBase1::SpeedButton60Click() {
    // The shortcut's action is not disabled along with the button, so F5 would get through without
    // this test.
    if (!SpeedButton60->isEnabled()) return;
    printJob(printing::printApplicationForm, QStringLiteral("申請書"));
}

void TfmBase1::SpeedButton0Click() {
    if (!SpeedButton0->isEnabled()) return;
    printJob(printing::printAttachments, QStringLiteral("附件"));
}

// Shared by both print commands, which differ in the function that builds the job and in the word
// put into the PDF's name.
void TfmBase1::printJob(PrintCommand command, const QString& pdfName) {
    if (!templates_) return;
    // The command runs the completeness check, which shows its own message and turns to the
    // field; no job then.
    std::optional<printing::PrintJob> job;
    (void)form_->run([&] {
        job = command(form_->state(), *templates_, today_, nullptr);
        return job ? Flow::Go : Flow::Stop;
    });
    if (!job) return;
    const std::string note = printing::overflowNote(printing::jobOverflow(*job));
    // The note is a notice: the preview still opens when text overflows.
    if (!note.empty()) ShowStatus(QString::fromStdString(note));
    QString why;
    // The first callback asks for a PDF path, where an empty string means cancelled. The second
    // reports the result of writing it: an error box over the preview, or the path in the status
    // line. The function's own result says whether the preview could be opened, with the reason in
    // why.
    const bool shown = previewJob(
        *job, this, [this, pdfName](QWidget* parent) { return askPdf(parent, pdfName); },
        [this](QWidget* preview, const QString& path, const QString& error) {
            if (!error.isEmpty()) {
                QApplication::beep();
                components::ChineseMessageDlg(
                    qs(files::messages::unableToWrite(QDir::toNativeSeparators(path).toStdString(),
                                                      error.toStdString())),
                    MessageType::mtError, {MessageButton::mbOK}, preview);
                return;
            }
            ShowStatus(QStringLiteral("PDF 已存至 ") + QDir::toNativeSeparators(path));
        },
        &why);
    // The preview module is part of the installation: without it the program is broken.
    if (!shown)
        components::ChineseMessageDlg(QStringLiteral("無法開啟預覽列印：") + why,
                                      MessageType::mtError, {MessageButton::mbOK}, this);
}

QString TfmBase1::askPdf(QWidget* parent, const QString& form) {
    FileDialogRequest r;
    r.save = true;
    r.folder = DefaultFolder();
    // "TWRPT000-申請書.pdf", or after the file the application was saved to or read from.
    const QString application =
        lastFile_.isEmpty()
            ? QString::fromUtf8(files::kDefaultFileName.data(), files::kDefaultFileName.size())
            : QFileInfo(lastFile_).completeBaseName();
    // After "a.v2.qmr" the offer is "a.v2-申請書.pdf". It lies in the default folder, even if the
    // application was read from elsewhere.
    r.fileName =
        QDir(r.folder).filePath(application + QLatin1Char('-') + form + QStringLiteral(".pdf"));
    r.nameFilters = {QStringLiteral("PDF (*.pdf)")};
    r.defaultSuffix = QStringLiteral("pdf");
    const auto chosen = fileDialog_(parent, r);
    if (!chosen || chosen->isEmpty()) return {};
    // The case is ignored, so "a.PDF" stays as typed while "a" becomes "a.pdf".
    return chosen->endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)
               ? *chosen
               : *chosen + QStringLiteral(".pdf");
}

void TfmBase1::SpeedButton69Click() {
    QFile resource(QStringLiteral(":/media/R_1"));
    if (!resource.open(QIODevice::ReadOnly)) {
        ErrorBox(QStringLiteral("找不到資源 R_1"));
        return;
    }
    const QByteArray workbook = resource.readAll();
    QString failure;  // why the last try failed
    // Returns the full path written, or an empty string with the reason left in failure. A second
    // call replaces the reason of the first.
    const auto writeTo = [&](const QString& folder) -> QString {
        // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
        // leaves an existing 1130.xls intact.
        QSaveFile out(QDir(folder).filePath(QStringLiteral("1130.xls")));
        if (!out.open(QIODevice::WriteOnly) || out.write(workbook) != workbook.size() ||
            !out.commit()) {
            failure = out.errorString();
            return {};
        }
        return out.fileName();
    };
    // Beside the program, or where the applications are kept when that folder is not ours.
    const QString beside = QFileInfo(QString::fromStdString(Params().Program())).absolutePath();
    // A system folder is not even tried: the empty string leads straight to the default folder
    // below.
    QString written = IsSystemFolder(beside) ? QString() : writeTo(beside);
    if (written.isEmpty()) {
        QDir().mkpath(DefaultFolder());
        written = writeTo(DefaultFolder());
        if (written.isEmpty()) {
            ErrorBox(qs(files::messages::unableToWrite(
                QDir::toNativeSeparators(QDir(DefaultFolder()).filePath(QStringLiteral("1130.xls")))
                    .toStdString(),
                failure.toStdString())));
            return;
        }
        InfoBox(QStringLiteral("程式所在資料夾無法寫入，技術文件已存至 ") +
                QDir::toNativeSeparators(written));
    }
    workbookPath_ = written;
    const QString shown = QDir::toNativeSeparators(written);
    // Shown first, and replaced by the message below if opener_ returns false.
    ShowStatus(shown);
    // Without a program for the workbook the user must find it himself.
    if (!opener_(written))
        ShowStatus(QStringLiteral("找不到可開啟技術文件的程式，檔案已存至 ") + shown);
}

}  // namespace zuli::applicant
