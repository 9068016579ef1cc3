// The grid's model over a data set: rows that leave, come back or are posted among the others
// are announced where they are, so what a view keeps of a row (its selection, its place) still
// belongs to that row.

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QPersistentModelIndex>
#include <QtTest>
#include <functional>

#include "test_window.h"

using namespace datatest;

namespace {

// The backend that start() opens. main() changes it between its two runs, so the same tests cover
// both databases.
std::string backendName = "sqlite";

}  // namespace

// Each test builds its database, query and model through start(), changes records through the
// query, and then checks that the model tells the same story. The steps in the data table are
// functions that take the test object, so they can use its query and to().
class GridModelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Database> base;
    // The query uses the connection in base and the model reads the query, so the members are
    // declared in that order and destroyed in reverse.
    std::unique_ptr<THrQuery> q;
    std::unique_ptr<DataSetModel> model;

    // 12 rows, ids 1 to 12, every row loaded.
    bool start() {
        // A database that can't be opened either ends the run, when PostgreSQL is required, or
        // makes start() return false so that the test is skipped.
        base = std::make_unique<Database>(backendName);
        if (!base->db) {
            if (pgRequired()) qFatal("no PostgreSQL server: %s", base->error.c_str());
            return false;
        }
        createTables(*base->db, 12, 0);
        q = std::make_unique<THrQuery>();
        q->SetRemoteServer(base->db.get());
        q->SetSQL("SELECT id, name FROM m ORDER BY id");
        q->SetPacketRecords(0);
        q->Open();
        model = std::make_unique<DataSetModel>();
        // The tester is attached before the data source is set, so it also watches the model fill.
        // It is a child of the model and goes away with it.
        new QAbstractItemModelTester(
            model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest, model.get());
        model->setDataSource(q.get());
        return true;
    }

    // Searches from the first record, comparing ids as text. The final comparison catches an id
    // that isn't there.
    void to(const std::string& id) {
        q->First();
        while (!q->Eof() && q->FieldText(0) != id) q->Next();
        QCOMPARE(q->FieldText(0), id);
    }

    QString shown(int row) const { return model->index(row, 0).data().toString(); }

  private slots:
    // Runs after each data row, also after a skipped one, and releases the model before the query
    // and the query before the database.
    void cleanup() {
        model.reset();
        q.reset();
        base.reset();
    }

    // "before" runs ahead of the moment the test takes its row handles, "change" runs after it.
    void rowsStayWithTheirPlace_data() {
        QTest::addColumn<std::function<void(GridModelTest&)>>("before");
        QTest::addColumn<std::function<void(GridModelTest&)>>("change");
        QTest::addColumn<QStringList>("after");  // the ids shown at the end
        QStringList all;
        for (int id = 1; id <= 12; ++id) all << QString::number(id);
        QStringList posted = all;
        // Position 5 lies between 5 and 6, so the list reads 1 to 5, 200, 6 to 12.
        posted.insert(5, QStringLiteral("200"));
        using Step = std::function<void(GridModelTest&)>;
        const Step cancelAll = [](GridModelTest& t) { t.q->CancelAll(); };
        // The cancel has to put 4 and 9 back at rows 3 and 8, not at the end.
        QTest::newRow("deletes in the middle cancelled") << Step([](GridModelTest& t) {
            t.to("4");
            t.q->Delete();
            t.to("9");
            t.q->Delete();
        }) << cancelAll << all;
        // An inserted, a deleted and an edited record are pending together. There are 12 rows both
        // before and after the cancel, so only the order of ids can show a misplaced one.
        QTest::newRow("an insert and a delete cancelled") << Step([](GridModelTest& t) {
            t.to("3");
            t.q->Insert();
            t.q->SetFieldValue(0, std::int64_t{100});
            t.q->Post();
            t.to("10");
            t.q->Delete();
            t.q->Edit();
            t.q->SetFieldValue(1, std::string("edited"));
            t.q->Post();
        }) << cancelAll << all;
        // The insert is still open when the handles are taken; posting it is the change under
        // test.
        QTest::newRow("an insert posted in the middle") << Step([](GridModelTest& t) {
            t.to("6");
            t.q->Insert();
            t.q->SetFieldValue(0, std::int64_t{200});
        }) << Step([](GridModelTest& t) { t.q->Post(); })
                                                        << posted;
    }

    void rowsStayWithTheirPlace() {
        QFETCH(std::function<void(GridModelTest&)>, before);
        QFETCH(std::function<void(GridModelTest&)>, change);
        QFETCH(QStringList, after);
        if (!start()) QSKIP("no database");
        before(*this);
        // What a view holds of each row, by its text.
        std::vector<std::pair<QPersistentModelIndex, QString>> held;
        // Qt moves a persistent index along with its row when the model announces inserts and
        // removals, so the text saved beside it tells whether the announced place was right.
        for (int row = 0; row < model->rowCount(); ++row)
            held.emplace_back(QPersistentModelIndex(model->index(row, 0)), shown(row));
        change(*this);
        QCOMPARE(model->rowCount(), q->RecordCount());
        QStringList ids;
        // Compares model and query row by row, then the whole order with the expected list.
        for (int row = 0; row < q->RecordCount(); ++row) {
            QCOMPARE(shown(row), QString::fromStdString(toText(q->RowValue(row, 0))));
            ids << shown(row);
        }
        QCOMPARE(ids, after);
        // A row the model still says is there is the row that was there.
        for (const auto& [index, text] : held) {
            // A handle may become invalid, but a valid one must still show its old text. After the
            // two deletes id 5 is at row 3; once 4 is back, its handle must point to row 4.
            if (index.isValid()) QCOMPARE(shown(index.row()), text);
        }
    }

    // In a grid: the current row is the data set's record again after the cancel.
    void gridFollowsTheRecordAfterCancelAll() {
        if (!start()) QSKIP("no database");
        THDBCustomCtrlGrid grid;
        // The grid gets the query directly, while the model from start() stays attached to the
        // same query.
        grid.setDataSource(q.get());
        grid.resize(320, 420);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        to("4");
        q->Delete();
        to("9");
        q->Delete();
        to("11");
        // With 4 and 9 gone, eight rows stand before 11, hence row 8.
        QCOMPARE(grid.currentIndex().row(), 8);
        q->CancelAll();
        QCOMPARE(q->FieldText(0), std::string("11"));
        // RecNo() is used as a zero-based row here: with all 12 records back, 11 belongs at row
        // 10.
        QCOMPARE(grid.currentIndex().row(), q->RecNo());
        QCOMPARE(grid.model()->index(q->RecNo(), 0).data().toString(), QStringLiteral("11"));
        // The picture is saved only when the variable names a folder; no check depends on it.
        const QByteArray dir = qgetenv("ZULI_SHOTS_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(QString::fromLocal8Bit(dir));
            grid.grab().save(QString::fromLocal8Bit(dir) + "/grid_after_cancel_all.png");
        }
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    GridModelTest test;
    int failed = QTest::qExec(&test, argc, argv);
    backendName = "postgres";
    // Adding the second count of failures makes the exit code nonzero if either run fails.
    failed += QTest::qExec(&test, argc, argv);
    return failed;
}

#include "grid_model_test.moc"
