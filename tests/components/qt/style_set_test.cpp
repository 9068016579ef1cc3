#include "components/qt/style_set.h"

#include <QtTest>
#include <stdexcept>

using namespace zuli::components;

namespace {

// A control that takes both attributes and counts how often it was styled.
class StyledBox : public QWidget,
                  public StyledControl,
                  public StyleColorTarget,
                  public StyleFontTarget {
  public:
    // The link gets this object as its target, and the look is then delivered through the two
    // apply methods below.
    explicit StyledBox(QWidget* parent = nullptr) : QWidget(parent), link_(this) {}
    TStyleLink& StyleLink() override { return link_; }
    // Counts colour calls alone, so one complete styling, colour and font together, adds one to
    // the counter and not two.
    void applyStyleColor(const QColor& c) override {
        color = c;
        ++styled;
    }
    void applyStyleFont(const QFont& f) override { font = f; }

    // Magenta and the font "Own" are start values that giveDistinctLooks does not hand out: its
    // colours have a red part and nothing else. A box still in magenta has therefore not been
    // styled.
    QColor color{Qt::magenta};
    QFont font{QStringLiteral("Own"), 7};
    int styled = 0;

  private:
    // Declared last, so it is built after the colour, font and counter it may write to, and
    // destroyed before them.
    TStyleLink link_;
};

// Takes a colour but has no font to give.
class ColourOnly : public QObject, public StyleColorTarget {
  public:
    // This target has no link of its own, so the test that uses it creates a TStyleLink beside it.
    void applyStyleColor(const QColor& c) override { color = c; }
    QColor color;
};

// Throws once armed. Linking styles the target at once, so a test must link it first and arm it
// afterwards.
class Failing : public QObject, public StyleColorTarget {
  public:
    void applyStyleColor(const QColor&) override {
        if (armed) throw std::runtime_error("cannot paint");
    }
    bool armed = false;
};

// Gives each slot a look that no other slot has, so that a mix-up of slots shows. The slot at
// index 2 gets red 10 * 3 = 30, the font "Font2" and 9 + 2 = 11 points. The red value stays within
// 255 for up to 25 slots.
void giveDistinctLooks(TStyleSet& set) {
    int i = 0;
    for (StyleSlot slot : kStyleSlots) {
        set.style(slot).setColor(QColor::fromRgb(10 * (i + 1), 0, 0));
        set.style(slot).setFont(QFont(QStringLiteral("Font%1").arg(i), 9 + i));
        ++i;
    }
}

}  // namespace

// Qt Test runs the private slots in the order of declaration and feeds a slot from the one with
// the same name plus _data.
class StyleSetTest : public QObject {
    Q_OBJECT
  private slots:
    void controlTypeChoosesStyle_data();
    void controlTypeChoosesStyle();
    void linkWithoutSetStylesNothingUntilSetGiven();
    void colourRestylesOnlyWhenChangedFontAlways();
    void removedLinkIsNoLongerStyled();
    void controlLackingFontKeepsIt();
    void assignCopiesFontAndDoesNotRefresh();
    void refreshStopsQuietlyOnError();
    void ownChangesStayUntilNextEvent();
    void moveToAnotherSetLeavesTheOld();
    void linkAssignTakesTypeAndSet();
    void setGoingAwayClearsLinks();
    void controlGoingAwayLeavesSet();
    void linkingAWindow();
};

void StyleSetTest::controlTypeChoosesStyle_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("slot");  // -1: nothing is styled
    QTest::newRow("ctNone") << 0 << int(StyleSlot::None);
    QTest::newRow("ctDisplay") << 1 << int(StyleSlot::Display);
    QTest::newRow("ctMustKeyin") << 2 << int(StyleSlot::MustKeyin);
    QTest::newRow("ctCode") << 3 << int(StyleSlot::Code);
    QTest::newRow("ctIgnore") << 4 << int(StyleSlot::Ignore);
    QTest::newRow("ctInQuery") << 5 << int(StyleSlot::InQuery);
    // 6 is the first number after the six known types and 255 the largest a byte holds; both must
    // leave the control alone.
    QTest::newRow("outside") << 6 << -1;
    QTest::newRow("byte max") << 255 << -1;
}

