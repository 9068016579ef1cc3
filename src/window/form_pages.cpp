// The seven pages of the main window and their sub-pages.

#include "window/form_pages.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "application/form_state.h"
#include "window/field_widgets.h"
#include "window/form_pages_layout.h"

namespace zuli::application {

using enum Control;
using layout::Builder;
using layout::fieldGrid;

QTabWidget* FormPages::pageControl(PageControl c) const {
    switch (c) {
        case PageControl::PageControl1:
            return PageControl1;
        case PageControl::PageControl2:
            return PageControl2;
        case PageControl::PageControl3:
            return PageControl3;
    }
    return nullptr;
}

namespace {

QTabWidget* tabs(const char* name, QWidget* parent = nullptr) {
    auto* t = new QTabWidget(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setDocumentMode(false);
    t->setUsesScrollButtons(true);
    return t;
}

QGroupBox* box(const QString& title, const char* name) {
    auto* g = new QGroupBox(title);
    g->setObjectName(QString::fromLatin1(name));
    return g;
}

QRadioButton* radio(const QString& caption, const char* name) {
    auto* r = new QRadioButton(caption);
    r->setObjectName(QString::fromLatin1(name));
    return r;
}

// A radio group: a titled box of exclusive buttons in `columns` columns.
QButtonGroup* radioGroup(QGroupBox* group, std::span<const std::string_view> items, int columns,
                         Builder& b) {
    auto* buttons = new QButtonGroup(group);
    auto* grid = new QGridLayout(group);
    const int perColumn = (static_cast<int>(items.size()) + columns - 1) / columns;
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(qstr(items[i]));
        r->setObjectName(group->objectName() + QStringLiteral("_") + QString::number(i));
        buttons->addButton(r, static_cast<int>(i));
        grid->addWidget(r, static_cast<int>(i) % perColumn, static_cast<int>(i) / perColumn);
        b.walk(r);
    }
    return buttons;
}

// "一、申請類別": the kind, the sub-kind, the applicant code, the institution, the
// certificate concerned and the mode.
void kindPage(Builder& b) {
    FormPages& p = b.pages;
    QWidget* page = b.sheet(Page::TabSheet1, p.PageControl1, true);
    auto* outer = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    outer->addLayout(left, 3);

    p.kindButtons = new QButtonGroup(page);

    QGroupBox* fresh = box(QStringLiteral("新申請案"), "GroupBox1");
    auto* freshLayout = new QVBoxLayout(fresh);
    p.RadioButton1 = radio(QStringLiteral("新申請案"), "RadioButton1");
    p.kindButtons->addButton(p.RadioButton1, 0);
    freshLayout->addWidget(p.RadioButton1);
    b.walk(p.RadioButton1);
    QGridLayout* freshGrid = fieldGrid(1);
    b.field(freshGrid, MaskEdit1, 0, 0);
    b.field(freshGrid, HiComboBox1, 1, 0);
    freshLayout->addLayout(freshGrid);
    left->addWidget(fresh);

    QGroupBox* change = box(QStringLiteral("變更申請案"), "GroupBox2");
    auto* changeLayout = new QVBoxLayout(change);
    p.RadioButton2 = radio(QStringLiteral("變更申請案"), "RadioButton2");
    p.kindButtons->addButton(p.RadioButton2, 1);
    changeLayout->addWidget(p.RadioButton2);
    b.walk(p.RadioButton2);
    p.RadioGroup1 = box({}, "RadioGroup1");
    p.subKinds = radioGroup(p.RadioGroup1, schemeTexts(b.scheme).subKindItems, 2, b);
    changeLayout->addWidget(p.RadioGroup1);
    QGridLayout* changeGrid = fieldGrid(1);
    // The note below: the column leaves room for the long QMR1122 mode names beside it.
    b.field(changeGrid, MaskEdit2, 0, 0, 1, true);
    changeLayout->addLayout(changeGrid);
    left->addWidget(change);

    QGroupBox* conversion = box({}, "GroupBox3");
    auto* conversionLayout = new QVBoxLayout(conversion);
    p.RadioButton3 = radio(QStringLiteral("證書轉換申請案"), "RadioButton3");
    p.kindButtons->addButton(p.RadioButton3, 2);
    conversionLayout->addWidget(p.RadioButton3);
    b.walk(p.RadioButton3);
    left->addWidget(conversion);
    left->addStretch(1);

    auto* right = new QVBoxLayout;
    p.RadioGroup2 = box(qstr(schemeTexts(b.scheme).modeCaption), "RadioGroup2");
    p.RadioGroup2->setAutoFillBackground(true);
    QPalette aqua = p.RadioGroup2->palette();
    aqua.setColor(QPalette::Window, kRequiredColor);
    p.RadioGroup2->setPalette(aqua);
    p.modes = radioGroup(p.RadioGroup2, schemeTexts(b.scheme).modeItems, 1, b);
    right->addWidget(p.RadioGroup2);
    right->addStretch(1);
    outer->addLayout(right, 2);
}

// "二、申請人".
void applicantPage(Builder& b) {
    QWidget* page = b.sheet(Page::TabSheet14, b.pages.PageControl1, true);
    auto* v = new QVBoxLayout(page);
    QGridLayout* g = fieldGrid(2);
    // Laid out in the order the check walks the page, which is also the tab order, so the
    // focus reads left to right, top to bottom.
    b.field(g, Edit1, 0, 0, 2);
    b.field(g, Edit2, 1, 0, 2);
    b.field(g, Edit3, 2, 0);
    b.field(g, Edit4, 2, 1);
    b.field(g, Edit5, 3, 0);
    b.field(g, Edit6, 3, 1);
    b.field(g, Edit7, 4, 0);
    b.field(g, Edit41, 4, 1);
    b.field(g, Edit_c_email, 5, 0);
    b.field(g, Edit_companyeng, 6, 0, 2);
    v->addLayout(g);
    v->addStretch(1);
}

// "生產廠場": the production-site entry and its list.
void sitesPage(Builder& b) {
    QWidget* page = b.sheet(Page::TabSheet5, b.pages.PageControl2, true);
    auto* v = new QVBoxLayout(page);
    QGridLayout* g = fieldGrid(2);
    b.field(g, Edit42, 0, 0);
    b.field(g, HCodeBox3, 0, 1);
    b.field(g, Edit8, 1, 0, 2);
    b.field(g, Edit_factoryename, 2, 0, 2);
    b.field(g, Edit9, 3, 0, 2);
    b.field(g, Edit_facaddename, 4, 0, 2);
    b.field(g, HCodeBox2, 5, 0);
    b.field(g, HCodeBox_Orgcountry, 5, 1);
    b.field(g, Edit10, 6, 0);
    b.field(g, MaskEdit5, 6, 1);
    b.field(g, HCodeBox6, 7, 0);
    v->addLayout(g);
    b.list(v, ListId::AdvSG1);
}

// "產品資料": the product and the sub-pages of its lists.
void productPage(Builder& b) {
    FormPages& p = b.pages;
    QWidget* page = b.sheet(Page::TabSheet6, p.PageControl2, true);
    auto* v = new QVBoxLayout(page);
    // In the order the check walks them, which is the order Tab takes.
    QGridLayout* g = fieldGrid(1);
    b.field(g, EDIT12, 0, 0);
    b.field(g, Edit13, 1, 0);
    b.field(g, Edit11, 2, 0);
    v->addLayout(g);

    p.PageControl3 = tabs("PageControl3");
    v->addWidget(p.PageControl3, 1);
    b.walk(p.PageControl3->tabBar());  // the sub-pages' tabs come after the fields above them

    const auto listPage = [&](Page sheet, std::initializer_list<Control> entry, ListId id) {
        QWidget* w = b.sheet(sheet, p.PageControl3, false);
        auto* lv = new QVBoxLayout(w);
        QGridLayout* lg = fieldGrid(2);
        int i = 0;
        for (Control c : entry) {
            b.field(lg, c, i / 2, i % 2);
            ++i;
        }
        lv->addLayout(lg);
        b.list(lv, id, 5);
    };
    listPage(Page::TabSheet7, {MaskEdit12}, ListId::AdvSG2);
    listPage(Page::TabSheet4, {HCodeBox5}, ListId::AdvSG2_1);
    listPage(Page::TabSheet8, {Edit14}, ListId::AdvSG3);
    listPage(Page::TabSheet9, {Edit15, Edit16}, ListId::AdvSG4);
    listPage(Page::TabSheet10, {HCodeBox1, Edit17, MaskEdit6, MaskEdit4}, ListId::AdvSG5);
}

// "三、申請資料".
void dataPage(Builder& b) {
    FormPages& p = b.pages;
    QWidget* page = b.sheet(Page::TabSheet2, p.PageControl1, false);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(2, 2, 2, 2);
    p.PageControl2 = tabs("PageControl2");
    v->addWidget(p.PageControl2);
    b.walk(p.PageControl2->tabBar());
    sitesPage(b);
    productPage(b);
}

// "四、證書資料變更".
void changePage(Builder& b) {
    QWidget* page = b.sheet(Page::TabSheet3, b.pages.PageControl1, true);
    auto* v = new QVBoxLayout(page);
    QGridLayout* g = fieldGrid(1);
    b.field(g, HCodeBox4, 0, 0);
    b.field(g, Edit19, 1, 0);
    b.field(g, Edit20, 2, 0);
    v->addLayout(g);
    b.list(v, ListId::AdvSG6);
    QGroupBox* contact = box({}, "GroupBox4");
    QGridLayout* cg = fieldGrid(3);
    contact->setLayout(cg);
    b.field(cg, Edit31, 0, 0);
    b.field(cg, Edit39, 0, 1);
    b.field(cg, Edit40, 0, 2);
    v->addWidget(contact);
}

// "四、核備申請資料".
void filingPage(Builder& b) {
    QWidget* page = b.sheet(Page::TabSheet11, b.pages.PageControl1, true);
    auto* v = new QVBoxLayout(page);
    QGridLayout* g = fieldGrid(1);
    b.field(g, Memo1, 0, 0);
    b.field(g, Edit21, 1, 0);
    b.field(g, Edit22, 2, 0);
    b.field(g, Edit30, 3, 0);
    v->addLayout(g);
    v->addStretch(1);
}

// "四、被授權人資料".
void authorisationPage(Builder& b) {
    QWidget* page = b.sheet(Page::TabSheet12, b.pages.PageControl1, true);
    auto* v = new QVBoxLayout(page);
    // In the order the check walks them, which is the order Tab takes.
    QGridLayout* g = fieldGrid(2);
    b.field(g, Edit23, 0, 0, 2);
    b.field(g, Edit24, 1, 0, 2);
    b.field(g, Edit25, 2, 0);
    b.field(g, Edit26, 2, 1);
    b.field(g, Edit27, 3, 0);
    b.field(g, Edit28, 3, 1);
    b.field(g, Edit29, 4, 0, 2);
    b.field(g, Edit43, 5, 0);
    b.field(g, MaskEdit8, 6, 0, 2);
    b.field(g, Edit45, 7, 0, 2);
    v->addLayout(g);
    v->addStretch(1);
}

// "三、證書轉換資料".
void conversionPage(Builder& b) {
    QWidget* page = b.sheet(Page::TabSheet13, b.pages.PageControl1, true);
    auto* v = new QVBoxLayout(page);
    QGroupBox* survivor = box(QStringLiteral("最終存續申請人"), "GroupBox5");
    QGridLayout* g = fieldGrid(2);
    survivor->setLayout(g);
    // In the order the check walks them, which is the order Tab takes.
    b.field(g, MaskEdit10, 0, 0);
    b.field(g, Edit32, 1, 0, 2);
    b.field(g, Edit33, 2, 0, 2);
    b.field(g, Edit34, 3, 0);
    b.field(g, Edit35, 3, 1);
    b.field(g, Edit36, 4, 0);
    b.field(g, Edit37, 4, 1);
    b.field(g, Edit38, 5, 0, 2);
    b.field(g, Edit44, 6, 0);
    v->addWidget(survivor);
    QGroupBox* converted = box(QStringLiteral("轉換證書"), "GroupBox6");
    auto* cv = new QVBoxLayout(converted);
    QGridLayout* cg = fieldGrid(1);
    b.field(cg, MaskEdit3, 0, 0);
    cv->addLayout(cg);
    b.list(cv, ListId::AdvSG7, 3);  // the page fits a 1024 x 700 window
    v->addWidget(converted, 1);
}

}  // namespace

void buildPages(FormPages& pages, FieldWidgets& fields, const FormState& state, QWidget* parent) {
    pages.PageControl1 = tabs("PageControl1", parent);
    Builder b(pages, fields, state, parent->fontMetrics().horizontalAdvance(QLatin1Char('0')));
    b.walk(pages.PageControl1->tabBar());
    kindPage(b);
    applicantPage(b);
    dataPage(b);
    changePage(b);
    filingPage(b);
    authorisationPage(b);
    conversionPage(b);
}

}  // namespace zuli::application
