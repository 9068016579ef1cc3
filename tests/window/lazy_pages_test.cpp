// Pages made when first needed: one made after a file was read shows what one made before it
// shows, and a check that turns to a page never made finds its field there.

#include <QFile>

#include "application/codelists.h"
#include "application/fields.h"
#include "application/lists.h"
#include "components/qt/code_box.h"
#include "extras_fixture.h"

using zuli::application::Control;
using zuli::application::FieldInfo;
using zuli::application::fields;
using zuli::application::Flow;
using zuli::application::Page;
using zuli::testing::WindowFixture;
using zuli::window::FormView;

namespace {

const QString kFile = QStringLiteral(ZULI_TEST_DATA "/printing/kind1_lists.QMR");

// What a field shows: its value (a code box's name too), marking, and whether it is hidden or
// disabled.
struct Shown {
    std::string value;
    QString name;
    QColor colour;
    bool hidden = false;
    bool enabled = false;
    bool operator==(const Shown&) const = default;
};

Shown shown(FormView& view, Control c) {
    QWidget* w = view.fields().widget(c);
    if (!w) return {};
    auto* box = qobject_cast<zuli::components::THCodeBox*>(w);
    return {view.fields().value(c), box ? box->ListPart()->currentText() : QString(),
            view.fields().color(c), w->isHidden(), w->isEnabled()};
}

// Reads the file and picks a sub-mode, a code box on the sites page, as typing its code does.
std::string readAndPickASubMode(WindowFixture& f) {
    f.window->openFile(kFile);
    const std::string code(
        zuli::application::codeList(zuli::application::CodeListId::SubModes).items.back().code);
    (void)f.window->Form()->run([&] { return f.state().edit(Control::HCodeBox6, code); });
    return code;
}

// Every field and list as a window shows them once all its pages were made before the read.
struct Snapshot {
    std::vector<Shown> fields;
    std::vector<int> gridRows;
};

Snapshot madeBeforeReading() {
    WindowFixture f(QStringLiteral("QMR1121"));
    readAndPickASubMode(f);
    f.settle();
    Snapshot s;
    for (const FieldInfo& info : fields())
        s.fields.push_back(shown(*f.window->Form(), info.control));
    for (const auto& list : zuli::application::lists())
        s.gridRows.push_back(f.grid(list.grid.data())->model()->rowCount());
    // The code box shows the name of the code it was given.
    if (s.fields[zuli::application::controlIndex(Control::HCodeBox6)].name.isEmpty())
        QTest::qFail("no sub-mode name", __FILE__, __LINE__);
    return s;
}

std::optional<Control> controlOfKey(std::string_view key) {
    for (const FieldInfo& info : fields())
        if (info.key == key) return info.control;
    return std::nullopt;
}

}  // namespace

class LazyPagesTest : public QObject {
    Q_OBJECT
  private slots:
    void aPageMadeAfterAReadShowsTheRead_data();
    void aPageMadeAfterAReadShowsTheRead();
    void aCheckTurnsToAFieldOnAPageNeverMade();
    void aPageTurnedToBeforeTheIdleRoundsShowsAtOnce();
};

void LazyPagesTest::aPageMadeAfterAReadShowsTheRead_data() {
    QTest::addColumn<bool>("turnedTo");  // the model turns to the pages; else the idle rounds
    QTest::newRow("idle") << false;
    QTest::newRow("turned to") << true;
}

