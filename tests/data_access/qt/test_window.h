/*
 * Opens a test database, fills two linked tables and builds a window of data controls over them. A
 * test makes a Database, checks that its connection is there, calls createTables() and hands the
 * same connection to TestWindow. The constructor only wires things up; open() then reads the data,
 * so the tables must exist by that time. Moving through the master rows selects the detail rows,
 * because dl.mid is tied to m.id. Navigator exceptions and messages of the master core end up in
 * one list, where a test can look for them.
 */
#pragma once
// A small data window for the control tests: a navigator over a master core, a detail core
// shown in a control grid, edits and a date edit on the master, on SQLite in memory or on the
// PostgreSQL server of PGHOST/PGPORT/PGUSER (in a schema of its own).

#include <unistd.h>

#include <QLabel>
#include <QWidget>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>

#include "components/qt/combo_boxes.h"
#include "components/qt/navigator.h"
#include "components/qt/style_set.h"
#include "data/connection.h"
#include "data/core.h"
#include "data/inquiry.h"
#include "data/postgres/pg_connection.h"
#include "data/qt/ctrl_grid.h"
#include "data/qt/date_edits.h"
#include "data/qt/db_edits.h"
#include "data/sqlite/sqlite_connection.h"

namespace datatest {

using namespace zuli;
using namespace zuli::data;

// Unset, empty and "0" mean no. Any other text means yes, even "no" or "false".
inline bool pgRequired() {
    const char* v = std::getenv("ZULI_PG_REQUIRED");
    return v && *v && std::string(v) != "0";
}

// A database of the named backend; none when PostgreSQL is not there.
class Database {
  public:
    // Any name other than "sqlite" is taken as PostgreSQL. A DbError doesn't leave the
    // constructor: its text goes to error and db stays null, so callers must test db before using
    // it.
    explicit Database(const std::string& backend) {
        if (backend == "sqlite") {
            db = sqlite::SqliteConnection::openMemory();
            return;
        }
        // The counter is shared by all objects in the process, and the process id keeps parallel
        // runs apart. In process 4321 the first schema is zq_4321_1 and the second zq_4321_2.
        static std::atomic<int> n{0};
        schema_ = "zq_" + std::to_string(::getpid()) + "_" + std::to_string(++n);
        try {
            db = postgres::PgConnection::connect({});
            db->execute("CREATE SCHEMA " + schema_);
            // Lets the tests write plain table names such as m and dl, which PostgreSQL then
            // creates and finds in this schema. The setting belongs to the session, so it holds
            // for this connection only.
            db->execute("SET search_path TO " + schema_);
        } catch (const DbError& e) {
            error = e.message();
            db.reset();
        }
    }
    // An empty schema name marks SQLite, where nothing has to be dropped. CASCADE takes the tables
    // along with the schema. A failure is swallowed because an exception leaving a destructor
    // would end the program.
    ~Database() {
        if (db && !schema_.empty()) {
            try {
                db->execute("DROP SCHEMA " + schema_ + " CASCADE");
            } catch (const DbError&) {
            }
        }
    }
    std::unique_ptr<Connection> db;
    // Empty unless the connection or the schema setup failed.
    std::string error;
    const std::string& schema() const { return schema_; }

  private:
    std::string schema_;
};

// Fills m with ids 1 to masterRows and dl with ids 1 to detailRows. A count of zero leaves that
// table empty.
inline void createTables(Connection& c, int masterRows, int detailRows) {
    c.execute("CREATE TABLE m (id INTEGER PRIMARY KEY, name VARCHAR(20), d DATE)");
    c.execute("CREATE TABLE dl (id INTEGER PRIMARY KEY, mid INTEGER, item VARCHAR(20))");
    Transaction t(c);
    auto m = c.prepare("INSERT INTO m (id, name, d) VALUES (?, ?, ?)");
    for (int i = 1; i <= masterRows; ++i) {
        // Odd ids get a date and even ids get null, so both kinds are on hand: row 1 is n1 with
        // 2024-02-01, row 2 is n2 without a date.
        m->execute(
            {std::int64_t{i}, "n" + std::to_string(i), i % 2 ? Value{"2024-02-01"} : Value{}});
    }
    auto d = c.prepare("INSERT INTO dl (id, mid, item) VALUES (?, ?, ?)");
    for (int i = 1; i <= detailRows; ++i) {
        // Every detail row belongs to master 1. The grid is therefore full on the first master row
        // and empty on the others.
        d->execute({std::int64_t{i}, std::int64_t{1}, "item" + std::to_string(i)});
    }
    t.commit();
}

// The statement must give at least one row with an integer in its first column, as SELECT COUNT(*)
// does. Another type in that column makes std::get throw.
inline std::int64_t count(Connection& c, const std::string& sql) {
    auto rows = c.query(sql);
    std::vector<Value> row;
    rows->next(row);
    return std::get<std::int64_t>(row[0]);
}

// The raw control pointers are children of window, which deletes them. Members are destroyed in
// reverse order, so the cores, declared after window, are gone before the controls are deleted.
struct TestWindow {
    QWidget window;
    components::TStyleSet styles;
    components::THCoreNavigator* nav;
    THrCore master{"master"};
    THrCore detail{"detail"};
    THDBEdit* edId;
    THDBEdit* edName;
    THCoreDBDateEdit* edDate;
    THDBCtrlGrid* grid;
    components::THiComboBox* combo;
    THInqueryLink* comboLink;
    THInquery inquiry;  // goes before the combo box and its link
    std::vector<std::string> errors;

