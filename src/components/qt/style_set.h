#pragma once
// The style set: six looks (colour and font) that styled controls take by the role of their
// field. Each styled control owns one TStyleLink naming its control type and its set; changing a
// style restyles every control linked to the set.
//
// A control shows the set's colour and font only when it implements StyleColorTarget and
// StyleFontTarget; a control lacking one of them keeps that attribute. A control that owns a
// link implements StyledControl so that a window can find and link it.

#include <QColor>
#include <QFont>
#include <QObject>
#include <QVariant>
#include <array>
#include <vector>

#include "components/style_tables.h"

namespace zuli::components {

class TStyleSet;

// A control that takes the colour of a style (usually its background).
class StyleColorTarget {
  public:
    virtual ~StyleColorTarget() = default;
    virtual void applyStyleColor(const QColor& color) = 0;
};

// A control that takes the font of a style; it receives its own copy.
class StyleFontTarget {
  public:
    virtual ~StyleFontTarget() = default;
    virtual void applyStyleFont(const QFont& font) = 0;
};

class TStyleLink;

// A control that owns one style link.
class StyledControl {
  public:
    virtual ~StyledControl() = default;
    virtual TStyleLink& StyleLink() = 0;
    // Assigns into the control's own link; the link object is never replaced.
    void setStyleLink(const TStyleLink& source);
};

// One look of a style set.
class TStyleCont {
  public:
    explicit TStyleCont(TStyleSet& owner);
    TStyleCont(const TStyleCont&) = delete;
    TStyleCont& operator=(const TStyleCont&) = delete;

    const QFont& Font() const { return font_; }
    // Always restyles every link of the set, even when the font is the same.
    void setFont(const QFont& font);

    const QColor& Color() const { return color_; }
    // Restyles the links only when the colour differs.
    void setColor(const QColor& color);

    // Copies colour and font; the links are not restyled.
    void Assign(const TStyleCont& source);

    // Gives the control this style's colour and font, as far as it can take them.
    void ApplyTo(QObject* control) const;

    TStyleSet& StyleSet() const { return owner_; }

  private:
    QFont font_;
    QColor color_;
    TStyleSet& owner_;
};

// The link between a styled control and a style set.
class TStyleLink {
  public:
    explicit TStyleLink(QObject* control);
    virtual ~TStyleLink();
    TStyleLink(const TStyleLink&) = delete;
    TStyleLink& operator=(const TStyleLink&) = delete;

    QObject* Control() const { return control_; }

    TStyleSet* StyleSet() const { return set_; }
    // Registers with the new set (leaving the old one) and styles the control when there is one.
    void setStyleSet(TStyleSet* set);

    TControlType ControlType() const { return controlType_; }
    void setControlType(TControlType type);

    // Takes the source's control type and set, then restyles.
    void Assign(const TStyleLink& source);

    // Styles the control by the set's style for the control type; nothing without a set.
    void ApplyStyle();

  private:
    friend class TStyleSet;
    QObject* control_;
    TStyleSet* set_ = nullptr;
    TControlType controlType_ = ctNone;
};

// The link of a data-bound edit on a core: it can carry its last saved value into the next new
// record.
class TStyleIO : public TStyleLink {
  public:
    using TStyleLink::TStyleLink;

    bool Remain() const { return remain_; }
    void setRemain(bool remain) { remain_ = remain; }

    const QVariant& RememberedValue() const { return remembered_; }
    void setRememberedValue(const QVariant& value) { remembered_ = value; }

  private:
    bool remain_ = false;
    QVariant remembered_;
};

class TStyleSet : public QObject {
    Q_OBJECT
  public:
    explicit TStyleSet(QObject* owner = nullptr);
    // Clears the set of every link still registered; the links belong to their controls.
    ~TStyleSet() override;

    TStyleCont& Display() { return style(StyleSlot::Display); }
    TStyleCont& MustKeyin() { return style(StyleSlot::MustKeyin); }
    TStyleCont& None() { return style(StyleSlot::None); }
    TStyleCont& InQuery() { return style(StyleSlot::InQuery); }
    TStyleCont& Code() { return style(StyleSlot::Code); }
    TStyleCont& Ignore() { return style(StyleSlot::Ignore); }
    void setDisplay(const TStyleCont& s) { Display().Assign(s); }
    void setMustKeyin(const TStyleCont& s) { MustKeyin().Assign(s); }
    void setNone(const TStyleCont& s) { None().Assign(s); }
    void setInQuery(const TStyleCont& s) { InQuery().Assign(s); }
    void setCode(const TStyleCont& s) { Code().Assign(s); }
    void setIgnore(const TStyleCont& s) { Ignore().Assign(s); }

    TStyleCont& style(StyleSlot slot);

    // Registration, as done by TStyleLink::setStyleSet; a null link is ignored.
    void AddLink(TStyleLink* link);
    void RemoveLink(TStyleLink* link);
    const std::vector<TStyleLink*>& Links() const { return links_; }

    // Restyles every link in registration order; an error styling one link ends the refresh
    // quietly, the links after it keep their look.
    void RefreshLinks();

  private:
    std::vector<TStyleLink*> links_;
    std::array<TStyleCont, kStyleCount> styles_;
};

// Links every styled control under the window that has no set yet to the given set. Controls
// inside a styled control (the edit of a code box) belong to it and are left out.
void LinkStyledControls(QObject* window, TStyleSet* set);

}  // namespace zuli::components