void LazyPagesTest::aPageMadeAfterAReadShowsTheRead() {
    QFETCH(bool, turnedTo);
    const Snapshot before = madeBeforeReading();

    WindowFixture f(QStringLiteral("QMR1121"), {2024, 5, 1}, WindowFixture::Start::NotShown);
    FormView& view = *f.window->Form();
    const Page pages[] = {Page::TabSheet14, Page::TabSheet5, Page::TabSheet10};
    for (Page p : pages) QVERIFY(!view.pages().isBuilt(p));
    QVERIFY(!f.find("Edit1"));
    const std::string subMode = readAndPickASubMode(f);
    QCOMPARE(f.state().text(Control::Edit1), std::string("佐立電機股份有限公司"));
    QCOMPARE(f.state().text(Control::HCodeBox6), subMode);
    // Reading needs no widget: the model holds the values.
    for (Page p : pages) QVERIFY(!view.pages().isBuilt(p));

    if (turnedTo) {
        for (Page p : pages) {
            (void)view.run([&] {
                f.state().turnTo(p);
                return Flow::Go;
            });
            QVERIFY(view.pages().isBuilt(p));
        }
    }
    f.showAtRest();
    for (const FieldInfo& info : fields()) {
        if (turnedTo && std::find(std::begin(pages), std::end(pages), info.page) == std::end(pages))
            continue;
        QVERIFY2(view.pages().isBuilt(info.page), info.name.data());
        const Shown& want = before.fields[zuli::application::controlIndex(info.control)];
        const Shown got = shown(view, info.control);
        QVERIFY2(got == want,
                 qPrintable(QString::fromUtf8(info.name.data()) + QStringLiteral(": ") +
                            QString::fromStdString(got.value) + QStringLiteral(" / ") +
                            QString::fromStdString(want.value)));
    }
    std::size_t i = 0;
    for (const auto& list : zuli::application::lists()) {
        if (!turnedTo ||
            std::find(std::begin(pages), std::end(pages), list.page) != std::end(pages))
            QCOMPARE(f.grid(list.grid.data())->model()->rowCount(), before.gridRows[i]);
        ++i;
    }
    QCOMPARE(f.count("AdvSG1"), QStringLiteral("1"));
}

void LazyPagesTest::aCheckTurnsToAFieldOnAPageNeverMade() {
    // The application without the applicant's name.
    QFile in(kFile);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QByteArray gaps;
    for (const QByteArray& line : in.readAll().split('\n'))
        if (!line.startsWith("NAMECHINESE=")) gaps += line + '\n';

    WindowFixture f(QStringLiteral("QMR1121"), {2024, 5, 1}, WindowFixture::Start::NotShown);
    QFile out(f.path(QStringLiteral("gaps.QMR")));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(gaps);
    out.close();
    f.window->openFile(out.fileName());
    FormView& view = *f.window->Form();
    QVERIFY(!view.pages().isBuilt(Page::TabSheet14));
    const Control name = *controlOfKey("NAMECHINESE");

    f.window->SpeedButton5Click();  // the save runs the check first
    QCOMPARE(f.boxes.size(), std::size_t(1));
    QVERIFY(f.requests.empty());  // no save dialog
    QVERIFY(view.pages().isBuilt(Page::TabSheet14));
    QCOMPARE(view.pages().PageControl1->currentWidget(), view.pages().sheet(Page::TabSheet14));
    QWidget* field = view.fields().keyTarget(name);
    QCOMPARE(f.window->focusWidget(), field);

    // Shown, the window has the focus there.
    f.showAtRest();
    QCOMPARE(f.focused(), field);
    QVERIFY(field->isVisible());
}

void LazyPagesTest::aPageTurnedToBeforeTheIdleRoundsShowsAtOnce() {
    WindowFixture f(QStringLiteral("QMR1121"), {2024, 5, 1}, WindowFixture::Start::NotShown);
    FormView& view = *f.window->Form();
    f.window->show();  // no event is delivered before the turn
    QVERIFY(!view.pages().isBuilt(Page::TabSheet14));
    // As a click on the tab turns it.
    view.pages().PageControl1->setCurrentWidget(view.pages().sheet(Page::TabSheet14));
    QVERIFY(view.pages().isBuilt(Page::TabSheet14));
    QCOMPARE(f.state().activePage(zuli::application::PageControl::PageControl1), Page::TabSheet14);
    // Its fields are on screen now, not a round of the event loop later.
    QVERIFY(view.fields().widget(Control::Edit1)->isVisible());
    QVERIFY(view.fields().label(Control::Edit1)->isVisible());

    // A sub-page of the product: a page of its own, not in a scroll area.
    QVERIFY(!view.pages().isBuilt(Page::TabSheet8));
    view.pages().PageControl1->setCurrentWidget(view.pages().sheet(Page::TabSheet2));
    view.pages().PageControl2->setCurrentWidget(view.pages().sheet(Page::TabSheet6));
    view.pages().PageControl3->setCurrentWidget(view.pages().sheet(Page::TabSheet8));
    QVERIFY(view.fields().widget(Control::Edit14)->isVisible());
    QVERIFY(view.pages().grid(zuli::application::ListId::AdvSG3)->isVisible());
    f.settle();
    QVERIFY(view.fields().widget(Control::Edit14)->isVisible());
}

QTEST_MAIN(LazyPagesTest)
#include "lazy_pages_test.moc"
