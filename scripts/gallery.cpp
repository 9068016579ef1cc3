// The component library at a glance: code boxes on the reference lists, edits, combo boxes,
// labels, the style set's six looks, the record navigator and the Chinese message box.
//
//   gallery [--screenshot FILE.png]
// With --screenshot the window (and, beside it, FILE-message.png with a message box) is
// written as PNG and the program ends.

#include <QApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <string>

#include "components/qt/code_box.h"
#include "components/qt/combo_boxes.h"
#include "components/qt/edits.h"
#include "components/qt/labels.h"
#include "components/qt/message_dlg.h"
#include "components/qt/navigator.h"
#include "components/qt/style_set.h"

using namespace zuli::components;

namespace {

// Shared by the code boxes, the edits and the style looks, so that a required field has the same
// colour in the three groups.
const QColor kAqua(0, 255, 255);
const QColor kGrey(192, 192, 192);

// A few entries of the reference lists, as the main window fills its code boxes.
struct Sample {
    // Two lists joined by position: codes[i] belongs to names[i]. Keep both at the same length and
    // in the same order, or a code will stand for the wrong entry.
    QStringList names, codes;
};
const Sample kCountries{{"中華民國", "日本", "韓國", "英國", "美國"},
                        {"TW", "JP", "KR", "UK", "US"}};
// The first two letters of an issuer are a code of kCountries, and codeBoxes() relies on that to
// find the issuer's country.
const Sample kIssuers{{"KR-KFQ 韓國品質基金會", "UK-BSI 英國標準協會", "TW-ZULI 佐立署"},
                      {"KR-KFQ", "UK-BSI", "TW-ZULI"}};
const Sample kCertTypes{{"商品驗證登錄證書", "型式認可證書", "自願性產品驗證證書"},
                        {"1", "2", "3"}};
const Sample kChangeItems{{"申請人名稱", "申請人地址", "生產廠場名稱"}, {"01", "02", "03"}};
const Sample kSubModes{{"工廠檢查模式", "產品試驗加完全品質管理制度或製程品質管理制度模式"},
                       {"01", "02"}};

// Makes a box filled from one sample list. The names and codes go in before the text, so the box
// already holds its list when the code arrives. The parent owns the box; callers must not delete
// it.
THCodeBox* codeBox(QWidget* parent, const Sample& list, const QString& code) {
    auto* box = new THCodeBox(parent);
    box->setItems(list.names);
    box->setValues(list.codes);
    box->setText(code);
    return box;
}

// The group is made without a parent and belongs to whichever layout the caller adds it to. The
// labels start without one too; addRow hands them to the group.
QGroupBox* codeBoxes() {
    auto* group = new QGroupBox(QStringLiteral("代碼盒 THCodeBox"));
    auto* form = new QFormLayout(group);
    auto* country = codeBox(group, kCountries, "TW");
    country->setColor(kAqua);  // required
    form->addRow(new THLabel(QStringLiteral("國別代碼")), country);
    auto* issuer = codeBox(group, kIssuers, "");
    issuer->setEditWidth(64);
    // Choose the entry before the country box below is filled, because that box reads this one's
    // text.
    issuer->setItemIndex(0);
    form->addRow(new THLabel(QStringLiteral("品管證書核發機構")), issuer);
    auto* orgCountry = codeBox(group, kCountries, "");
    // The first issuer begins with "KR", by name and by code, so left(2) gives "KR", which is 韓國
    // in kCountries. The text is read once here; choosing another issuer later does not change
    // this box.
    orgCountry->setText(issuer->Text().left(2));
    orgCountry->setReadOnly(true);
    orgCountry->setColor(kGrey);
    form->addRow(new THLabel(QStringLiteral("品管機構國別")), orgCountry);
    auto* certType = codeBox(group, kCertTypes, "3");
    form->addRow(new THLabel(QStringLiteral("證書類別")), certType);
    auto* change = codeBox(group, kChangeItems, "XX");  // not in the list
    form->addRow(new THLabel(QStringLiteral("變更項目 (無此代碼)")), change);
    auto* subMode = codeBox(group, kSubModes, "02");
    // The code "02" was set before the edit part is hidden, so the list part alone has to show the
    // second entry.
    subMode->setEditVisible(false);
    form->addRow(new THLabel(QStringLiteral("產品驗證申請模式 (僅清單)")), subMode);
    return group;
}

// One row for each setting of THEdit worth seeing. As in codeBoxes(), the caller's layout takes
// over the returned group.
QGroupBox* edits() {
    auto* group = new QGroupBox(QStringLiteral("編輯框 THEdit"));
    auto* form = new QFormLayout(group);
    auto* plain = new THEdit(group);
    plain->setText(QStringLiteral("佐立署"));
    form->addRow(new THLabel(QStringLiteral("一般")), plain);
    auto* skip = new THEdit(group);
    skip->setMaxLength(3);
    skip->setAutoSkip(true);
    skip->setPlaceholderText(QStringLiteral("三個字元後跳下一欄"));
    form->addRow(new THLabel(QStringLiteral("AutoSkip, 3")), skip);
    auto* filled = new THEdit(group);
    filled->setMaxLength(5);
    filled->setAddChar(QLatin1Char('0'));
    // Given at the full length of five, with the leading zeros written out.
    filled->setText(QStringLiteral("00012"));
    form->addRow(new THLabel(QStringLiteral("AddChar 0, 5")), filled);
    auto* upper = new THEdit(group);
    upper->setCharCase(EditCharCase::ecUpperCase);
    upper->setText(QStringLiteral("CI1234567890"));
    form->addRow(new THLabel(QStringLiteral("大寫")), upper);
    auto* required = new THEdit(group);
    required->setColor(kAqua);
    required->setMaxLength(150);
    required->setUseDefaultIME(true);
    // The input method's name is read once, while the label is built; a later change of the
    // default would not appear here.
    form->addRow(new THLabel(QStringLiteral("必填 (輸入法 %1)").arg(DefaultImeName())), required);
    auto* readOnly = new THEdit(group);
    readOnly->setReadOnly(true);
    readOnly->setColor(kGrey);
    readOnly->setText(QStringLiteral("唯讀"));
    form->addRow(new THLabel(QStringLiteral("唯讀")), readOnly);
    return group;
}

QGroupBox* combos() {
    auto* group = new QGroupBox(QStringLiteral("下拉框 THComboBox / THiComboBox"));
    auto* form = new QFormLayout(group);
    auto* list = new THComboBox(group);
    list->addItems(
        {QStringLiteral("新申請案"), QStringLiteral("增列系列型式"), QStringLiteral("延展")});
    // Matched to the items by position: "2" stands for 增列系列型式. A new item needs a value at the
    // same place.
    list->setValues({"1", "2", "3"});
    form->addRow(new THLabel(QStringLiteral("清單 (方向鍵選擇)")), list);
    auto* editable = new THComboBox(group);
    editable->setEditable(true);
    editable->addItems({QStringLiteral("可輸入"), QStringLiteral("第二項")});
    form->addRow(new THLabel(QStringLiteral("可輸入 (方向鍵跳欄)")), editable);
    auto* institution = new THiComboBox(group);
    institution->addItems({"", "佐立署 第一組", "佐立署 北區分署"});
    // Item 0 is the blank choice, so index 1 starts the box on 佐立署 第一組.
    institution->setCurrentIndex(1);
    form->addRow(new THLabel(QStringLiteral("受理單位")), institution);
    auto* readOnly = new THComboBox(group);
    readOnly->addItems({QStringLiteral("唯讀,不能下拉")});
    readOnly->setReadOnly(true);
    form->addRow(new THLabel(QStringLiteral("唯讀")), readOnly);
    return group;
}

// One edit and one label per control type, linked to a set with its own looks.
QGroupBox* styles(TStyleSet* set) {
    struct Look {
        TControlType type;
        const char* name;
        QColor color;
    };
    // The order here is the order of the rows in the grid. A control type left out gets no row and
    // keeps the look the set gives it.
    const Look looks[] = {
        {ctNone, "ctNone 一般", Qt::white},
        {ctDisplay, "ctDisplay 顯示", QColor(230, 230, 230)},
        {ctMustKeyin, "ctMustKeyin 必填", kAqua},
        {ctCode, "ctCode 代碼", QColor(255, 255, 200)},
        {ctIgnore, "ctIgnore 略過", kGrey},
        {ctInQuery, "ctInQuery 查詢", QColor(255, 220, 220)},
    };
    auto* group = new QGroupBox(QStringLiteral("樣式組 TStyleSet"));
    auto* grid = new QGridLayout(group);
    int row = 0;
    for (const Look& look : looks) {
        // The result is dereferenced without a test, so a type may be listed in looks only if
        // styleForControlType has a style for it.
        TStyleCont& style = set->style(*styleForControlType(look.type));
        style.setColor(look.color);
        QFont font = QApplication::font();
        // Starting from the application's font keeps family and size equal in the six rows; weight
        // alone marks the required one.
        font.setBold(look.type == ctMustKeyin);
        style.setFont(font);
        auto* label = new THLabel(QString::fromUtf8(look.name), group);
        auto* edit = new THEdit(group);
        edit->setText(QStringLiteral("樣式 %1").arg(static_cast<int>(look.type)));
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        // The type goes in before the set, so the link already knows which style it wants when the
        // set is attached.
        edit->StyleLink().setControlType(look.type);
        edit->StyleLink().setStyleSet(set);
        ++row;
    }
    return group;
}

// The constructor builds the whole window, and Qt's parent links then own the parts, so no member
// pointers are kept.
class Gallery : public QWidget {
  public:
    Gallery() {
        setWindowTitle(QStringLiteral("元件展示"));
        auto* set = new TStyleSet(this);
        // This layout has no parent until outer takes it in at the end; the groups placed in it
        // become children of the window at that moment.
        auto* columns = new QHBoxLayout;
        auto* left = new QVBoxLayout;
        left->addWidget(codeBoxes());
        left->addWidget(combos());
        // The stretch takes up the spare height, so the groups stay at the top instead of being
        // pulled apart.
        left->addStretch();
        auto* right = new QVBoxLayout;
        right->addWidget(edits());
        right->addWidget(styles(set));
        auto* ask = new QPushButton(QStringLiteral("ChineseMessageDlg…"));
        connect(ask, &QPushButton::clicked, this, [this] {
            ChineseMessageDlg(QStringLiteral("是否要在生產廠場新增一筆申請人基本資料(Y/N)?"),
                              MessageType::mtWarning, mbYesNo, this);
        });
        right->addWidget(ask);
        right->addStretch();
        columns->addLayout(left, 1);
        columns->addLayout(right, 1);
        auto* outer = new QVBoxLayout(this);
        // Without a core only help and close can be pressed.
        auto* navigator = new THCoreNavigator(this);
        navigator->setVisibleButtons(TVisibleButtons(ButtonSet::kAll));
        navigator->setShowHotKey(true);
        navigator->setButtonWidth(104);  // room for "首筆Shift+F7"
        auto* navGroup = new QGroupBox(QStringLiteral("記錄導覽列 THCoreNavigator"));
        auto* navLayout = new QVBoxLayout(navGroup);
        navLayout->addWidget(navigator);
        outer->addWidget(navGroup);
        outer->addLayout(columns);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("元件展示"));
    QString shot;
    // Read from Qt after the application object exists, so options that Qt itself understands are
    // already taken out.
    const QStringList args = QApplication::arguments();
    const int at = static_cast<int>(args.indexOf(QStringLiteral("--screenshot")));
    // The option needs a file after it. With "--screenshot" as the last of two arguments, at is 1
    // and 2 < 2 fails, so shot stays empty and the window opens as usual.
    if (at >= 0 && at + 1 < args.size()) shot = args.at(at + 1);