void StyleSetTest::controlTypeChoosesStyle() {
    QFETCH(int, type);
    QFETCH(int, slot);
    TStyleSet set;
    giveDistinctLooks(set);
    StyledBox box;
    // The type is set while there is no set yet, so the one styling that follows comes from
    // linking and already uses the slot under test.
    box.StyleLink().setControlType(static_cast<TControlType>(type));
    box.StyleLink().setStyleSet(&set);
    if (slot < 0) {
        QCOMPARE(box.styled, 0);
        QCOMPARE(box.color, QColor(Qt::magenta));
        return;
    }
    const TStyleCont& style = set.style(static_cast<StyleSlot>(slot));
    QCOMPARE(box.color, style.Color());
    QCOMPARE(box.font, style.Font());
}

void StyleSetTest::linkWithoutSetStylesNothingUntilSetGiven() {
    TStyleSet set;
    giveDistinctLooks(set);
    StyledBox box;
    box.StyleLink().setControlType(ctCode);
    QCOMPARE(box.StyleLink().ControlType(), ctCode);
    QCOMPARE(box.styled, 0);
    // Even an explicit request does nothing while the link has no set to read from.
    box.StyleLink().ApplyStyle();
    QCOMPARE(box.styled, 0);

    box.StyleLink().setStyleSet(&set);
    QCOMPARE(box.styled, 1);
    QCOMPARE(box.color, set.Code().Color());
    // The same type again is no event.
    box.StyleLink().setControlType(ctCode);
    QCOMPARE(box.styled, 1);
}

void StyleSetTest::colourRestylesOnlyWhenChangedFontAlways() {
    TStyleSet set;
    StyledBox a, b;
    a.StyleLink().setStyleSet(&set);
    b.StyleLink().setStyleSet(&set);
    b.StyleLink().setControlType(ctDisplay);
    QCOMPARE(a.styled, 1);
    // One styling for the link to the set, with the None style, and a second for the change of
    // type to Display.
    QCOMPARE(b.styled, 2);

    // Setting the colour a style already has is not a change, so neither count moves.
    set.None().setColor(set.None().Color());
    QCOMPARE(a.styled, 1);
    QCOMPARE(b.styled, 2);

    // A style change restyles every link of the set, not only those using that style.
    set.None().setColor(Qt::yellow);
    QCOMPARE(a.styled, 2);
    QCOMPARE(b.styled, 3);
    QCOMPARE(a.color, QColor(Qt::yellow));
    QCOMPARE(b.color, set.Display().Color());

    // A font is passed on without a comparison: setting the same one again still restyles both
    // boxes, from 2 to 3 and from 3 to 4.
    set.None().setFont(set.None().Font());
    QCOMPARE(a.styled, 3);
    QCOMPARE(b.styled, 4);
}

void StyleSetTest::removedLinkIsNoLongerStyled() {
    TStyleSet set;
    StyledBox first, second;
    first.StyleLink().setStyleSet(&set);
    second.StyleLink().setStyleSet(&set);
    // Removal goes through the set here, not through the link. The first box keeps the single
    // styling it got when it was linked.
    set.RemoveLink(&first.StyleLink());
    set.None().setColor(Qt::green);
    QCOMPARE(first.styled, 1);
    QCOMPARE(second.styled, 2);
    QCOMPARE(second.color, QColor(Qt::green));
    QCOMPARE(set.Links().size(), std::size_t{1});
}

void StyleSetTest::controlLackingFontKeepsIt() {
    TStyleSet set;
    set.None().setColor(Qt::cyan);
    ColourOnly plain;
    // The link is declared after its control and so is destroyed first, while the control still
    // exists.
    TStyleLink link(&plain);
    link.setStyleSet(&set);
    QCOMPARE(plain.color, QColor(Qt::cyan));

    // A plain widget has neither interface: its palette and font stay as they are.
    QWidget widget;
    const QFont before = widget.font();
    const QPalette palette = widget.palette();
    TStyleLink widgetLink(&widget);
    widgetLink.setStyleSet(&set);
    QCOMPARE(widget.font(), before);
    QCOMPARE(widget.palette(), palette);
}