    // The cores are given the address of the connection, so it has to outlive this object.
    explicit TestWindow(Connection& c) {
        window.resize(820, 420);
        nav = new components::THCoreNavigator(&window);
        nav->setGeometry(0, 0, 820, 52);
        // In binary 0x3FEE is 11 1111 1110 1110: bits 0 and 4 are clear, the others up to bit 13
        // are set.
        nav->setVisibleButtons(components::TVisibleButtons(0x3FEE));  // add .. close, no copy/help
        // An exception_ptr can only be looked into by throwing it again. The message is kept for
        // the test instead of being shown.
        nav->setErrorHandler([this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                errors.emplace_back(x.what());
            }
        });
        auto label = [this](const char* text, int x, int y) {
            auto* l = new QLabel(QString::fromUtf8(text), &window);
            l->setGeometry(x, y, 60, 24);
        };
        label("編號", 10, 60);
        edId = new THDBEdit(&window);
        edId->setGeometry(70, 60, 120, 24);
        label("名稱", 210, 60);
        edName = new THDBEdit(&window);
        edName->setGeometry(270, 60, 160, 24);
        label("日期", 450, 60);
        edDate = new THCoreDBDateEdit(&window);
        edDate->setGeometry(510, 60, 120, 24);
        label("代號", 650, 60);
        combo = new components::THiComboBox(&window);
        combo->setGeometry(700, 60, 110, 24);
        combo->addItems(
            {QString::fromUtf8("一號"), QString::fromUtf8("二號"), QString::fromUtf8("壞值")});
        // Codes pair with the items above by position. The third holds quotes on purpose: pasted
        // into SQL text it would match every row, while bound as a value it matches no name in m.
        combo->setValues({"n1", "n2", "x' OR '1'='1"});
        grid = new THDBCtrlGrid(&window);
        grid->setGeometry(10, 100, 800, 300);

        // The combo box narrows an inquiry over the master table by its selected code.
        auto link = std::make_unique<THInqueryLink>();
        // Kept before the link is moved into the combo box, since the unique_ptr is null
        // afterwards.
        comboLink = link.get();
        comboLink->SetFieldName("name");
        comboLink->SetCommand(TSQLComm::scEqual);
        comboLink->SetInquery(&inquiry);
        // The condition is fetched from the combo box when asked for, so it follows the current
        // selection.
        comboLink->OnGetCondition = [this] { return combo->GetCondition(); };
        combo->setHInqueryLink(std::move(link));
        inquiry.SetSQL({"SELECT id FROM m"});
        inquiry.SetOrderBySQL({"id"});

        master.SetRemoteServer(&c);
        master.SetSQL("SELECT id, name, d FROM m");
        master.DataSet()->SetKeyFields({"id"});
        detail.SetRemoteServer(&c);
        detail.SetSQL("SELECT id, mid, item FROM dl");
        detail.DataSet()->SetKeyFields({"id"});
        // With master row 1 current, the detail core shows the dl rows whose mid is 1.
        detail.SetMaster(&master);
        detail.SetMasterFields("id");
        detail.SetLinkFields("mid");
        master.ShowMessage = [this](const std::string& m) { errors.push_back(m); };

        edId->setDataField(QStringLiteral("id"));
        edId->setCore(&master);
        edName->setDataField(QStringLiteral("name"));
        edName->setDisplayLabel(QString::fromUtf8("名稱"));
        edName->setCore(&master);
        edName->StyleLink().setControlType(components::ctMustKeyin);
        edDate->setDataField(QStringLiteral("d"));
        edDate->setCore(&master);
        edDate->setSQLScript({TSQLOperation::soAND, TSQLComm::scEqual});
        grid->setCore(&detail);
        components::LinkStyledControls(&window, &styles);
        nav->setCore(&master);
    }

    // Only the master is opened explicitly. The navigator is then told to take up the new data and
    // the editing state.
    void open() {
        master.Open();
        nav->DataChanged();
        nav->EditingChanged();
    }
};

}  // namespace datatest
