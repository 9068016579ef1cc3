#include "register/qt/register_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>

#include "components/qt/combo_boxes.h"
#include "components/qt/navigator.h"
#include "data/errors.h"
#include "data/qt/ctrl_grid.h"
#include "data/qt/date_edits.h"
#include "data/qt/db_edits.h"
#include "data/user_role.h"
#include "files/platform_file.h"
#include "printing/qt/job_output.h"
#include "printing/qt/preview/job_preview.h"
#include "register/import.h"
#include "register/register.h"
#include "register/register_tables.h"

namespace zuli::reg {

namespace {

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

// The heading of a receipt's column, as the grids show it.
QString receiptHeading(std::string_view column) { return qs(columnCaption("receipt", column)); }

// "1151201" (seven ROC digits) as the register stores a date, "115/12/01".
std::string storedDate(const std::string& digits) {
    if (digits.size() != 7) return {};
    return digits.substr(0, 3) + "/" + digits.substr(3, 2) + "/" + digits.substr(5, 2);
}

QString outcomeLine(const ImportOutcome& o) {
    const QString file = QString::fromStdString(o.file.filename().string());
    if (!o.accepted()) return file + QStringLiteral(": 拒收: ") + qs(o.refusal);
    QString line = file + QStringLiteral(": ") + qs(o.receiptNo);
    if (o.checkFailure)
        line += QStringLiteral(" (待補件: ") + qs(*o.checkFailure) + QStringLiteral(")");
    return line;
}

std::optional<StateChoice> stateDialog(QWidget* parent, const std::string& current) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("變更狀態"));
    auto* form = new QFormLayout(&dialog);
    auto* states = new QComboBox(&dialog);
    for (const StateInfo& s : reg::states())
        if (s.code != current) states->addItem(qs(s.name), qs(s.code));
    auto* note = new QLineEdit(&dialog);
    form->addRow(QStringLiteral("新狀態"), states);
    form->addRow(QStringLiteral("說明"), note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("確定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return StateChoice{states->currentData().toString().toStdString(), note->text().toStdString()};
}

std::optional<PrintTarget> printTargetDialog(QWidget* parent) {
    QInputDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("列印"));
    dialog.setLabelText(QStringLiteral("輸出到"));
    const QStringList items{QStringLiteral("預覽"), QStringLiteral("印表機"),
                            QStringLiteral("PDF 檔")};
    dialog.setComboBoxItems(items);
    dialog.setOkButtonText(QStringLiteral("確定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return static_cast<PrintTarget>(items.indexOf(dialog.textValue()));
}

}  // namespace

std::string ReceivedDateEdit::FieldShownValue() const {
    std::string text = THCoreDBDateEdit::FieldShownValue();
    std::erase(text, '/');
    return text;
}

RegisterWindow::RegisterWindow(frame::ProgramParams params, Register& reg, QWidget* parent)
    : TfmBase(std::move(params), parent),
      reg_(reg),
      templates_(std::make_unique<printing::ReportTemplates>()) {
    setObjectName(QStringLiteral("fmRegister"));
    setWindowTitle(QStringLiteral("收件登錄"));
    panProgID->setText(QStringLiteral("收件登錄"));
    setAcceptDrops(true);

    chooseFiles = [](QWidget* parent) {
        return QFileDialog::getOpenFileNames(
            parent, QStringLiteral("匯入申請檔"), {},
            QStringLiteral("申請檔 (*.QMR *.qmr *.WLD *.wld);;所有檔案 (*)"));
    };
    chooseState = stateDialog;
    askRemarks = [](QWidget* parent, const QString& current) -> std::optional<QString> {
        bool ok = false;
        const QString text =
            QInputDialog::getText(parent, QStringLiteral("備註"), QStringLiteral("備註"),
                                  QLineEdit::Normal, current, &ok);
        if (!ok) return std::nullopt;
        return text;
    };
    choosePrintTarget = printTargetDialog;
    chooseSavePath = [](QWidget* parent, const QString& suggested) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("存檔"), suggested);
    };
    confirm = [this](QWidget*, const QString& question) {
        return ConfirmBox(question,
                          {components::MessageButton::mbYes, components::MessageButton::mbNo}) ==
               components::ModalResult::mrYes;
    };

