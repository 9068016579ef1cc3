// The register window as several clerks use it, offscreen: two windows on one receipt (on a
// file and on a server), the query form's dates, counts, searches and sorting, the keys, bulk
// state changes, the day's list and CSV, the audit tab, a dropped folder, and on a server the
// connection dropped under the window and changes announced by others.
#include <unistd.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QtTest>
#include <atomic>
#include <filesystem>
#include <memory>

#include "components/big5.h"
#include "components/calendar.h"
#include "components/qt/combo_boxes.h"
#include "components/qt/message_dlg.h"
#include "data/connection_components.h"
#include "data/errors.h"
#include "data/messages.h"
#include "data/postgres/pg_connection.h"
#include "data/qt/ctrl_grid.h"
#include "data/qt/date_edits.h"
#include "data/qt/db_edits.h"
#include "data/user.h"
#include "files/platform_file.h"
#include "register/database.h"
#include "register/import.h"
#include "register/qt/register_dialogs.h"
#include "register/qt/register_window.h"
#include "register/register.h"
#include "register/register_messages.h"

using namespace zuli;
namespace fs = std::filesystem;

namespace {

std::string fixture(const char* name) {
    return *files::readWholeFile(fs::path(ZULI_TEST_DATA) / "files" / name);
}

// A file of its own, with the company name given.
std::string applicationFile(int n, const std::string& company = "佐立電機股份有限公司") {
    std::string bytes = fixture("complete.QMR");
    bytes.replace(bytes.find("TYPE=ZL-100"), 11, "TYPE=ZL-" + std::to_string(100 + n));
    // The newline in front ties the search to the start of a line, so a longer key that merely
    // ends in NAMECHINESE is not taken. The value runs from behind the equals sign to the carriage
    // return and is replaced by the Big5 bytes of the name, which may be longer or shorter than
    // the old one.
    const std::string key = "\nNAMECHINESE=";
    const auto at = bytes.find(key) + key.size();
    bytes.replace(at, bytes.find('\r', at) - at, big5::fromUtf8(company));
    return bytes;
}

void shoot(QWidget* w, const char* name) {
    const QByteArray folder = qgetenv("ZULI_SCREENSHOTS");
    if (folder.isEmpty()) return;
    QApplication::processEvents();
    w->grab().save(QString::fromUtf8(folder) + QLatin1Char('/') + QString::fromLatin1(name));
}

// A printed file kept beside the pictures, to be looked at.
void keep(const QString& file, const char* name) {
    const QByteArray folder = qgetenv("ZULI_SCREENSHOTS");
    if (folder.isEmpty()) return;
    const QString to = QString::fromUtf8(folder) + QLatin1Char('/') + QString::fromLatin1(name);
    // QFile::copy does not overwrite, so a file left by an earlier run has to go first.
    QFile::remove(to);
    QFile::copy(file, to);
}

int rows(reg::RegisterWindow& w) { return w.gridReceipts->model()->rowCount(); }

std::string value(reg::Register& r, const std::string& sql, const std::vector<data::Value>& p) {
    auto q = r.db().query(sql, p);
    std::vector<data::Value> row;
    return q->next(row) ? data::toText(row[0]) : "<none>";
}

// Unset, empty and "0" all mean that the server tests may be skipped; with another value a missing
// server is a failure.
bool serverRequired() {
    return !qgetenv("ZULI_PG_REQUIRED").isEmpty() && qgetenv("ZULI_PG_REQUIRED") != "0";
}

// The dash makes pdftotext write to its standard output. An error or more than 30 seconds gives an
// empty string, so a check for a text in the PDF then fails instead of passing unnoticed.
QString pdfText(const QString& pdf) {
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!text.waitForFinished(30000) || text.exitCode() != 0) return {};
    return QString::fromUtf8(text.readAllStandardOutput());
}

}  // namespace

