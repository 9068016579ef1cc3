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

namespace zuli::window {

using enum application::Control;
using layout::Builder;
using layout::fieldGrid;

QTabWidget* FormPages::pageControl(application::PageControl c) const {
    switch (c) {
        case application::PageControl::PageControl1:
            return PageControl1;
        case application::PageControl::PageControl2:
            return PageControl2;
        case application::PageControl::PageControl3:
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

// Made in its page, so that nothing laid out in it is moved to another parent (and font) later.
QGroupBox* box(const QString& title, const char* name, QWidget* page) {
    auto* g = new QGroupBox(title, page);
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
    QWidget* page = b.content;
    auto* outer = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    outer->addLayout(left, 3);

    p.kindButtons = new QButtonGroup(page);

    QGroupBox* fresh = box(QStringLiteral("新申請案"), "GroupBox1", b.content);
    auto* freshLayout = new QVBoxLayout(fresh);
    p.RadioButton1 = radio(QStringLiteral("新申請案"), "RadioButton1");
    p.kindButtons->addButton(p.RadioButton1, 0);
    freshLayout->addWidget(p.RadioButton1);
    b.walk(p.RadioButton1);
    left->addWidget(fresh);
    QGridLayout* freshGrid = fieldGrid(1);
    freshLayout->addLayout(freshGrid);
    b.field(freshGrid, MaskEdit1, 0, 0);
    b.field(freshGrid, HiComboBox1, 1, 0);

    QGroupBox* change = box(QStringLiteral("變更申請案"), "GroupBox2", b.content);
    auto* changeLayout = new QVBoxLayout(change);
    p.RadioButton2 = radio(QStringLiteral("變更申請案"), "RadioButton2");
    p.kindButtons->addButton(p.RadioButton2, 1);
    changeLayout->addWidget(p.RadioButton2);
    b.walk(p.RadioButton2);
    left->addWidget(change);
    p.RadioGroup1 = box({}, "RadioGroup1", change);
    p.subKinds = radioGroup(p.RadioGroup1, schemeTexts(b.scheme).subKindItems, 2, b);
    changeLayout->addWidget(p.RadioGroup1);
    QGridLayout* changeGrid = fieldGrid(1);
    changeLayout->addLayout(changeGrid);
    // The note below: the column leaves room for the long QMR1122 mode names beside it.
    b.field(changeGrid, MaskEdit2, 0, 0, 1, true);

    QGroupBox* conversion = box({}, "GroupBox3", b.content);
    auto* conversionLayout = new QVBoxLayout(conversion);
    p.RadioButton3 = radio(QStringLiteral("證書轉換申請案"), "RadioButton3");
    p.kindButtons->addButton(p.RadioButton3, 2);
    conversionLayout->addWidget(p.RadioButton3);
    b.walk(p.RadioButton3);
    left->addWidget(conversion);
    left->addStretch(1);

    auto* right = new QVBoxLayout;
    p.RadioGroup2 = box(qstr(schemeTexts(b.scheme).modeCaption), "RadioGroup2", b.content);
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
    QWidget* page = b.content;
    auto* v = new QVBoxLayout(page);
    QGridLayout* g = fieldGrid(2);
    v->addLayout(g);
    // Laid out in the order the check looks at the page, which is also the tab order, so the
    // focus reads left to right, top to bottom: the number first, since a remembered one fills
    // the rest.
    b.field(g, Edit41, 0, 0);
    b.field(g, Edit1, 1, 0, 2);
    b.field(g, Edit2, 2, 0, 2);
    b.field(g, Edit3, 3, 0);
    b.field(g, Edit4, 3, 1);
    b.field(g, Edit5, 4, 0);
    b.field(g, Edit6, 4, 1);
    b.field(g, Edit7, 5, 0);
    b.field(g, Edit_c_email, 5, 1);
    b.field(g, Edit_companyeng, 6, 0, 2);
    v->addStretch(1);
}

// "生產廠場": the production-site entry and its list.
void sitesPage(Builder& b) {
    QWidget* page = b.content;
    auto* v = new QVBoxLayout(page);
    QGridLayout* g = fieldGrid(2);
    v->addLayout(g);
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
    b.list(v, application::ListId::AdvSG1);
}

// "產品資料": the product above the sub-pages of its lists (in the frame).
void productPage(Builder& b) {
    auto* v = static_cast<QVBoxLayout*>(b.content->layout());
    // In the order the check walks them, which is the order Tab takes.
    QGridLayout* g = fieldGrid(1);
    v->insertLayout(0, g);
    b.field(g, EDIT12, 0, 0);
    b.field(g, Edit13, 1, 0);
    b.field(g, Edit11, 2, 0);
}

// A sub-page of the product: the entry of one list and the list.
void listPage(Builder& b, std::initializer_list<application::Control> entry,
              application::ListId id) {
    auto* lv = new QVBoxLayout(b.content);
    QGridLayout* lg = fieldGrid(2);
    lv->addLayout(lg);
    int i = 0;
    for (application::Control c : entry) {
        b.field(lg, c, i / 2, i % 2);
        ++i;
    }
    b.list(lv, id, 5);
}

// "四、證書資料變更".
void changePage(Builder& b) {
    QWidget* page = b.content;
    auto* v = new QVBoxLayout(page);
    QGridLayout* g = fieldGrid(1);
    v->addLayout(g);
    b.field(g, HCodeBox4, 0, 0);
    b.field(g, Edit19, 1, 0);
    b.field(g, Edit20, 2, 0);
    b.list(v, application::ListId::AdvSG6);
    QGroupBox* contact = box({}, "GroupBox4", b.content);
    QGridLayout* cg = fieldGrid(3);
    contact->setLayout(cg);
    b.field(cg, Edit31, 0, 0);
    b.field(cg, Edit39, 0, 1);
    b.field(cg, Edit40, 0, 2);
    v->addWidget(contact);
}

// "四、核備申請資料".
void filingPage(Builder& b) {
    QWidget* page = b.content;
    auto* v = new QVBoxLayout(page);
    QGridLayout* g = fieldGrid(1);
    v->addLayout(g);
    b.field(g, Memo1, 0, 0);
    b.field(g, Edit21, 1, 0);
    b.field(g, Edit22, 2, 0);
    b.field(g, Edit30, 3, 0);
    v->addStretch(1);
}

// "四、被授權人資料".
void authorisationPage(Builder& b) {
    QWidget* page = b.content;
    auto* v = new QVBoxLayout(page);
    // In the order the check walks them, which is the order Tab takes.
    QGridLayout* g = fieldGrid(2);
    v->addLayout(g);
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
    v->addStretch(1);
}

// "三、證書轉換資料".
void conversionPage(Builder& b) {
    QWidget* page = b.content;
    auto* v = new QVBoxLayout(page);
    QGroupBox* survivor = box(QStringLiteral("最終存續申請人"), "GroupBox5", b.content);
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
    QGroupBox* converted = box(QStringLiteral("轉換證書"), "GroupBox6", b.content);
    auto* cv = new QVBoxLayout(converted);
    QGridLayout* cg = fieldGrid(1);
    cv->addLayout(cg);
    b.field(cg, MaskEdit3, 0, 0);
    b.list(cv, application::ListId::AdvSG7, 3);  // the page fits a 1024 x 700 window
    v->addWidget(converted, 1);
}

// Whether a page scrolls: those of PageControl1 and PageControl2 except the one holding
// PageControl2; the product's sub-pages sit in the product page's scrolling.
bool scrolls(application::Page page) {
    return page != application::Page::TabSheet2 &&
           pageInfo(page).control != application::PageControl::PageControl3;
}

// The captions of the tabs of the page control that `holder` holds.
void captionTabs(FormPages& pages, application::Page holder, application::Scheme scheme) {
    for (const application::PageInfo& info : application::pages()) {
        if (info.parent != holder) continue;
        QTabWidget* tabs = pages.pageControl(info.control);
        tabs->setTabText(tabs->indexOf(pages.sheet(info.page)),
                         qstr(pageCaption(info.page, scheme)));
    }
}

}  // namespace

std::vector<QWidget*> FormPages::walkOfBuiltPages() const {
    std::vector<QWidget*> out;
    for (const auto& step : walkPlan) {
        if (const auto* w = std::get_if<QWidget*>(&step)) {
            out.push_back(*w);
        } else if (const application::Page p = std::get<application::Page>(step); isBuilt(p)) {
            out.insert(out.end(), walks[pageIndex(p)].begin(), walks[pageIndex(p)].end());
        }
    }
    return out;
}

void buildFrame(FormPages& pages, const application::FormState& state, QWidget* parent) {
    pages.PageControl1 = tabs("PageControl1", parent);
    Builder b(pages, nullptr, state, 0);
    for (const application::PageInfo& info : application::pages()) {
        // The pages holding a page control are needed now; the others' content waits.
        const bool holder =
            info.page == application::Page::TabSheet2 || info.page == application::Page::TabSheet6;
        QWidget* content =
            b.sheet(info.page, pages.pageControl(info.control), scrolls(info.page), holder);
        pages.contents[pageIndex(info.page)] = content;
        if (info.page == application::Page::TabSheet2) {
            auto* v = new QVBoxLayout(content);
            v->setContentsMargins(2, 2, 2, 2);
            pages.PageControl2 = tabs("PageControl2", content);
            v->addWidget(pages.PageControl2);
        } else if (info.page == application::Page::TabSheet6) {
            // The product's fields come above it when the page is built.
            auto* v = new QVBoxLayout(content);
            pages.PageControl3 = tabs("PageControl3", content);
            v->addWidget(pages.PageControl3, 1);
        }
    }
    // Each page control's tabs before its pages; the product's sub-pages' tabs after the
    // fields above them.
    using enum application::Page;
    pages.walkPlan = {pages.PageControl1->tabBar(),
                      TabSheet1,
                      TabSheet14,
                      pages.PageControl2->tabBar(),
                      TabSheet5,
                      TabSheet6,
                      pages.PageControl3->tabBar(),
                      TabSheet7,
                      TabSheet4,
                      TabSheet8,
                      TabSheet9,
                      TabSheet10,
                      TabSheet3,
                      TabSheet11,
                      TabSheet12,
                      TabSheet13};
}

void buildPage(FormPages& pages, FieldWidgets& fields, const application::FormState& state,
               application::Page page) {
    if (pages.isBuilt(page)) return;
    pages.built[pageIndex(page)] = true;
    const QFontMetrics fm(pages.PageControl1->parentWidget()->font());
    Builder b(pages, &fields, state, fm.horizontalAdvance(QLatin1Char('0')));
    b.page = page;
    if (!pages.content(page))
        pages.contents[pageIndex(page)] = layout::Builder::scrolledContent(pages.sheet(page));
    b.content = pages.content(page);
    captionTabs(pages, page, state.scheme());
    switch (page) {
        case application::Page::TabSheet1:
            kindPage(b);
            return;
        case application::Page::TabSheet14:
            applicantPage(b);
            return;
        case application::Page::TabSheet2:
            return;  // PageControl2 only, in the frame
        case application::Page::TabSheet5:
            sitesPage(b);
            return;
        case application::Page::TabSheet6:
            productPage(b);
            return;
        case application::Page::TabSheet7:
            listPage(b, {MaskEdit12}, application::ListId::AdvSG2);
            return;
        case application::Page::TabSheet4:
            listPage(b, {HCodeBox5}, application::ListId::AdvSG2_1);
            return;
        case application::Page::TabSheet8:
            listPage(b, {Edit14}, application::ListId::AdvSG3);
            return;
        case application::Page::TabSheet9:
            listPage(b, {Edit15, Edit16}, application::ListId::AdvSG4);
            return;
        case application::Page::TabSheet10:
            listPage(b, {HCodeBox1, Edit17, MaskEdit6, MaskEdit4}, application::ListId::AdvSG5);
            return;
        case application::Page::TabSheet3:
            changePage(b);
            return;
        case application::Page::TabSheet11:
            filingPage(b);
            return;
        case application::Page::TabSheet12:
            authorisationPage(b);
            return;
        case application::Page::TabSheet13:
            conversionPage(b);
            return;
    }
}

}  // namespace zuli::window