    Gallery gallery;
    gallery.resize(1000, 720);
    gallery.show();
    if (shot.isEmpty()) return QApplication::exec();

    // The timer fires inside the event loop started below, which leaves 300 ms for the window to
    // be laid out and painted. Capturing by reference works because main's locals live until that
    // loop returns.
    QTimer::singleShot(300, &gallery, [&] {
        gallery.grab().save(shot);
        // The message box, shown without its modal loop.
        const QFileInfo info(shot);
        // "out/g.png" gives "out/g-message.png". For a bare "g.png" path() is ".", so the result
        // is "./g-message.png".
        const QString boxShot = info.path() + "/" + info.completeBaseName() + "-message.png";
        // Install the hook before asking for the box. The events are processed between show and
        // grab so that the box has been painted when its picture is taken.
        SetMessageDlgHook([&](QMessageBox& box) {
            box.show();
            QApplication::processEvents();
            box.grab().save(boxShot);
        });
        ChineseMessageDlg(QStringLiteral("是否要在生產廠場新增一筆申請人基本資料(Y/N)?"),
                          MessageType::mtWarning, mbYesNo, &gallery);
        // The hook refers to boxShot, which ends with this lambda, so it must be removed before
        // returning.
        SetMessageDlgHook({});
        QApplication::quit();
    });
    return QApplication::exec();
}
