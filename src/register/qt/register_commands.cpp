// The register window's commands: import, state changes, remarks, delete, the prints and the
// exports, and files dropped on the window.
#include <QApplication>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QTextDocument>
#include <QUrl>
#include <filesystem>

#include "files/platform_file.h"
#include "printing/qt/job_output.h"
#include "printing/qt/preview/job_preview.h"
#include "register/csv.h"
#include "register/import.h"
#include "register/qt/applicant_accounts_dialog.h"
#include "register/qt/day_list.h"
#include "register/qt/qt_text.h"
#include "register/qt/register_window.h"
#include "register/register_messages.h"
#include "register/register_tables.h"

namespace zuli::reg {

namespace {

QString outcomeLine(const ImportOutcome& o) {
    const QString file = QString::fromStdString(o.file.filename().string());
    // A refused file has no receipt number to show, just the reason. A file that failed the
    // completeness check is still accepted, and its failure is added to the line.
    if (!o.accepted()) return file + tr8(texts::kRefused) + qs(o.refusal);
    QString line = file + QStringLiteral(": ") + qs(o.receiptNo);
    if (o.checkFailure) line += tr8(texts::kIncompleteNote).arg(qs(*o.checkFailure));
    return line;
}

}  // namespace

void RegisterWindow::importChosen() {
    // Without a chooser set, the command does nothing.
    const QStringList files = chooseFiles ? chooseFiles(this) : QStringList{};
    if (!files.isEmpty()) importFiles(files);
}

void RegisterWindow::importFiles(const QStringList& files) {
    // Chosen and dropped files both come through here, so this check covers the two ways in.
    if (ReadOnly()) return;
    std::vector<std::filesystem::path> paths;
    for (const QString& f : files) paths.emplace_back(f.toStdString());
    progress->setRange(0, static_cast<int>(paths.size()));
    progress->setValue(0);
    progress->show();
    ImportOptions options;
    options.clock = clock_;
    options.progress = [this](std::size_t done, std::size_t, const std::filesystem::path&) {
        progress->setValue(static_cast<int>(done));
        // The import keeps the event loop from running, so the bar is painted at once instead of
        // waiting for it.
        progress->repaint();
    };
    std::vector<ImportOutcome> outcomes;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The name is qualified because the member function of the same name would hide the free one.
    // Cursor and bar are put back before `ok` is looked at, so a refusal does not leave them
    // behind.
    const bool ok = attempt([&] { outcomes = reg::importFiles(reg_, paths, options); });
    QApplication::restoreOverrideCursor();
    progress->hide();
    if (!ok) return;
    QStringList lines;
    std::string last;
    int accepted = 0;
    for (const ImportOutcome& o : outcomes) {
        lines << outcomeLine(o);
        if (o.accepted()) {
            // The last accepted receipt is the one shown afterwards. With no file accepted, `last`
            // stays empty.
            last = o.receiptNo;
            ++accepted;
        }
    }
    QueryCounts counts;
    // Reading again and counting share one attempt, so counts are shown only when both went
    // through.
    if (attempt([&] {
            reopen(last);
            counts = reg_.count(query_);
        }))
        showCounts(counts);
    ShowStatus(tr8(texts::kImported).arg(outcomes.size()).arg(accepted));
    InfoBox(lines.join(QLatin1Char('\n')));
}

void RegisterWindow::changeState() {
    std::vector<ReceiptRef> chosen = selectedReceipts();
    if (chosen.empty() || !chooseState) return;
    StateChoice typed;
    QString reason;
    // Each round shows the dialog and tries the change. The loop ends when the dialog is
    // cancelled, the change goes through or a retry makes no sense.
    for (;;) {
        // Worked out anew in each round, because a refusal can shrink the choice: of two receipts
        // one may be gone, and the next round is then for a single one.
        const bool bulk = chosen.size() > 1;
        // Several receipts may have different states, so the dialog gets no current state for
        // them.
        const std::string current =
            bulk ? std::string() : data::toText(reg_.receipts().DataSet()->FieldValue("state"));
        const QString title =
            bulk ? tr8(texts::kChangeState) + tr8(texts::kSelectedCount).arg(chosen.size())
                 : tr8(texts::kChangeState);
        const std::optional<StateChoice> choice = chooseState(this, current, typed, reason, title);
        if (!choice) return;
        // The choice is kept outside the loop's round so that the next dialog opens with it.
        typed = *choice;
        std::size_t moved = 0;
        bool again = false;
        if (attempt(
                [&] {
                    if (bulk)
                        moved = reg_.changeStates(chosen, typed.state, typed.note);
                    else
                        reg_.changeState(chosen.front(), typed.state, typed.note);
                },
                &reason, false, &again)) {
            const QString name = qs(stateName(typed.state));
            ShowStatus(bulk ? tr8(texts::kStatesChanged).arg(moved).arg(name)
                            : tr8(texts::kStateChanged).arg(qs(chosen.front().receiptNo), name));
            attempt([&] { reopen(chosen.front().receiptNo); }, nullptr, true);
            return;
        }
        // Refused: the receipts are read again and shown as they are now, and the dialog comes
        // back with what was chosen and typed.
        std::vector<std::string> numbers;
        // The numbers are kept apart because `chosen` is built again below with new versions.
        for (const ReceiptRef& r : chosen) numbers.push_back(r.receiptNo);
        // Without a connection they stay as shown, and the dialog says why.
        QString unread;
        const bool reread = attempt([&] { reopen(numbers.front()); }, &unread, true);
        // The command ends here when the refusal allows no retry, or when the first receipt no
        // longer comes up after the reread.
        if (!again || (reread && currentReceipt() != numbers.front())) {
            ErrorBox(reason);
            return;
        }
        // The references are made again with the row versions now on screen, since the old ones
        // may be out of date. With A, B and C chosen and B no longer among the rows, the retry is
        // for A and C.
        chosen = {{numbers.front(), currentVersion()}};
        data::THrQuery* q = reg_.receipts().DataSet();
        for (std::size_t i = 1; i < numbers.size(); ++i)
            for (int row = 0; row < q->RecordCount(); ++row)
                if (data::toText(q->RowValue(row, q->FieldIndex("receipt_no"))) == numbers[i]) {
                    const auto* v =
                        std::get_if<std::int64_t>(&q->RowValue(row, q->FieldIndex("row_version")));
                    chosen.push_back({numbers[i], v ? *v : 0});
                }
        // The note about the receipts being shown again is added only when the reread went
        // through. The dialog shows the whole text as its reason.
        reason += (reread ? tr8(texts::kShownAgain) : QString()) + tr8(texts::kKeptForRetry);
    }
}

void RegisterWindow::editRemarks() {
    const std::string no = currentReceipt();
    if (no.empty() || !askRemarks) return;
    QString text =
        QString::fromStdString(data::toText(reg_.receipts().DataSet()->FieldValue("remarks")));
    QString reason;
    for (;;) {
        const std::optional<QString> typed = askRemarks(this, text, reason);
        if (!typed) return;
        text = *typed;
        // The reference is made inside the loop, so a retry carries the version read after the
        // refusal and not the one from the first try.
        const ReceiptRef ref{no, currentVersion()};
        bool again = false;
        if (attempt([&] { reg_.setRemarks(ref, text.toStdString()); }, &reason, false, &again)) {
            ShowStatus(tr8(texts::kRemarksSaved).arg(qs(no)));
            attempt([&] { reopen(no); }, nullptr, true);
            return;
        }
        QString unread;
        const bool reread = attempt([&] { reopen(no); }, &unread, true);
        // As with the state change, there is no further round if a retry is ruled out or another
        // receipt is now the current one. The typed text otherwise stays for the next dialog.
        if (!again || (reread && currentReceipt() != no)) {
            ErrorBox(reason);
            return;
        }
        reason += (reread ? tr8(texts::kShownAgain) : QString()) + tr8(texts::kKeptForRetry);
    }
}

void RegisterWindow::deleteReceipt() {
    const std::string no = currentReceipt();
    if (no.empty()) return;
    // Number and version are taken before the question, so the delete is for the row as it was
    // shown when the clerk was asked.
    const ReceiptRef ref{no, currentVersion()};
    if (confirm && !confirm(this, tr8(texts::kConfirmDelete).arg(qs(no)))) return;
    const bool done = attempt([&] { reg_.remove(ref); });
    if (done) ShowStatus(tr8(texts::kDeleted).arg(qs(no)));
    QueryCounts counts;
    if (attempt(
            [&] {
                // After a delete there is no receipt to go back to. After a refusal the same one
                // is read again and shown as it is now.
                reopen(done ? std::string() : no);
                counts = reg_.count(query_);
            },
            nullptr, true))
        showCounts(counts);
}

void RegisterWindow::printReceipt(ReceiptJob which) {
    const std::string no = currentReceipt();
    if (no.empty()) return;
    // A scheme other than "QMR1122" is printed as QMR1121.
    const application::Scheme scheme =
        currentScheme() == "QMR1122" ? application::Scheme::QMR1122 : application::Scheme::QMR1121;
    std::string bytes;
    if (!attempt([&] { bytes = reg_.exportFile(no); })) return;
    const calendar::Clock& clock = clock_ ? *clock_ : systemClock_;
    // `print` owns the record the job prints from, so it has to live until the output below is
    // done.
    const std::unique_ptr<ReceiptPrint> print =
        receiptJob(bytes, scheme, which, *templates_, clock, no);
    if (!print->job) {
        ErrorBox(QString::fromStdString(print->message));
        return;
    }
    if (print->job->empty()) {
        ShowStatus(tr8(texts::kNoPages));
        return;
    }
    // Without a chooser the job goes to the preview. An empty answer from the chooser means
    // cancelled.
    const std::optional<PrintTarget> target =
        choosePrintTarget ? choosePrintTarget(this) : PrintTarget::Preview;
    if (!target) return;
    switch (*target) {
        case PrintTarget::Preview:
            printing::previewJob(*print->job, this, [this, no](QWidget* parent) {
                return chooseSavePath(parent, QString::fromStdString(no) + QStringLiteral(".pdf"));
            });
            break;
        case PrintTarget::Printer: {
            QPrinter printer(QPrinter::HighResolution);
            // The printer is set up before the dialog opens, so the dialog starts from these
            // settings.
            printing::configurePrinter(printer);
            QPrintDialog dialog(&printer, this);
            if (dialog.exec() != QDialog::Accepted) return;
            if (!printing::paintJob(*print->job, printer)) ErrorBox(tr8(texts::kCannotPrint));
            break;
        }
        case PrintTarget::Pdf: {
            const QString path =
                chooseSavePath(this, QString::fromStdString(no) + QStringLiteral(".pdf"));
            if (path.isEmpty()) return;
            QString error;
            if (!printing::writeJobPdf(*print->job, path, &error)) {
                ErrorBox(error);
                return;
            }
            ShowStatus(tr8(texts::kSavedAs) + path);
            break;
        }
    }
}

void RegisterWindow::exportReceipt() {
    const std::string no = currentReceipt();
    if (no.empty()) return;
    const QString name =
        QString::fromStdString(data::toText(reg_.receipts().DataSet()->FieldValue("file_name")));
    std::string bytes;
    if (!attempt([&] { bytes = reg_.exportFile(no); })) return;
    // The suggested name is that of the received file, or the receipt number when none was kept.
    const QString path = chooseSavePath(this, name.isEmpty() ? QString::fromStdString(no) : name);
    if (path.isEmpty()) return;
    try {
        // Failure to write comes as an exception and is shown with the path. The status line is
        // reached only after a write that went through.
        files::replaceFile(path.toStdString(), bytes);
    } catch (const std::exception& e) {
        ErrorBox(tr8(texts::kCannotWrite).arg(path, QString::fromUtf8(e.what())));
        return;
    }
    ShowStatus(tr8(texts::kExported) + path);
}

void RegisterWindow::printDayList() {
    std::optional<ReceiptQuery> form = formQuery();
    // A date that names no day has already been reported by the form.
    if (!form) return;
    // The day's list is of dates only: today when the form names none.
    const calendar::Date today = (clock_ ? *clock_ : systemClock_).today();
    ReceiptQuery range;
    // Today stands in only when both dates are empty, as start and end alike. With a start of
    // "115/12/01" and no end, the end stays open. The form's other conditions are left out of the
    // range.
    range.from = form->from.empty() && form->to.empty()
                     ? rocDate(today.year, today.month, today.day)
                     : form->from;
    range.to = form->from.empty() && form->to.empty() ? range.from : form->to;
    std::vector<std::vector<std::string>> rows;
    // The rows are read with dayListFields(), the same order the document's headings use.
    if (!attempt([&] { rows = reg_.list(reg_.condition(range), dayListFields()); }, nullptr, true))
        return;
    const std::unique_ptr<QTextDocument> document = dayListDocument(rows, range.from, range.to);
    const std::optional<PrintTarget> target =
        choosePrintTarget ? choosePrintTarget(this) : PrintTarget::Preview;
    if (!target) return;
    switch (*target) {
        case PrintTarget::Preview: {
            QPrinter printer(QPrinter::HighResolution);
            QPrintPreviewDialog preview(&printer, this);
            // The preview asks for its pages again when its page setup changes, and the list is
            // then laid out anew. The captured references hold because exec() returns before the
            // document goes.
            connect(&preview, &QPrintPreviewDialog::paintRequested, this,
                    [&](QPrinter* p) { reg::printDayList(*document, *p); });
            preview.exec();
            break;
        }
        case PrintTarget::Printer: {
            QPrinter printer(QPrinter::HighResolution);
            QPrintDialog dialog(&printer, this);
            if (dialog.exec() != QDialog::Accepted) return;
            reg::printDayList(*document, printer);
            break;
        }
        case PrintTarget::Pdf: {
            const QString path =
                chooseSavePath(this, tr8(texts::kDayList) + QStringLiteral(".pdf"));
            if (path.isEmpty()) return;
            QPdfWriter pdf(path);
            pdf.setTitle(tr8(texts::kDayList));
            // The resolution has to be set before printing starts, since the page is measured in
            // the device's pixels.
            pdf.setResolution(300);
            reg::printDayList(*document, pdf);
            ShowStatus(tr8(texts::kSavedAs) + path);
            break;
        }
    }
}

void RegisterWindow::exportCsv() {
    std::vector<std::vector<std::string>> rows;
    // This exports the query the window holds in query_, without reading the form again.
    if (!attempt([&] { rows = reg_.list(query_, exportFields()); }, nullptr, true)) return;
    const QString path = chooseSavePath(this, tr8(texts::kProgram) + QStringLiteral(".csv"));
    if (path.isEmpty()) return;
    std::vector<std::string> headings;
    // The headings are taken from the same field list as the rows, so the columns match.
    for (const std::string_view f : exportFields())
        headings.emplace_back(columnCaption("receipt", f));
    try {
        files::replaceFile(path.toStdString(), csvText(headings, rows));
    } catch (const std::exception& e) {
        ErrorBox(tr8(texts::kCannotWrite).arg(path, QString::fromUtf8(e.what())));
        return;
    }
    ShowStatus(tr8(texts::kExported) + path);
}

void RegisterWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Qt sends no drop to a widget that did not accept the drag, so a read-only window turns files
    // away here already.
    if (!ReadOnly() && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void RegisterWindow::dropEvent(QDropEvent* event) {
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        // A file dropped by itself is taken whatever its suffix, and the import decides about it.
        // The suffix is looked at just for files found in a folder.
        if (!QFileInfo(path).isDir()) {
            files << path;
            continue;
        }
        // A folder brings the application files inside it, its subfolders' too.
        QStringList found;
        QDirIterator it(path, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // Upper case makes "a.qmr" and "A.QMR" count the same.
            const QString suffix = QFileInfo(file).suffix().toUpper();
            if (suffix == QLatin1String("QMR") || suffix == QLatin1String("WLD")) found << file;
        }
        // The directory iterator promises no order, so each folder's files are sorted by path. The
        // dropped items themselves keep the order they came in.
        found.sort();
        files << found;
    }
    if (files.isEmpty()) return;
    event->acceptProposedAction();
    importFiles(files);
}

void RegisterWindow::toggleNoteVisible() {
    const std::string no = currentReceipt();
    data::THrQuery* h = reg_.history().DataSet();
    // A mark needs a chosen receipt, an open history with a current line, and a note on that line.
    if (no.empty() || !h || !h->Active() || h->RecNo() < 0 ||
        data::toText(h->FieldValue("note")).empty()) {
        ErrorBox(tr8(texts::kNoNoteLine));
        return;
    }
    const auto* id = std::get_if<std::int64_t>(&h->FieldValue("id"));
    if (!id) return;
    // The command is a toggle: an empty mark means the note is hidden now and is to be shown, and
    // a filled one the reverse.
    const bool visible = data::toText(h->FieldValue("applicant_mark")).empty();
    // The row is remembered because reopening reads the history again and loses the place in it.
    const int row = h->RecNo();
    if (!attempt([&] { reg_.setNoteVisible(*id, visible); })) return;
    attempt([&] { reopen(no); }, nullptr, true);
    // The history may have fewer lines after the reread, so the row is checked before moving to
    // it.
    if (row < reg_.history().DataSet()->RecordCount()) reg_.history().DataSet()->MoveToRow(row);
}

void RegisterWindow::manageAccounts() {
    // The dialog gets the window's attempt as its runner, so refusals are reported the same way as
    // for the other commands. It is modal and lives on the stack, so the captured `this` outlives
    // it.
    ApplicantAccountsDialog dialog(
        reg_, [this](const std::function<void()>& op) { return attempt(op); }, this);
    dialog.exec();
}

}  // namespace zuli::reg
