/*
 * Fills a four-column table with the applicants' accounts and locks or unlocks the chosen one.
 * Register calls go through the runner handed in, which reports a refusal itself and answers
 * false, so the dialog shows no errors of its own. A button click leads to setLocked, which takes
 * the account name from the chosen row, makes the change and has reload read the list again.
 */
#include "register/qt/applicant_accounts_dialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "register/accounts.h"
#include "register/qt/qt_text.h"
#include "register/register.h"
#include "register/register_messages.h"

namespace zuli::reg {

ApplicantAccountsDialog::ApplicantAccountsDialog(Register& reg, Runner run, QWidget* parent)
    : QDialog(parent), reg_(reg), run_(std::move(run)) {
    setObjectName(QStringLiteral("ApplicantAccountsDialog"));
    setWindowTitle(tr8(texts::kApplicantAccounts));
    // The four columns are filled by position in reload, and setLocked reads the account name from
    // column 0, so the three places have to change together.
    Accounts = new QTableWidget(0, 4, this);
    Accounts->setObjectName(QStringLiteral("Accounts"));
    QStringList headings;
    for (const char* h : texts::kAccountHeadings) headings << tr8(h);
    Accounts->setHorizontalHeaderLabels(headings);
    Accounts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Accounts->setSelectionBehavior(QAbstractItemView::SelectRows);
    Accounts->setSelectionMode(QAbstractItemView::SingleSelection);
    Accounts->verticalHeader()->hide();
    Accounts->horizontalHeader()->setStretchLastSection(true);

    auto* buttons = new QDialogButtonBox(this);
    LockButton = buttons->addButton(tr8(texts::kLockAccount), QDialogButtonBox::ActionRole);
    UnlockButton = buttons->addButton(tr8(texts::kUnlockAccount), QDialogButtonBox::ActionRole);
    auto* close = buttons->addButton(tr8(texts::kClose), QDialogButtonBox::RejectRole);
    connect(LockButton, &QPushButton::clicked, this, [this] { setLocked(true); });
    connect(UnlockButton, &QPushButton::clicked, this, [this] { setLocked(false); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Accounts, 1);
    layout->addWidget(buttons);
    resize(520, 360);
    // The first read comes last, as it writes into the table built above.
    reload();
}

void ApplicantAccountsDialog::reload() {
    std::vector<AccountInfo> accounts;
    // When the read is refused, the rows shown before stay as they were.
    if (!run_([&] { accounts = listApplicants(reg_.db()); })) return;
    const QString yes = tr8(texts::kYes);
    // A shorter list drops its surplus rows here. In the rows that stay, setItem replaces the old
    // items and deletes them.
    Accounts->setRowCount(static_cast<int>(accounts.size()));
    for (int row = 0; row < static_cast<int>(accounts.size()); ++row) {
        const AccountInfo& a = accounts[static_cast<std::size_t>(row)];
        const QStringList cells = {qs(a.account), a.activated ? yes : QString(),
                                   a.locked ? yes : QString(), qs(a.createdAt)};
        for (int c = 0; c < cells.size(); ++c)
            Accounts->setItem(row, c, new QTableWidgetItem(cells[c]));
    }
    Accounts->resizeColumnsToContents();
}

void ApplicantAccountsDialog::setLocked(bool locked) {
    const int row = Accounts->currentRow();
    // currentRow is -1 while no row is current.
    if (row < 0) return;
    // The name is copied out as a string because reload replaces the item it came from.
    const std::string account = Accounts->item(row, 0)->text().toStdString();
    run_([&] { reg_.setApplicantLocked(account, locked); });
    // The list is read again after a refusal too, so it shows what the register holds.
    reload();
    Accounts->selectRow(row);
}

}  // namespace zuli::reg