    NAV->setVisibleButtons({components::tbbFirst, components::tbbPrior, components::tbbNext,
                            components::tbbLast, components::tbbClose});
    btnImport = commandButton("btnImport", "匯入", &RegisterWindow::importChosen);
    btnState = commandButton("btnState", "變更狀態", &RegisterWindow::changeState);
    btnRemarks = commandButton("btnRemarks", "備註", &RegisterWindow::editRemarks);
    btnDelete = commandButton("btnDelete", "刪除", &RegisterWindow::deleteReceipt);
    btnPrintForm = commandButton("btnPrintForm", "列印申請書", nullptr);
    connect(btnPrintForm, &QToolButton::clicked, this, [this] { printReceipt(ReceiptJob::Form); });
    btnPrintAttachments = commandButton("btnPrintAttachments", "列印相關附件", nullptr);
    connect(btnPrintAttachments, &QToolButton::clicked, this,
            [this] { printReceipt(ReceiptJob::Attachments); });
    btnExport = commandButton("btnExport", "匯出檔案", &RegisterWindow::exportReceipt);
    NAV->LayoutButtons();

    progress = new QProgressBar(panMsg);
    progress->setObjectName(QStringLiteral("progress"));
    progress->setMaximumWidth(240);
    progress->hide();
    auto* msgRow = new QHBoxLayout(panMsg);
    msgRow->setContentsMargins(0, 0, 6, 0);
    msgRow->addStretch(1);
    msgRow->addWidget(progress);

    auto* layout = new QVBoxLayout(panMain);
    layout->setContentsMargins(4, 4, 4, 4);
    buildQueryForm(panMain);
    auto* split = new QSplitter(Qt::Vertical, panMain);
    gridReceipts = new data::THDBCtrlGrid(split);
    gridReceipts->setObjectName(QStringLiteral("gridReceipts"));
    auto* lower = new QWidget(split);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    buildRecord(lower);
    buildDetails(lower);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);

    reg_.ShowMessage = [this](const std::string& m) { ErrorBox(QString::fromStdString(m)); };
    gridReceipts->setCore(&reg_.receipts());
    connect(gridReceipts->DataModel(), &data::DataSetModel::currentRecordChanged, this,
            [this] { updateCommands(); });
    for (data::THCustomCore* core : reg_.cores()) DataServices().AddCore(core);
    DataServices().AddConnection(&reg_.component());
    NAV->setCore(&reg_.receipts());
    resize(1180, 760);
}

RegisterWindow::~RegisterWindow() {
    DataServices().RemoveConnection(&reg_.component());
    reg_.ShowMessage = nullptr;
}

QToolButton* RegisterWindow::commandButton(const char* name, const char* caption,
                                           void (RegisterWindow::*command)()) {
    QToolButton* b =
        CommandButton(name, caption,
                      command ? std::function<void()>([this, command] { (this->*command)(); })
                              : std::function<void()>());
    // As wide as its caption, so that the navigator and every command share one row.
    frame::fitCommandButton(b, NAV->ButtonHeight());
    return b;
}