void StyleSetTest::assignCopiesFontAndDoesNotRefresh() {
    TStyleSet source, target;
    source.Display().setColor(Qt::red);
    source.Display().setFont(QFont(QStringLiteral("A"), 20));
    StyledBox box;
    box.StyleLink().setControlType(ctDisplay);
    box.StyleLink().setStyleSet(&target);
    const int before = box.styled;

    // Assigning a whole style copies colour and font but sends nothing to the linked controls; the
    // box shows the new look at the next event.
    target.setDisplay(source.Display());
    QCOMPARE(box.styled, before);
    QCOMPARE(target.Display().Color(), QColor(Qt::red));
    QCOMPARE(target.Display().Font().family(), QStringLiteral("A"));

    // Changing the source afterwards must not show in the target, which proves that the font was
    // copied and is not shared.
    source.Display().setFont(QFont(QStringLiteral("B"), 30));
    QCOMPARE(target.Display().Font().family(), QStringLiteral("A"));
    QCOMPARE(target.Display().Font().pointSize(), 20);
    QVERIFY(&target.Display().Font() != &source.Display().Font());
}

void StyleSetTest::refreshStopsQuietlyOnError() {
    TStyleSet set;
    StyledBox before, after;
    Failing failing;
    TStyleLink failingLink(&failing);
    // The order of linking is what matters: the failing link sits between the other two, so one
    // box is styled before the error and one comes after it.
    before.StyleLink().setStyleSet(&set);
    failingLink.setStyleSet(&set);
    after.StyleLink().setStyleSet(&set);
    QCOMPARE(after.styled, 1);

    failing.armed = true;
    // The exception does not come out of setColor. The first box is already blue, while the last
    // was not reached and keeps its count of 1.
    set.None().setColor(Qt::blue);
    QCOMPARE(before.color, QColor(Qt::blue));
    QCOMPARE(after.styled, 1);
    QVERIFY(after.color != QColor(Qt::blue));

    // The next refresh starts from the first link again.
    failing.armed = false;
    // The colour has to differ from blue, because an equal one would start no refresh.
    set.None().setColor(Qt::red);
    QCOMPARE(after.color, QColor(Qt::red));
}

void StyleSetTest::ownChangesStayUntilNextEvent() {
    TStyleSet set;
    set.None().setColor(Qt::white);
    StyledBox box;
    box.StyleLink().setStyleSet(&set);
    box.color = Qt::black;  // the control recolours itself
    // White is already the style's colour, so no refresh overwrites the black. Linking the same
    // set again below is no event either.
    set.None().setColor(Qt::white);
    QCOMPARE(box.color, QColor(Qt::black));
    box.StyleLink().setStyleSet(&set);
    QCOMPARE(box.color, QColor(Qt::black));
    // A new type is an event, so the look of the set replaces the control's own colour.
    box.StyleLink().setControlType(ctMustKeyin);
    QCOMPARE(box.color, set.MustKeyin().Color());
}

void StyleSetTest::moveToAnotherSetLeavesTheOld() {
    TStyleSet one, two;
    two.None().setColor(Qt::darkRed);
    StyledBox box;
    box.StyleLink().setStyleSet(&one);
    // Giving a second set takes the link out of the first one, so a link is registered with one
    // set at a time.
    box.StyleLink().setStyleSet(&two);
    QCOMPARE(box.color, QColor(Qt::darkRed));
    QVERIFY(one.Links().empty());
    QCOMPARE(two.Links().size(), std::size_t{1});

    const int styled = box.styled;
    one.None().setColor(Qt::darkBlue);
    QCOMPARE(box.styled, styled);

    // A null set unregisters the link and leaves the last look in place.
    box.StyleLink().setStyleSet(nullptr);
    QVERIFY(two.Links().empty());
    QCOMPARE(box.styled, styled);
}

