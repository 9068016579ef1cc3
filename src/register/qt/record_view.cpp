/*
 * Builds the read-only view of the current receipt: a grid of field edits above a set of tabs. The
 * edits and the tab grids are bound to the register's own cores, so no code here copies values
 * into them. The constructor makes the layout first, since both build steps add their part to it,
 * and the fields come before the tabs because that is their order on screen.
 */
#include "register/qt/record_view.h"

#include <QAbstractItemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/qt/ctrl_grid.h"
#include "data/qt/db_edits.h"
#include "register/qt/qt_text.h"
#include "register/register.h"
#include "register/register_tables.h"

namespace zuli::reg {

namespace {

QString receiptHeading(std::string_view column) { return qs(columnCaption("receipt", column)); }

}  // namespace

std::string ReceivedDateEdit::FieldShownValue() const {
    std::string text = THCoreDBDateEdit::FieldShownValue();
    // The stored "115/12/01" is shown from "1151201", the digits the date edit works with. The
    // stored value itself is not touched.
    std::erase(text, '/');
    return text;
}

RecordView::RecordView(Register& reg, bool withAudit, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    buildFields(reg);
    buildDetails(reg, withAudit);
}

void RecordView::buildFields(Register& reg) {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 4, 0, 4);
    data::THrCore& core = reg.receipts();
    int n = 0;
    auto edit = [&](data::THDBEdit*& e, const char* name, const char* field, int span = 1) {
        const QString heading = receiptHeading(field);
        e = new data::THDBEdit(box);
        e->setObjectName(QString::fromLatin1(name));
        e->setDataField(QString::fromLatin1(field));
        e->setDisplayLabel(heading);
        e->setSQLScript({data::TSQLOperation::soIgnore, data::TSQLComm::scLIKE});
        e->setReadOnly(true);
        e->setCore(&core);
        // A row has four places of two grid columns, heading and edit. edCompany comes at n = 5
        // with span 2: row 1, heading in column 2, edit over columns 3 to 5. A field of span 2
        // must not start at a row's last place, or it would run past the eighth column.
        const int row = n / 4, col = (n % 4) * 2;
        grid->addWidget(new QLabel(heading, box), row, col);
        grid->addWidget(e, row, col + 1, 1, span * 2 - 1);
        n += span;
    };
    edit(edReceiptNo, "edReceiptNo", "receipt_no");
    // This edit has its own type, so it is built by hand instead of through the lambda, with the
    // same settings apart from its display label and comparison.
    edReceived = new ReceivedDateEdit(box);
    edReceived->setObjectName(QStringLiteral("edReceived"));
    edReceived->setDataField(QStringLiteral("received_date"));
    edReceived->setSQLScript({data::TSQLOperation::soIgnore, data::TSQLComm::scEqual});
    edReceived->setReadOnly(true);
    edReceived->setCore(&core);
    grid->addWidget(new QLabel(receiptHeading("received_date"), box), 0, 2);
    grid->addWidget(edReceived, 0, 3);
    // The date was put at the second place by fixed numbers. Counting it here keeps the state
    // field from landing on top of it.
    ++n;
    edit(edState, "edState", "state_name");
    edit(edKind, "edKind", "kind_name");
    edit(edTaxNo, "edTaxNo", "tax_no");
    edit(edCompany, "edCompany", "company", 2);
    edit(edApplyNo, "edApplyNo", "apply_no");
    edit(edProduct, "edProduct", "product", 2);
    edit(edInstitution, "edInstitution", "institution_name", 2);
    edit(edCheck, "edCheck", "check_failure", 2);
    edit(edRemarks, "edRemarks", "remarks", 2);
    layout()->addWidget(box);
}

void RecordView::buildDetails(Register& reg, bool withAudit) {
    tabDetails = new QTabWidget(this);
    tabDetails->setObjectName(QStringLiteral("tabDetails"));
    // The tabs follow the register's table list, so a new detail table gets its tab without a
    // change here.
    for (const DetailTable& t : detailTables()) {
        auto* g = new data::THDBCtrlGrid(tabDetails);
        g->setObjectName(QStringLiteral("grid_") + qs(t.table));
        g->setCore(&reg.detail(t.table));
        tabDetails->addTab(g, qs(t.caption));
    }
    auto* h = new data::THDBCtrlGrid(tabDetails);
    h->setObjectName(QStringLiteral("grid_history"));
    h->setCore(&reg.history());
    tabDetails->addTab(h, qs(kHistoryCaption));
    // Without the audit trail gridAudit stays null, so its users have to check it.
    if (withAudit) {
        gridAudit = new data::THDBCtrlGrid(tabDetails);
        gridAudit->setObjectName(QStringLiteral("grid_audit"));
        gridAudit->setCore(&reg.auditTrail());
        tabDetails->addTab(gridAudit, qs(kAuditCaption));
    }
    // A receipt has few detail lines: their columns are as wide as what they hold.
    for (auto* g : tabDetails->findChildren<data::THDBCtrlGrid*>())
        g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The history's stored time and codes stay behind its ROC time and names.
    connect(h->DataModel(), &QAbstractItemModel::modelReset, h, [h] {
        // This runs after each reset of the model, since the fields are known once the query is
        // open. Before that there is nothing to hide.
        data::THrQuery* q = h->DataSource();
        if (!q || !q->Active()) return;
        // Columns are set to hidden or shown alike, so one hidden earlier comes back if the fields
        // have changed places.
        for (std::size_t i = 0; i < q->Fields().size(); ++i)
            h->setColumnHidden(static_cast<int>(i), q->Fields()[i].name == "receipt_no");
    });
    layout()->addWidget(tabDetails);
}

}  // namespace zuli::reg