void RegisterWindow::buildQueryForm(QWidget* parent) {
    auto* box = new QGroupBox(QStringLiteral("查詢條件"), parent);
    auto* row = new QHBoxLayout(box);
    auto label = [&](const QString& text) { row->addWidget(new QLabel(text, box)); };
    label(receiptHeading("received_date"));
    edFrom = new data::THDBDateEdit(box);
    edFrom->setObjectName(QStringLiteral("edFrom"));
    row->addWidget(edFrom);
    label(QStringLiteral("至"));
    edTo = new data::THDBDateEdit(box);
    edTo->setObjectName(QStringLiteral("edTo"));
    row->addWidget(edTo);
    label(receiptHeading("tax_no"));
    edTaxPrefix = new QLineEdit(box);
    edTaxPrefix->setObjectName(QStringLiteral("edTaxPrefix"));
    edTaxPrefix->setMaxLength(8);
    edTaxPrefix->setMaximumWidth(100);
    row->addWidget(edTaxPrefix);
    label(receiptHeading("institution"));
    cbInstitution = new components::THiComboBox(box);
    cbInstitution->setObjectName(QStringLiteral("cbInstitution"));
    cbInstitution->setMinimumWidth(200);
    row->addWidget(cbInstitution);
    label(receiptHeading("state"));
    cbState = new components::THiComboBox(box);
    cbState->setObjectName(QStringLiteral("cbState"));
    QStringList names{QString()}, codes{QString()};
    for (const StateInfo& s : states()) {
        names << qs(s.name);
        codes << qs(s.code);
    }
    cbState->addItems(names);
    cbState->setValues(codes);
    row->addWidget(cbState);
    auto* run = new QPushButton(QStringLiteral("查詢"), box);
    run->setObjectName(QStringLiteral("btnQuery"));
    connect(run, &QPushButton::clicked, this, &RegisterWindow::runQuery);
    row->addWidget(run);
    auto* all = new QPushButton(QStringLiteral("全部"), box);
    all->setObjectName(QStringLiteral("btnQueryAll"));
    connect(all, &QPushButton::clicked, this, &RegisterWindow::clearQuery);
    row->addWidget(all);
    row->addStretch(1);
    parent->layout()->addWidget(box);

    // Every part of the form is a link of one inquiry over the receipts; what the user typed
    // or chose is bound, never written into the SQL.
    inquiry_.SetSQL({"SELECT receipt_no FROM receipt"});
    auto dateLink = [this](data::THDBDateEdit* edit, data::TSQLComm comm) {
        auto link = std::make_unique<data::THInqueryLink>();
        link->SetFieldName("received_date");
        link->SetCommand(comm);
        data::THInqueryLink* raw = link.get();
        link->OnGetCondition = [raw, edit] {
            const std::string date = storedDate(edit->CompletedDate());
            return date.empty() ? data::Condition{} : raw->GetCondition(data::Value{date});
        };
        link->SetInquery(&inquiry_);
        links_.push_back(std::move(link));
    };
    dateLink(edFrom, data::TSQLComm::scBigEqual);
    dateLink(edTo, data::TSQLComm::scSmallEqual);
    auto tax = std::make_unique<data::THInqueryLink>();
    tax->SetFieldName("tax_no");
    tax->OnGetCondition = [this] {
        const std::string prefix = edTaxPrefix->text().trimmed().toStdString();
        if (prefix.empty()) return data::Condition{};
        return data::compare(data::Join::And, "tax_no", data::TSQLComm::scLIKE, data::Value{prefix},
                             data::LikeMode::Prefix);
    };
    tax->SetInquery(&inquiry_);
    links_.push_back(std::move(tax));
    auto comboLink = [this](components::THiComboBox* combo, const char* column) {
        auto link = std::make_unique<data::THInqueryLink>();
        link->SetFieldName(column);
        link->SetCommand(data::TSQLComm::scEqual);
        link->OnGetCondition = [combo] { return combo->GetCondition(); };
        link->SetInquery(&inquiry_);
        combo->setHInqueryLink(std::move(link));
    };
    comboLink(cbInstitution, "institution");
    comboLink(cbState, "state");
}