void StyleSetTest::linkAssignTakesTypeAndSet() {
    TStyleSet set;
    giveDistinctLooks(set);
    StyledBox source, target;
    source.StyleLink().setControlType(ctIgnore);
    source.StyleLink().setStyleSet(&set);

    // The target registers itself with the source's set, next to the source, which is why the set
    // then holds two links.
    target.setStyleLink(source.StyleLink());
    QCOMPARE(target.StyleLink().ControlType(), ctIgnore);
    QCOMPARE(target.StyleLink().StyleSet(), &set);
    QCOMPARE(target.color, set.Ignore().Color());
    QCOMPARE(set.Links().size(), std::size_t{2});

    // Assigning a link without a set unregisters the target and styles nothing.
    StyledBox loose;
    loose.StyleLink().setControlType(ctDisplay);
    const int styled = target.styled;
    target.setStyleLink(loose.StyleLink());
    QCOMPARE(target.StyleLink().StyleSet(), nullptr);
    QCOMPARE(target.StyleLink().ControlType(), ctDisplay);
    QCOMPARE(target.styled, styled);
    QCOMPARE(set.Links().size(), std::size_t{1});
}

void StyleSetTest::setGoingAwayClearsLinks() {
    StyledBox box;
    {
        // The set lives in the inner block and the box outside it, so the set is destroyed first
        // and has to clear the pointer in the link.
        TStyleSet set;
        box.StyleLink().setStyleSet(&set);
    }
    QCOMPARE(box.StyleLink().StyleSet(), nullptr);
    const int styled = box.styled;
    box.StyleLink().setControlType(ctDisplay);  // must not reach the freed set
    box.StyleLink().ApplyStyle();
    QCOMPARE(box.styled, styled);
    QCOMPARE(box.StyleLink().ControlType(), ctDisplay);
}

void StyleSetTest::controlGoingAwayLeavesSet() {
    TStyleSet set;
    StyledBox survivor;
    {
        // Here the control goes first. Its link must leave the list, or the colour change below
        // would call into a destroyed box.
        StyledBox gone;
        gone.StyleLink().setStyleSet(&set);
        survivor.StyleLink().setStyleSet(&set);
    }
    QCOMPARE(set.Links().size(), std::size_t{1});
    set.None().setColor(Qt::gray);
    QCOMPARE(survivor.color, QColor(Qt::gray));
}

void StyleSetTest::linkingAWindow() {
    TStyleSet set, other;
    // Declared after both sets, so the window and the children it owns are destroyed while the
    // sets still exist.
    QWidget window;
    auto* direct = new StyledBox(&window);
    auto* group = new QWidget(&window);
    auto* nested = new StyledBox(group);
    auto* owner = new StyledBox(&window);
    auto* part = new StyledBox(owner);  // a sub-control: belongs to its owner, not the window
    auto* linked = new StyledBox(&window);
    linked->StyleLink().setStyleSet(&other);

    // The walk goes through the plain group widget to reach the nested box, but not into a styled
    // control. A link that already has a set keeps it.
    LinkStyledControls(&window, &set);
    QCOMPARE(direct->StyleLink().StyleSet(), &set);
    QCOMPARE(nested->StyleLink().StyleSet(), &set);
    QCOMPARE(owner->StyleLink().StyleSet(), &set);
    QCOMPARE(part->StyleLink().StyleSet(), nullptr);
    QCOMPARE(linked->StyleLink().StyleSet(), &other);
    QCOMPARE(direct->styled, 1);
    // Registration follows the window's order of controls.
    const std::vector<TStyleLink*> expected{&direct->StyleLink(), &nested->StyleLink(),
                                            &owner->StyleLink()};
    QVERIFY(set.Links() == expected);
}

// Creates the application object first, which Qt requires before a QWidget is constructed.
QTEST_MAIN(StyleSetTest)
#include "style_set_test.moc"