// Each test that needs a register opens its own, so receipt numbers start at 0001 again and the
// tests do not see each other's data. Shared between them are the list of message boxes, which a
// test clears before it counts, the settings folder and the PostgreSQL connection used for
// administration.
class RegisterClerksTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QStringList boxes;
    // Receipt numbers begin with this day in the Minguo calendar: 2026 - 1911 = 115, hence
    // 1151222-0001 in the tests.
    calendar::FixedClock clock{{2026, 12, 22}};
    // Numbers the databases made; open() with `again` leaves it alone and so arrives at the same
    // file.
    int databases = 0;
    std::unique_ptr<data::Connection> admin;  // of the PostgreSQL server, when there is one
    std::vector<std::string> made;            // its databases, dropped at the end
    std::atomic<bool> refuse{false};          // the server's connections fail while set
    // A register is given a plain pointer to its user, so the users are kept for the life of the
    // test object. Each is allocated by itself: a growing vector moves the pointers, not the
    // users.
    std::vector<std::unique_ptr<data::TCustomUSER>> users;

    QString path(const QString& name) { return dir.filePath(name); }
    // Makes the folders on the way too, so a name such as drop/sub/b.wld needs no preparation.
    QString write(const QString& name, const std::string& bytes) {
        fs::create_directories(fs::path(path(name).toStdString()).parent_path());
        files::replaceFile(path(name).toStdString(), bytes);
        return path(name);
    }

    // The tests pass 11 for a clerk and 15 for the supervisor, the one user here who gets the
    // audit tab.
    data::TCustomUSER* user(const char* id, std::uint8_t rights) {
        users.push_back(std::make_unique<data::TCustomUSER>());
        users.back()->SetID(id);
        users.back()->SetRights(rights);
        return users.back().get();
    }

    // A register of its own: a new SQLite file, or a new database on the server. `again`
    // opens the last one made once more (another clerk's window).
    std::unique_ptr<reg::Register> open(const QString& backend, data::TCustomUSER* as,
                                        bool again = false) {
        std::unique_ptr<reg::Register> r;
        if (backend == QLatin1String("sqlite")) {
            // For example, the first call makes clerks1.db and a call with `again` opens
            // clerks1.db a second time, as a separate register with a connection of its own.
            if (!again) ++databases;
            const QString file = path(QStringLiteral("clerks%1.db").arg(databases));
            r = std::make_unique<reg::Register>(reg::connect(reg::parseTarget(file.toStdString())));
            r->setAddress(file.toStdString());
        } else {
            if (!again) {
                // The process id keeps two test runs on one server apart, the counter the
                // databases of one run. The name is joined into the statement because CREATE
                // DATABASE takes no parameters; it consists only of these generated parts.
                made.push_back("zclerks_" + std::to_string(::getpid()) + "_" +
                               std::to_string(++databases));
                admin->execute("CREATE DATABASE " + made.back());
            }
            data::ServerParams p;
            p.dbname = made.back();
            // The register calls this whenever it needs a connection, long after open() has
            // returned, hence the copy of the parameters. The flag is read on each call: setting
            // it leaves a connection already open untouched and makes only new ones fail, with the
            // SQLSTATE for a connection that could not be established.
            r = std::make_unique<reg::Register>(std::make_unique<data::THRemoteServer>([this, p] {
                if (refuse)
                    throw data::DbError(data::ErrorKind::CantOpen,
                                        "connection to server failed: Connection refused", "08001");
                return data::postgres::PgConnection::connect(p);
            }));
            // The address appears in the window's title and in its messages about a lost
            // connection; the tests compare with r->address() and not with a fixed port.
            r->setAddress("127.0.0.1:" + qEnvironmentVariable("PGPORT", "5432").toStdString());
        }
        r->setUser(as);
        return r;
    }

    // Skips (or fails, when a server must be there) without PostgreSQL.
    bool needsServer(const QString& backend) {
        // SQLite always passes. On false the caller skips the test; when a server is required the
        // failure has been recorded before that.
        if (backend != QLatin1String("postgres") || admin) return true;
        if (serverRequired()) QTest::qFail("no PostgreSQL server", __FILE__, __LINE__);
        return false;
    }

    std::unique_ptr<reg::RegisterWindow> window(reg::Register& r) {
        auto w = std::make_unique<reg::RegisterWindow>(frame::ProgramParams({"QMRREG"}), r);
        w->setClock(&clock);
        // Answers yes to each question the window would ask, since nobody is there to close a
        // dialog.
        w->confirm = [](QWidget*, const QString&) { return true; };
        w->show();
        // The tests send keys and set the focus, which needs an active window. When the platform
        // does not activate it, this is only reported and the test goes on.
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get())) qWarning("window not active");
        return w;
    }

    // Imports n files numbered from `from`, each with different bytes so that none is refused as
    // already received. In a new register import(*r, 1, 4) gives the receipts 1151222-0001 to
    // 1151222-0004, the numbers the tests use. A failed check leaves only this helper; the calling
    // test runs on, marked as failed.
    void import(reg::Register& r, int from, int n,
                const std::string& company = "佐立電機股份有限公司") {
        std::vector<fs::path> files;
        for (int i = from; i < from + n; ++i)
            files.emplace_back(
                write(QStringLiteral("in/%1.QMR").arg(i), applicationFile(i, company))
                    .toStdString());
        reg::ImportOptions o;
        o.clock = &clock;
        for (const auto& out : reg::importFiles(r, files, o))
            QVERIFY2(out.accepted(), out.refusal.c_str());
    }

    // One row for each backend: a test with this as its _data function runs twice, and its
    // postgres row is skipped when there is no server.
    static void addBackends() {
        QTest::addColumn<QString>("backend");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgres") << QStringLiteral("postgres");
    }

  private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        // Set before the first window is made, so that the whole run uses the temporary folder.
        qputenv("ZULI_WINDIR", dir.path().toUtf8());
        components::SetMessageDlgHook([this](QMessageBox& box) { boxes << box.text(); });
        try {
            // Without a server admin stays null, and needsServer() goes by that. Only when a
            // server is required does the whole run fail here.
            admin = data::postgres::PgConnection::connect({});
        } catch (const data::DbError& e) {
            if (serverRequired()) QFAIL(e.message().c_str());
        }
    }

    void cleanupTestCase() {
        components::SetMessageDlgHook({});
        // FORCE ends sessions still open on the database, which would otherwise block the drop.
        // The list has entries only if admin made them, so the pointer is not null here.
        for (const std::string& db : made) admin->execute("DROP DATABASE " + db + " WITH (FORCE)");
    }

    // Two clerks show one receipt. The second's remark and state change, made from what it
    // showed, are refused with the lost-update message; the receipt is read again and shown,
    // and the dialog comes back with what was typed.
    void aChangeFromAnOlderVersionIsRefusedAndTheTypedTextKept_data() { addBackends(); }
    void aChangeFromAnOlderVersionIsRefusedAndTheTypedTextKept() {
        QFETCH(QString, backend);
        if (!needsServer(backend)) QSKIP("no PostgreSQL server");
        auto first = open(backend, user("clerkA", 11));
        import(*first, 1, 2);
        // The same database through a second register, so the two windows share nothing but the
        // stored data.
        auto second = open(backend, user("clerkB", 11), true);
        auto a = window(*first);
        auto b = window(*second);
        const std::string no = b->currentReceipt();
        QCOMPARE(a->currentReceipt(), no);

        // These hooks stand in for the modal dialogs: they get what the dialog would show and
        // return what the clerk would type, or nothing for a cancelled dialog.
        a->askRemarks = [](QWidget*, const QString&, const QString&) {
            return std::optional<QString>(QStringLiteral("A 的備註"));
        };
        a->btnRemarks->click();
        QVector<QPair<QString, QString>> asked;  // text, reason
        QString panelWhenAskedAgain;
        // Called twice. The first answer is refused because A saved in between; the second call
        // brings B's own text back with the reason. The panel is read during that second call, to
        // show that the receipt was read again before the dialog returned.
        b->askRemarks = [&](QWidget*, const QString& text, const QString& reason) {
            asked.append({text, reason});
            if (asked.size() == 2) panelWhenAskedAgain = b->record->edRemarks->text();
            return std::optional<QString>(QStringLiteral("B 的備註"));
        };
        boxes.clear();
        b->btnRemarks->click();
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[1].first, QStringLiteral("B 的備註"));
        QVERIFY(asked[1].second.startsWith(QString::fromUtf8(data::texts::kChangedByOther)));
        QVERIFY(asked[1].second.contains(QString::fromUtf8(reg::texts::kKeptForRetry).trimmed()));
        QCOMPARE(panelWhenAskedAgain, QStringLiteral("A 的備註"));
        QVERIFY(boxes.isEmpty());  // the reason is in the dialog, not in a box besides
        // The second try was made from what was then shown, on purpose: it stands.
        QCOMPARE(value(*first, "SELECT remarks FROM receipt WHERE receipt_no = ?", {no}),
                 std::string("B 的備註"));

        // The state: A moves the receipt to 待補件; B, still showing 已收件, asks for 審查中.
        a->refresh();
        // A has refreshed just before this because B's remark raised the version; without that A's
        // own change would be the one refused.
        a->chooseState = [](QWidget*, const std::string&, const reg::StateChoice&, const QString&,
                            const QString&) {
            return std::optional<reg::StateChoice>({"INCOMPLETE", "缺照片"});
        };
        a->btnState->click();
        std::vector<std::string> currents;
        reg::StateChoice kept;
        // The first call sees RECEIVED, the state B's window still shows, and asks for REVIEW.
        // After the refusal the second call sees INCOMPLETE and gets the earlier choice back in
        // `typed`; returning nothing cancels, so B's change is not made.
        b->chooseState = [&](QWidget*, const std::string& current, const reg::StateChoice& typed,
                             const QString& reason, const QString&) {
            currents.push_back(current);
            if (currents.size() == 1) return std::optional<reg::StateChoice>({"REVIEW", "送審"});
            kept = typed;
            if (reason.isEmpty()) qWarning("asked again without the reason");
            return std::optional<reg::StateChoice>();
        };
        b->btnState->click();
        QCOMPARE(currents, (std::vector<std::string>{"RECEIVED", "INCOMPLETE"}));
        QCOMPARE(kept.state, std::string("REVIEW"));
        QCOMPARE(kept.note, std::string("送審"));
        QCOMPARE(b->record->edState->text(), QStringLiteral("待補件"));
        QCOMPARE(value(*first, "SELECT state FROM receipt WHERE receipt_no = ?", {no}),
                 std::string("INCOMPLETE"));
        // The refused change left no history line either: state and history stay in step.
        QCOMPARE(value(*first,
                       "SELECT COUNT(*) FROM state_history WHERE receipt_no = ? AND note = '送審'",
                       {no}),
                 std::string("0"));

        // A remark the register refuses as too long stays in the dialog with the reason.
        asked.clear();
        // One character over the limit. The hook bypasses the editor, which would have cut the
        // text, so it is the register's own check that refuses it. The second call returns
        // nothing, which ends the retries.
        const QString tooLong(2001, QChar(0x5099));
        b->askRemarks = [&](QWidget*, const QString& text, const QString& reason) {
            asked.append({text, reason});
            return asked.size() == 1 ? std::optional<QString>(tooLong) : std::nullopt;
        };
        b->btnRemarks->click();
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[1].first, tooLong);
        QVERIFY2(asked[1].second.startsWith(QStringLiteral("備註超過 2000 字 (目前 2001 字)")),
                 qPrintable(asked[1].second));
        QCOMPARE(value(*first, "SELECT remarks FROM receipt WHERE receipt_no = ?", {no}),
                 std::string("B 的備註"));
    }

    // The editors of both dialogs hold several lines and at most 2,000 characters, and count.
    void theDialogsEditorShowsTheLimitAndCounts() {
        reg::LimitedTextEdit edit(2000);
        edit.setText(QStringLiteral("第一行\n第二行"));
        QCOMPARE(edit.text(), QStringLiteral("第一行\n第二行"));
        // Seven because the line break counts as a character: 3 + 1 + 3.
        QCOMPARE(edit.counter()->text(), QStringLiteral("已輸入 7 / 2000 字"));
        // 1999 + 2 = 2001 characters: the editor keeps the first 2000, so the first of the two
        // Chinese characters stays and the second is dropped.
        edit.setText(QString(1999, QLatin1Char('x')) + QStringLiteral("備註"));
        QCOMPARE(edit.text(), QString(1999, QLatin1Char('x')) + QStringLiteral("備"));
        QCOMPARE(edit.counter()->text(), QStringLiteral("已輸入 2000 / 2000 字"));
        // A character beyond the basic plane is one, as the database counts it.
        edit.setText(QString::fromUtf8("\xF0\xA0\x80\x80"));
        // The four bytes are U+20000, which takes two UTF-16 units in a QString; counting units
        // would show 2.
        QCOMPARE(edit.counter()->text(), QStringLiteral("已輸入 1 / 2000 字"));

        // The dialogs as a clerk sees them after a refusal.
        QTimer::singleShot(0, [] {
            // The timer fires inside the event loop of the modal dialog opened below, which is why
            // it is set up before the call. The reject is queued so that the dialog closes after
            // this function has returned; without it remarksDialog would not come back.
            QWidget* d = QApplication::activeModalWidget();
            QVERIFY(d);
            QVERIFY(d->findChild<QLabel*>(QStringLiteral("lbReason"))->isVisibleTo(d));
            shoot(d, "register-remarks.png");
            QMetaObject::invokeMethod(d, "reject", Qt::QueuedConnection);
        });
        // The same three texts a refused remark brings back, joined as one reason, so the picture
        // shows the dialog as it looks after a lost update.
        reg::remarksDialog(nullptr, QStringLiteral("請補產品照片\n及型錄"),
                           QString::fromUtf8(data::texts::kChangedByOther) +
                               QString::fromUtf8(reg::texts::kShownAgain) +
                               QString::fromUtf8(reg::texts::kKeptForRetry));
        QTimer::singleShot(0, [] {
            QWidget* d = QApplication::activeModalWidget();
            QVERIFY(d);
            shoot(d, "register-state.png");
            QMetaObject::invokeMethod(d, "reject", Qt::QueuedConnection);
        });
        reg::stateDialog(nullptr, "RECEIVED", {"REVIEW", "送審查組"}, {},
                         QStringLiteral("變更狀態(已選 3 件)"));
    }

    // An impossible date stops 查詢 each time it is pressed; no query runs with it.
    void anImpossibleDateStopsEveryQuery() {
        auto r = open(QStringLiteral("sqlite"), user("clerk", 11));
        import(*r, 1, 2);
        auto w = window(*r);
        // Seven digits, but day 99 of month 12: the form is complete and the date does not exist.
        w->queryForm->edFrom->setText(QStringLiteral("1151299"));
        w->queryForm->edFrom->setFocus();
        boxes.clear();
        w->ShowStatus(QStringLiteral("before"));
        w->btnQuery->click();
        w->btnQuery->click();
        QTest::keyClick(w->queryForm->edFrom, Qt::Key_Return);
        // Two clicks and one Return give three boxes, so a second attempt is stopped as the first
        // was. The status text and the two rows are unchanged, which shows that no query ran.
        QCOMPARE(boxes, QStringList(3, QStringLiteral("日期輸入錯誤！")));
        QCOMPARE(w->panMsg->text(), QStringLiteral("before"));
        QCOMPARE(rows(*w), 2);
        // Half a date is no date either.
        w->queryForm->edFrom->setText(QStringLiteral("11512"));
        w->btnQuery->click();
        QCOMPARE(boxes.size(), 4);
        // A real date, one day after the receipts: no further box, and the query runs and finds
        // nothing.
        w->queryForm->edFrom->setText(QStringLiteral("1151223"));
        w->btnQuery->click();
        QCOMPARE(boxes.size(), 4);
        QCOMPARE(rows(*w), 0);
    }

    // The count of the whole query, per state too; Enter runs the query; headings sort in the
    // database and their widths are kept for the user; every command has its key.
    void countsSearchesSortingAndKeys() {
        auto r = open(QStringLiteral("sqlite"), user("clerk", 11));
        import(*r, 1, 6, "佐立電機股份有限公司");
        import(*r, 7, 2, "ACME Trading");
        auto w = window(*r);
        QCOMPARE(w->windowTitle(), QStringLiteral("收件登錄　使用者：clerk"));
        // Nothing is put after it on the window's bar.
        QVERIFY(w->windowTitle().endsWith(QGuiApplication::applicationDisplayName()));
        w->btnQueryAll->click();
        QCOMPARE(w->panMsg->text(), QStringLiteral("查詢完畢，共 8 筆"));
        QCOMPARE(w->lbCounts->text(), QStringLiteral("查詢完畢，共 8 筆　已收件 8"));
        // Lower case on purpose: the search finds ACME Trading all the same.
        w->queryForm->edCompanyPart->setText(QStringLiteral("acme"));
        QTest::keyClick(w->queryForm->edCompanyPart, Qt::Key_Return);
        QCOMPARE(rows(*w), 2);
        QCOMPARE(w->panMsg->text(), QStringLiteral("查詢完畢，共 2 筆"));
        w->queryForm->edCompanyPart->clear();
        // The seventh receipt is the first of the second company. Key_Enter is the key of the
        // number pad, Key_Return above the one of the main keyboard; both have to run the query.
        w->queryForm->edQueryNo->setText(QStringLiteral("1151222-0007"));
        QTest::keyClick(w->queryForm->edQueryNo, Qt::Key_Enter);
        QCOMPARE(rows(*w), 1);
        w->btnQueryAll->click();

        // A click on 公司名稱 sorts by it; a second click the other way.
        data::THrQuery* q = r->receipts().DataSet();
        const int company = q->FieldIndex("company");
        // Emits the header's signal directly, so the test does not depend on where the heading
        // lies on the screen.
        w->gridReceipts->horizontalHeader()->sectionClicked(company);
        // The query's first record is read, not the grid's first row: the sorting has to be in the
        // data. ACME comes first in ascending order, the Chinese name after the second click.
        q->First();
        QCOMPARE(data::toText(q->FieldValue("company")), std::string("ACME Trading"));
        QCOMPARE(w->gridReceipts->horizontalHeader()->sortIndicatorSection(), company);
        w->gridReceipts->horizontalHeader()->sectionClicked(company);
        q->First();
        QCOMPARE(data::toText(q->FieldValue("company")), std::string("佐立電機股份有限公司"));
        QVERIFY(!w->gridReceipts->isColumnHidden(company));
        // The version is part of the query because changes are made from it, but the clerk does
        // not see it.
        QVERIFY(w->gridReceipts->isColumnHidden(q->FieldIndex("row_version")));
        // A width that is unlikely as a default, so finding it again shows that it was kept. The
        // first window is closed and destroyed before the next is made, so the value must come
        // from what was stored; the sort column and its direction come back with it.
        w->gridReceipts->setColumnWidth(company, 333);
        w->close();
        w.reset();
        w = window(*r);
        QCOMPARE(w->gridReceipts->columnWidth(company), 333);
        QCOMPARE(w->gridReceipts->horizontalHeader()->sortIndicatorSection(), company);
        QCOMPARE(w->gridReceipts->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        shoot(w.get(), "register-grid.png");

        // Every command names its key, and the key runs it.
        for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
                 w->btnImport, w->btnState, w->btnRemarks, w->btnDelete, w->btnPrintForm,
                 w->btnPrintAttachments, w->btnExport, w->btnQuery, w->btnQueryAll, w->btnRefresh,
                 w->btnDayList, w->btnCsv}) {
            // The button carries its key as a dynamic property, and the tooltip has to name the
            // same key; a new command without one fails here under its object name.
            const QString key = b->property("key").toString();
            QVERIFY2(!key.isEmpty(), qPrintable(b->objectName()));
            QVERIFY2(b->toolTip().contains(key), qPrintable(b->toolTip()));
        }
        int asked = 0;
        // Counts the calls and cancels, so the key is shown to reach the command without changing
        // the receipt.
        w->askRemarks = [&](QWidget*, const QString&, const QString&) {
            ++asked;
            return std::optional<QString>();
        };
        QTest::keyClick(w->gridReceipts, Qt::Key_R, Qt::AltModifier);
        QCOMPARE(asked, 1);
        const std::string before = w->currentReceipt();
        // Reading the query again has to leave the clerk on the same receipt, with all 8 rows
        // still counted.
        QTest::keyClick(w->gridReceipts, Qt::Key_F5);
        QCOMPARE(w->currentReceipt(), before);
        QCOMPARE(w->panMsg->text(), QStringLiteral("查詢完畢，共 8 筆"));
    }

    // Several selected receipts change in one go; one of them changed meanwhile stops all.
    void bulkStateChangeIsAllOrNothing() {
        auto r = open(QStringLiteral("sqlite"), user("clerk", 11));
        import(*r, 1, 4);
        // A second clerk on the same file, used below to change a receipt behind the window's
        // back.
        auto other = open(QStringLiteral("sqlite"), user("other", 11), true);
        auto w = window(*r);
        const auto select = [&](std::initializer_list<int> which) {
            QItemSelectionModel* s = w->gridReceipts->selectionModel();
            s->clearSelection();
            for (int row : which)
                s->select(w->gridReceipts->model()->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
            // The current row is set with NoUpdate, so the rows selected before stay selected. At
            // least one row must be given, because the first becomes the current one.
            s->setCurrentIndex(w->gridReceipts->model()->index(*which.begin(), 0),
                               QItemSelectionModel::NoUpdate);
        };
        select({0, 1, 2});
        QString title;
        w->chooseState = [&](QWidget*, const std::string&, const reg::StateChoice&, const QString&,
                             const QString& t) {
            title = t;
            return std::optional<reg::StateChoice>({"REVIEW", "一起送審"});
        };
        w->btnState->click();
        QCOMPARE(title, QStringLiteral("變更狀態(已選 3 件)"));
        const auto state = [&](int n) {
            return value(*r, "SELECT state FROM receipt WHERE receipt_no = ?",
                         {"1151222-000" + std::to_string(n)});
        };
        // Joined into one string so that a single comparison covers all four: three changed, the
        // fourth, not selected, as it was.
        QCOMPARE(state(1) + state(2) + state(3) + state(4),
                 std::string("REVIEWREVIEWREVIEWRECEIVED"));

        select({2, 3});  // 0003 is then changed by another clerk
        other->setRemarks({"1151222-0003", *other->version("1151222-0003")}, "改了");
        int tries = 0;
        w->chooseState = [&](QWidget*, const std::string&, const reg::StateChoice&, const QString&,
                             const QString&) {
            // The first answer asks for APPROVED and is refused because of 0003; the second
            // cancels, so what is checked next is the state the refusal left.
            return ++tries == 1 ? std::optional<reg::StateChoice>({"APPROVED", ""})
                                : std::optional<reg::StateChoice>();
        };
        w->btnState->click();
        QCOMPARE(tries, 2);
        // 0004 was not changed by anyone and could have been approved by itself; it is still
        // RECEIVED, so the whole change was undone or not begun.
        QCOMPARE(state(3) + state(4), std::string("REVIEWRECEIVED"));
    }

    // 收件清冊 of a date range to PDF, the query's rows to CSV, a printed form with its
    // receipt number in 受理編號.
    void dayListCsvAndTheNumberOnThePrintedForm() {
        auto r = open(QStringLiteral("sqlite"), user("clerk", 11));
        import(*r, 1, 3, "佐立電機股份有限公司");
        import(*r, 4, 1, "ACME, \"Trading\"");
        auto w = window(*r);
        const QString pdf = path(QStringLiteral("list.pdf"));
        // Both hooks together replace the choice of printer and the file dialog, so the list goes
        // straight to the PDF.
        w->choosePrintTarget = [](QWidget*) {
            return std::optional<reg::PrintTarget>(reg::PrintTarget::Pdf);
        };
        w->chooseSavePath = [&](QWidget*, const QString&) { return pdf; };
        w->btnDayList->click();  // no dates given: today's
        const QString list = pdfText(pdf);
        keep(pdf, "register-daylist.pdf");
        QVERIFY2(list.contains(QStringLiteral("收件清冊")), qPrintable(list));
        QVERIFY(list.contains(QStringLiteral("115/12/22")));
        QVERIFY(list.contains(QStringLiteral("1151222-0004")));
        QVERIFY(list.contains(QStringLiteral("已收件")));
        QVERIFY(list.contains(QStringLiteral("共 4 件")));
        // The range now starts a day after the receipts, and the list still prints, with a
        // sentence instead of rows.
        w->queryForm->edFrom->setText(QStringLiteral("1151223"));
        w->btnDayList->click();
        QVERIFY(pdfText(pdf).contains(QStringLiteral("這段期間沒有收件")));
        // Emptied again, or the date would also limit the queries for the CSV below and they would
        // find nothing.
        w->queryForm->edFrom->clear();

        const QString csv = path(QStringLiteral("rows.csv"));
        w->chooseSavePath = [&](QWidget*, const QString&) { return csv; };
        // Matches the three receipts of the first company and leaves out ACME, so the CSV has to
        // follow the query and not the whole register.
        w->queryForm->edCompanyPart->setText(QStringLiteral("電機"));
        w->btnQuery->click();
        w->btnCsv->click();
        const std::string text = *files::readWholeFile(csv.toStdString());
        // The file begins with the UTF-8 byte order mark, directly followed by the headings.
        QVERIFY(text.starts_with("\xEF\xBB\xBF收件編號,收件日期,公司名稱"));
        QCOMPARE(std::count(text.begin(), text.end(), '\n'), 4);  // the headings and 3 rows
        QVERIFY(text.find("ACME") == std::string::npos);
        w->btnQueryAll->click();
        // The name holds a comma and quotation marks: the field is put in quotes and each quote
        // inside is doubled, so ACME, "Trading" becomes "ACME, ""Trading""".
        w->btnCsv->click();
        QVERIFY(files::readWholeFile(csv.toStdString())->find("\"ACME, \"\"Trading\"\"\"") !=
                std::string::npos);

        w->chooseSavePath = [&](QWidget*, const QString&) { return pdf; };
        // Taken from the window before printing, so the number looked for in the form is that of
        // the receipt being printed.
        const std::string no = w->currentReceipt();
        w->btnPrintForm->click();
        const QString form = pdfText(pdf);
        keep(pdf, "register-form.pdf");
        QVERIFY(form.contains(QStringLiteral("受理編號")));
        QVERIFY2(form.contains(QString::fromStdString(no)), qPrintable(form.left(400)));
    }

    // Supervisors see the audit trail in a tab of its own; clerks have no such tab.
    void theAuditTabIsTheSupervisors() {
        auto r = open(QStringLiteral("sqlite"), user("boss", 15));
        import(*r, 1, 1);
        // The first of the two lines counted below; the remark is the second. The import adds
        // none, since it was made without an online account.
        r->recordLogon();
        auto w = window(*r);
        QVERIFY(w->record->gridAudit);
        QCOMPARE(w->record->tabDetails->tabText(w->record->tabDetails->count() - 1),
                 QStringLiteral("稽核紀錄"));
        w->askRemarks = [](QWidget*, const QString&, const QString&) {
            return std::optional<QString>(QStringLiteral("查核"));
        };
        w->btnRemarks->click();
        w->refresh();
        QCOMPARE(w->record->gridAudit->model()->rowCount(), 2);
        // The newest line comes first, so row 0 is the remark; column 3 holds the name of the
        // action.
        QCOMPARE(w->record->gridAudit->model()->index(0, 3).data().toString(),
                 QStringLiteral("備註"));
        w->record->tabDetails->setCurrentIndex(w->record->tabDetails->count() - 1);
        shoot(w.get(), "register-audit.png");
        auto clerk = open(QStringLiteral("sqlite"), user("clerk", 11), true);
        auto c = window(*clerk);
        // For a clerk the grid is not made at all, so code that uses gridAudit has to allow for a
        // null pointer.
        QVERIFY(!c->record->gridAudit);
    }

    // A dropped folder brings the application files inside it, its subfolders' too.
    void aDroppedFolderIsSearchedForApplicationFiles() {
        auto r = open(QStringLiteral("sqlite"), user("clerk", 11));
        auto w = window(*r);
        // One file directly in the folder and one in a subfolder, with endings in upper and lower
        // case, and a text file that has to be passed over.
        write(QStringLiteral("drop/a.QMR"), applicationFile(1));
        write(QStringLiteral("drop/sub/b.wld"), fixture("conversion.WLD"));
        write(QStringLiteral("drop/notes.txt"), "not an application\n");
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path(QStringLiteral("drop")))});
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        // The events are sent to the window directly, in the order of a real drag: entering first,
        // then the drop. Both hold only a pointer to mime, which therefore lives in the test
        // itself.
        QApplication::sendEvent(w.get(), &enter);
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        boxes.clear();
        QApplication::sendEvent(w.get(), &drop);
        // One box for the whole drop and not one for each file; it has two lines, and two receipts
        // are in the grid.
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].split(QLatin1Char('\n')).size(), 2);
        QCOMPARE(rows(*w), 2);
        // A refusal names the file in the clerk's words.
        w->importFiles({path(QStringLiteral("drop/missing.QMR")), path(QStringLiteral("drop"))});
        // A missing file and a folder given where a file is expected each get their own wording in
        // the last box.
        QVERIFY2(boxes.last().contains(QStringLiteral("找不到檔案")), qPrintable(boxes.last()));
        QVERIFY(boxes.last().contains(QStringLiteral("這是資料夾")));
    }

    // The server drops the window's connection: a click on a row connects again and goes to
    // that row, and the panel, the tabs and the commands act on it. When no new connection
    // can be had the window says so in Chinese, in a box and on the status line.
    void aClickAfterALostConnectionReconnectsToTheRowClicked() {
        if (!needsServer(QStringLiteral("postgres"))) QSKIP("no PostgreSQL server");
        auto r = open(QStringLiteral("postgres"), user("clerk", 11));
        import(*r, 1, 3);
        auto w = window(*r);
        QCOMPARE(w->windowTitle(), QStringLiteral("收件登錄　使用者：clerk　連線AP：") +
                                       QString::fromStdString(r->address()));
        const auto dropConnections = [&] {
            // Ends each session on this test's database from the server's side. The window is not
            // told and finds out at its next statement; the administrative session itself is
            // spared.
            admin->execute(
                "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = ? AND "
                "pid <> pg_backend_pid()",
                {made.back()});
        };
        const auto click = [&](int row) {
            const QRect at = w->gridReceipts->visualRect(w->gridReceipts->model()->index(row, 0));
            QTest::mouseClick(w->gridReceipts->viewport(), Qt::LeftButton, {}, at.center());
        };
        QCOMPARE(w->currentReceipt(), std::string("1151222-0001"));
        dropConnections();
        boxes.clear();
        // The row clicked differs from the current one, so reconnecting and merely staying on the
        // old row would be noticed.
        click(2);
        QCOMPARE(boxes, QStringList());
        QCOMPARE(w->currentReceipt(), std::string("1151222-0003"));
        QCOMPARE(w->gridReceipts->currentIndex().row(), 2);
        QCOMPARE(w->record->edReceiptNo->text(), QStringLiteral("1151222-0003"));
        auto* history = w->findChild<data::THDBCtrlGrid*>(QStringLiteral("grid_history"));
        data::THrQuery* h = history->DataSource();
        QVERIFY(h->RecordCount() > 0);
        // The detail rows have to belong to the row clicked; a history still holding the lines of
        // 0001 would mean that only the grid had moved.
        for (int i = 0; i < h->RecordCount(); ++i)
            QCOMPARE(data::toText(h->RowValue(i, h->FieldIndex("receipt_no"))),
                     std::string("1151222-0003"));
        w->chooseState = [](QWidget*, const std::string&, const reg::StateChoice&, const QString&,
                            const QString&) {
            return std::optional<reg::StateChoice>({"REVIEW", ""});
        };
        // Dropped again, this time before a command: the change has to go to 0003, the receipt
        // shown, and no box may appear.
        dropConnections();
        w->btnState->click();
        QCOMPARE(boxes, QStringList());
        QCOMPARE(value(*r, "SELECT receipt_no FROM receipt WHERE state = 'REVIEW'", {}),
                 std::string("1151222-0003"));

        // A remark typed while no connection can be had stays in its dialog with the reason.
        refuse = true;
        dropConnections();
        QVector<QPair<QString, QString>> asked;
        w->askRemarks = [&](QWidget*, const QString& text, const QString& reason) {
            asked.append({text, reason});
            // The text typed first has to come back in the second call with the reason; returning
            // nothing then closes the dialog.
            return asked.size() == 1 ? std::optional<QString>(QStringLiteral("斷線時打的字"))
                                     : std::nullopt;
        };
        w->btnRemarks->click();
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[1].first, QStringLiteral("斷線時打的字"));
        QVERIFY2(asked[1].second.startsWith(QStringLiteral("無法連線到伺服器 ")),
                 qPrintable(asked[1].second));
        // The reason was shown in the dialog, so no box repeats it.
        QCOMPARE(boxes, QStringList());

        // A click has no dialog to carry the reason, so this time it comes in a box. The flag is
        // cleared right afterwards; the checks that follow read what the failed click left.
        click(0);
        refuse = false;
        QCOMPARE(boxes.size(), 1);
        const QString expected = QStringLiteral("無法連線到伺服器 ") +
                                 QString::fromStdString(r->address()) + QLatin1Char('\n');
        QVERIFY2(boxes[0].startsWith(expected), qPrintable(boxes[0]));
        QVERIFY(boxes[0].contains(QStringLiteral("Connection refused")));
        // The status line has the first line of the box only, without the line break and the
        // server's own words.
        QCOMPARE(w->panMsg->text(), expected.trimmed());
        // The same click with connections possible again: it reconnects, reaches the row and adds
        // no box, and the status line reports the new connection.
        click(0);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(w->currentReceipt(), std::string("1151222-0001"));
        QVERIFY(w->panMsg->text().startsWith(QStringLiteral("已重新連線到伺服器")));
    }

    // A receipt another clerk changed is marked: at once on a server, at the next 重新整理 on
    // a file; F5 reads the query again.
    void changesByOthersAreMarked_data() { addBackends(); }
    void changesByOthersAreMarked() {
        QFETCH(QString, backend);
        if (!needsServer(backend)) QSKIP("no PostgreSQL server");
        auto mine = open(backend, user("clerkA", 11));
        import(*mine, 1, 3);
        auto theirs = open(backend, user("clerkB", 11), true);
        auto w = window(*mine);
        w->checkForChanges();  // a server starts to listen
        // Changed through the other register, so the window can learn of it only from the server
        // or by reading again.
        theirs->setRemarks({"1151222-0002", *theirs->version("1151222-0002")}, "改了");
        const std::set<std::string> marked{"1151222-0002"};
        if (backend == QLatin1String("postgres")) {
            // The announcement arrives by way of the event loop at a time of its own, so the check
            // is repeated for up to five seconds.
            QTRY_VERIFY_WITH_TIMEOUT(w->changedElsewhere() == marked, 5000);
            QVERIFY(w->panMsg->text().contains(QStringLiteral("按 F5")));
        } else {
            // A file announces nothing: asking for changes leaves the marks empty until the rows
            // are read again.
            w->checkForChanges();
            QVERIFY(w->changedElsewhere().empty());
        }
        QTest::keyClick(w->gridReceipts, Qt::Key_F5);
        // After F5 both backends agree: the receipt is marked and its new remark has been read. On
        // the server the mark set by the announcement survives the reading.
        QCOMPARE(w->changedElsewhere(), marked);
        data::THrQuery* q = mine->receipts().DataSet();
        q->MoveToRow(1);
        QCOMPARE(data::toText(q->FieldValue("remarks")), std::string("改了"));
        shoot(w.get(), "register-changed.png");
        // Its own change marks nothing.
        w->askRemarks = [](QWidget*, const QString&, const QString&) {
            return std::optional<QString>(QStringLiteral("我改的"));
        };
        w->gridReceipts->setCurrentIndex(w->gridReceipts->model()->index(0, 0));
        w->btnRemarks->click();
        // Gives an announcement of the window's own change time to arrive; checking at once could
        // pass merely because it was still on its way.
        QTest::qWait(300);
        w->checkForChanges();
        QTest::keyClick(w->gridReceipts, Qt::Key_F5);
        // Empty also because 0002 has not changed since the previous F5: a mark lasts until the
        // next reading.
        QVERIFY(w->changedElsewhere().empty());
    }
};

QTEST_MAIN(RegisterClerksTest)
#include "register_clerks_test.moc"