void RegisterWindow::buildRecord(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 4, 0, 4);
    data::THrCore& core = reg_.receipts();
    int n = 0;
    auto edit = [&](data::THDBEdit*& e, const char* name, const char* field, int span = 1,
                    QLabel** shownName = nullptr) {
        const QString heading = receiptHeading(field);
        e = new data::THDBEdit(box);
        e->setObjectName(QString::fromLatin1(name));
        e->setDataField(QString::fromLatin1(field));
        e->setDisplayLabel(heading);
        e->setSQLScript({data::TSQLOperation::soIgnore, data::TSQLComm::scLIKE});
        e->setReadOnly(true);
        e->setCore(&core);
        const int row = n / 4, col = (n % 4) * 2;
        grid->addWidget(new QLabel(heading, box), row, col);
        if (shownName) {
            // A code with the name it stands for beside it.
            auto* cell = new QWidget(box);
            auto* h = new QHBoxLayout(cell);
            h->setContentsMargins(0, 0, 0, 0);
            e->setParent(cell);
            e->setMaximumWidth(120);
            h->addWidget(e);
            *shownName = new QLabel(cell);
            h->addWidget(*shownName, 1);
            grid->addWidget(cell, row, col + 1, 1, span * 2 - 1);
        } else {
            grid->addWidget(e, row, col + 1, 1, span * 2 - 1);
        }
        n += span;
    };
    edit(edReceiptNo, "edReceiptNo", "receipt_no");
    edReceived = new ReceivedDateEdit(box);
    edReceived->setObjectName(QStringLiteral("edReceived"));
    edReceived->setDataField(QStringLiteral("received_date"));
    edReceived->setSQLScript({data::TSQLOperation::soIgnore, data::TSQLComm::scEqual});
    edReceived->setReadOnly(true);
    edReceived->setCore(&core);
    grid->addWidget(new QLabel(receiptHeading("received_date"), box), 0, 2);
    grid->addWidget(edReceived, 0, 3);
    ++n;
    edit(edState, "edState", "state", 1, &lbStateName);
    edit(edInstitution, "edInstitution", "institution", 1, &lbInstitutionName);
    edit(edTaxNo, "edTaxNo", "tax_no");
    edit(edCompany, "edCompany", "company", 2);
    edit(edApplyNo, "edApplyNo", "apply_no");
    edit(edProduct, "edProduct", "product", 2);
    edit(edCheck, "edCheck", "check_failure", 2);
    edit(edRemarks, "edRemarks", "remarks", 4);
    parent->layout()->addWidget(box);
}

void RegisterWindow::buildDetails(QWidget* parent) {
    tabDetails = new QTabWidget(parent);
    tabDetails->setObjectName(QStringLiteral("tabDetails"));
    for (const DetailTable& t : detailTables()) {
        auto* g = new data::THDBCtrlGrid(tabDetails);
        g->setObjectName(QStringLiteral("grid_") + qs(t.table));
        g->setCore(&reg_.detail(t.table));
        tabDetails->addTab(g, qs(t.caption));
    }
    auto* h = new data::THDBCtrlGrid(tabDetails);
    h->setObjectName(QStringLiteral("grid_history"));
    h->setCore(&reg_.history());
    tabDetails->addTab(h, qs(kHistoryCaption));
    // A receipt has few detail lines: their columns are as wide as what they hold.
    for (auto* g : tabDetails->findChildren<data::THDBCtrlGrid*>())
        g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    parent->layout()->addWidget(tabDetails);
}

void RegisterWindow::fillInstitutions() {
    QStringList names{QString()}, codes{QString()};
    auto rows = reg_.db().query("SELECT code, name FROM institution ORDER BY code");
    std::vector<data::Value> row;
    while (rows->next(row)) {
        codes << QString::fromStdString(data::toText(row[0]));
        names << QString::fromStdString(data::toText(row[1]));
    }
    cbInstitution->clear();
    cbInstitution->addItems(names);
    cbInstitution->setValues(codes);
}

void RegisterWindow::FirstActivate() {
    attempt([this] {
        fillInstitutions();
        reg_.receipts().Open();
    });
    NAV->DataChanged();
    updateCommands();
}

