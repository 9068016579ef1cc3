#include "window/problem_list.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <optional>

#include "application/check_data.h"
#include "application/field_help.h"
#include "application/lists.h"
#include "files/application_file_writer.h"
#include "window/form_view.h"

namespace zuli::window {

namespace {
// Holds an entry's position in problems_, on column 0. The entry saying that nothing was found
// carries none, so activated() ignores it.
constexpr int kIndexRole = Qt::UserRole + 1;
}

ProblemList::ProblemList(FormView& view, const calendar::Clock& clock, QWidget* parent)
    : QDockWidget(QString::fromUtf8(kCheckAllCaption), parent),
      view_(view),
      clock_(clock),
      tree_(new QTreeWidget(this)),
      pause_(new QTimer(this)) {
    setObjectName(QStringLiteral("ProblemList"));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
    tree_->setObjectName(QStringLiteral("ProblemEntries"));
    tree_->setRootIsDecorated(false);
    tree_->setUniformRowHeights(true);
    tree_->setHeaderLabels(
        {QStringLiteral("頁面"), QStringLiteral("欄位"), QStringLiteral("說明")});
    tree_->header()->setStretchLastSection(true);
    tree_->setAccessibleName(QString::fromUtf8(kCheckAllCaption));
    setWidget(tree_);
    // Enter and a double click both activate.
    connect(tree_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item, int) { activated(item); });
    // While the user mends what the list shows, it follows once he pauses.
    pause_->setSingleShot(true);
    pause_->setInterval(kPauseMs);
    connect(pause_, &QTimer::timeout, this, &ProblemList::refresh);
    connect(&view_, &FormView::modelShown, this, [this] {
        if (isVisible()) pause_->start();
    });
}

QString ProblemList::pageText(const FormView& view, const application::CheckFailure& p) {
    std::optional<application::Page> page = p.page;
    if (!page && p.list) page = listInfo(*p.list).page;
    if (!page) return {};
    // The page and the pages holding it, outermost first: "三、申請資料／生產廠場".
    QString text;
    for (std::optional<application::Page> at = page; at; at = pageInfo(*at).parent) {
        const QString caption = qstr(pageCaption(*at, view.state().scheme()));
        text = text.isEmpty() ? caption : caption + QStringLiteral("／") + text;
    }
    return text;
}

QString ProblemList::fieldText(const FormView& view, const application::CheckFailure& p) {
    if (p.list && p.row > 0)
        return qstr(pageCaption(listInfo(*p.list).page, view.state().scheme())) +
               QStringLiteral(" 第 %1 筆").arg(p.row);
    if (p.focus) return qstr(fieldCaption(view.state(), *p.focus));
    return {};
}

std::vector<application::CheckFailure> ProblemList::saveProblems(
    const application::FormState& state, const calendar::Clock& clock) {
    std::vector<application::CheckFailure> out = collectProblems(state, clock);
    // What the check lets through may still be refused by the save: a character that Big5
    // lacks, a line break.
    const files::StoredApplication app =
        files::storedApplication(state.record(), files::pagesInUse(state));
    for (files::WriteProblem& w : files::unstorableValues(state.record(), app)) {
        application::CheckFailure f{std::move(w.message), application::BoxKind::Error, w.page,
                                    w.focus};
        if (const auto list = fieldInfo(w.focus).list; list && w.row > 0) {
            f.list = list;
            f.row = w.row;
        }
        out.push_back(std::move(f));
    }
    return out;
}

// Calls fill() directly, since refresh() does nothing while the dock is hidden. There is a first
// item to select even without problems, as fill() then adds an entry saying so.
void ProblemList::runChecks() {
    fill();
    show();
    raise();
    tree_->setCurrentItem(tree_->topLevelItem(0));
    tree_->setFocus(Qt::OtherFocusReason);
}

void ProblemList::refresh() {
    pause_->stop();
    if (!isVisible()) return;
    // The chosen entry stays chosen while it is listed; gone, the one now in its place is.
    QTreeWidgetItem* item = tree_->currentItem();
    const QVariant index = item ? item->data(0, kIndexRole) : QVariant();
    std::optional<application::CheckFailure> chosen;
    int row = item ? tree_->indexOfTopLevelItem(item) : -1;
    if (index.isValid()) chosen = problems_[static_cast<std::size_t>(index.toULongLong())];
    const int scrolled = tree_->verticalScrollBar()->value();
    fill();
    if (chosen) {
        const auto at = std::find(problems_.begin(), problems_.end(), *chosen);
        if (at != problems_.end()) row = static_cast<int>(at - problems_.begin());
    }
    tree_->verticalScrollBar()->setValue(scrolled);
    if (row >= 0 && tree_->topLevelItemCount() > 0)
        tree_->setCurrentItem(tree_->topLevelItem(std::min(row, tree_->topLevelItemCount() - 1)));
}

void ProblemList::fill() {
    problems_ = saveProblems(view_.state(), clock_);
    tree_->clear();
    const QIcon stopIcon = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon warnIcon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (std::size_t i = 0; i < problems_.size(); ++i) {
        const application::CheckFailure& p = problems_[i];
        auto* item =
            new QTreeWidgetItem(tree_, {pageText(view_, p), fieldText(view_, p), qstr(p.message)});
        item->setIcon(0, p.stops ? stopIcon : warnIcon);
        item->setData(0, kIndexRole, static_cast<qulonglong>(i));
    }
    if (problems_.empty()) {
        auto* item =
            new QTreeWidgetItem(tree_, {QString(), QString(), QStringLiteral("沒有發現問題")});
        item->setFlags(Qt::ItemIsEnabled);
    }
    for (int c = 0; c < 2; ++c) tree_->resizeColumnToContents(c);
}

void ProblemList::activated(QTreeWidgetItem* item) {
    const QVariant index = item ? item->data(0, kIndexRole) : QVariant();
    if (index.isValid()) activate(static_cast<std::size_t>(index.toULongLong()));
}

void ProblemList::activate(std::size_t i) {
    if (i >= problems_.size()) return;
    const application::CheckFailure p = problems_[i];
    application::FormState& state = view_.state();
    if (p.list && p.row > 0) {
        // A row of a list: its page, and the row as a click on it would load it.
        (void)view_.run([&] {
            state.turnTo(listInfo(*p.list).page);
            if (p.row <= state.list(*p.list).dataRowCount())
                return state.AdvSG1ClickCell(*p.list, 1, p.row);
            return application::Flow::Go;
        });
        if (QTableView* grid = view_.pages().grid(*p.list)) grid->setFocus(Qt::OtherFocusReason);
        return;
    }
    (void)view_.run([&] {
        if (p.page) state.turnTo(*p.page);
        if (p.focus) state.focus(*p.focus);
        return application::Flow::Go;
    });
}

}  // namespace zuli::window