void RegisterWindow::updateCommands() {
    const std::optional<std::uint8_t> rights = reg_.rights();
    auto may = [&](std::uint8_t right) { return !ReadOnly() && (!rights || (*rights & right)); };
    const bool any = !currentReceipt().empty();
    showNames();
    btnImport->setEnabled(may(components::kRightAdd));
    btnState->setEnabled(any && may(components::kRightModify));
    btnRemarks->setEnabled(any && may(components::kRightModify));
    btnDelete->setEnabled(any && may(components::kRightDelete));
    btnPrintForm->setEnabled(any);
    btnPrintAttachments->setEnabled(any);
    btnExport->setEnabled(any);
}

void RegisterWindow::showNames() {
    data::THrQuery* q = reg_.receipts().DataSet();
    const bool on = q && q->Active() && q->RecNo() >= 0;
    const StateInfo* state = on ? findState(data::toText(q->FieldValue("state"))) : nullptr;
    lbStateName->setText(state ? qs(state->name) : QString());
    const int at = on ? cbInstitution->Values().indexOf(
                            QString::fromStdString(data::toText(q->FieldValue("institution"))))
                      : -1;
    lbInstitutionName->setText(at > 0 ? cbInstitution->itemText(at) : QString());
}

bool RegisterWindow::attempt(const std::function<void()>& operation) {
    bool done = false;
    try {
        SetConnTorF(true);
        operation();
        done = true;
    } catch (const data::DbError& e) {
        ErrorBox(QString::fromStdString(e.message()));
    } catch (const std::exception& e) {
        ErrorBox(QString::fromUtf8(e.what()));
    }
    // The idle time counts from the last command, as after a navigator action.
    TimerBeDisConn->stop();
    if (Params().IdleTimerWanted()) TimerBeDisConn->start();
    return done;
}

std::string RegisterWindow::currentReceipt() {
    data::THrQuery* q = reg_.receipts().DataSet();
    if (!q || !q->Active() || q->RecordCount() == 0 || q->RecNo() < 0) return {};
    return data::toText(q->FieldValue("receipt_no"));
}

std::string RegisterWindow::currentScheme() {
    data::THrQuery* q = reg_.receipts().DataSet();
    return q && q->RecNo() >= 0 ? data::toText(q->FieldValue("scheme")) : std::string();
}

void RegisterWindow::reopen(const std::string& receiptNo) {
    data::THrCore& core = reg_.receipts();
    core.SetQuery(query_);
    core.Open();
    if (!receiptNo.empty()) {
        data::THrQuery& q = *core.DataSet();
        q.First();
        while (!q.Eof() && data::toText(q.FieldValue("receipt_no")) != receiptNo) q.Next();
        if (q.Eof()) q.First();
    }
    NAV->DataChanged();
    updateCommands();
}

void RegisterWindow::runQuery() {
    const data::Statement sub = inquiry_.Build();
    query_ = {};
    const data::SqlParts parts = data::splitSql(sub.sql);
    if (!parts.where.empty()) {
        data::Condition c;
        c.text = "receipt_no IN (" + sub.sql + ")";
        c.values = sub.values;
        query_.conditions.push_back(std::move(c));
    }
    if (attempt([this] { reopen({}); }))
        ShowStatus(
            QStringLiteral("查詢完畢，共 %1 筆").arg(reg_.receipts().DataSet()->RecordCount()));
}

void RegisterWindow::clearQuery() {
    edFrom->clear();
    edTo->clear();
    edTaxPrefix->clear();
    cbInstitution->setCurrentIndex(0);
    cbState->setCurrentIndex(0);
    runQuery();
}

void RegisterWindow::importChosen() {
    const QStringList files = chooseFiles ? chooseFiles(this) : QStringList{};
    if (!files.isEmpty()) importFiles(files);
}

void RegisterWindow::importFiles(const QStringList& files) {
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
        progress->repaint();
    };
    std::vector<ImportOutcome> outcomes;
    QApplication::setOverrideCursor(Qt::WaitCursor);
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
            last = o.receiptNo;
            ++accepted;
        }
    }
    attempt([&] { reopen(last); });
    ShowStatus(QStringLiteral("匯入 %1 個檔案，收件 %2 件").arg(outcomes.size()).arg(accepted));
    InfoBox(lines.join(QLatin1Char('\n')));
}

void RegisterWindow::changeState() {
    const std::string no = currentReceipt();
    if (no.empty() || !chooseState) return;
    const std::string current = data::toText(reg_.receipts().DataSet()->FieldValue("state"));
    const std::optional<StateChoice> choice = chooseState(this, current);
    if (!choice) return;
    if (attempt([&] { reg_.changeState(no, choice->state, choice->note); })) {
        const StateInfo* s = findState(choice->state);
        ShowStatus(qs(no) + QStringLiteral(" 狀態改為 ") + (s ? qs(s->name) : qs(choice->state)));
    }
    attempt([&] { reopen(no); });
}

void RegisterWindow::editRemarks() {
    const std::string no = currentReceipt();
    if (no.empty() || !askRemarks) return;
    const QString current =
        QString::fromStdString(data::toText(reg_.receipts().DataSet()->FieldValue("remarks")));
    const std::optional<QString> text = askRemarks(this, current);
    if (!text) return;
    attempt([&] { reg_.setRemarks(no, text->toStdString()); });
    attempt([&] { reopen(no); });
}

void RegisterWindow::deleteReceipt() {
    const std::string no = currentReceipt();
    if (no.empty()) return;
    if (confirm && !confirm(this, QStringLiteral("確定刪除收件 ") + qs(no) + QStringLiteral("？")))
        return;
    if (attempt([&] { reg_.remove(no); })) ShowStatus(qs(no) + QStringLiteral(" 已刪除"));
    attempt([&] { reopen({}); });
}

void RegisterWindow::printReceipt(ReceiptJob which) {
    const std::string no = currentReceipt();
    if (no.empty()) return;
    const application::Scheme scheme =
        currentScheme() == "QMR1122" ? application::Scheme::QMR1122 : application::Scheme::QMR1121;
    std::string bytes;
    if (!attempt([&] { bytes = reg_.exportFile(no); })) return;
    const calendar::Clock& clock = clock_ ? *clock_ : systemClock_;
    const std::unique_ptr<ReceiptPrint> print =
        receiptJob(bytes, scheme, which, *templates_, clock);
    if (!print->job) {
        ErrorBox(QString::fromStdString(print->message));
        return;
    }
    if (print->job->empty()) {
        ShowStatus(QStringLiteral("沒有可列印的頁"));
        return;
    }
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
            printing::configurePrinter(printer);
            QPrintDialog dialog(&printer, this);
            if (dialog.exec() != QDialog::Accepted) return;
            if (!printing::paintJob(*print->job, printer)) ErrorBox(QStringLiteral("無法列印"));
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
            ShowStatus(QStringLiteral("已存成 ") + path);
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
    const QString path = chooseSavePath(this, name.isEmpty() ? QString::fromStdString(no) : name);
    if (path.isEmpty()) return;
    try {
        files::replaceFile(path.toStdString(), bytes);
    } catch (const std::exception& e) {
        ErrorBox(QStringLiteral("無法寫入 ") + path + QStringLiteral(": ") +
                 QString::fromUtf8(e.what()));
        return;
    }
    ShowStatus(QStringLiteral("已匯出 ") + path);
}

void RegisterWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!ReadOnly() && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void RegisterWindow::dropEvent(QDropEvent* event) {
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) files << url.toLocalFile();
    if (files.isEmpty()) return;
    event->acceptProposedAction();
    importFiles(files);
}

}  // namespace zuli::reg
