/*
 * Carries colours and fonts from a set's styles to the controls linked to it. A link registers
 * itself with its set; a style's setter makes the set walk its links, and each link picks the
 * style for its control type and hands it to its control. Set and links hold plain pointers to
 * each other, so whichever is destroyed first detaches itself from the other.
 */
#include "components/qt/style_set.h"

#include <QPalette>
#include <algorithm>

namespace zuli::components {

void StyledControl::setStyleLink(const TStyleLink& source) { StyleLink().Assign(source); }

// ---------------------------------------------------------------------------------------------

TStyleCont::TStyleCont(TStyleSet& owner)
    : font_(QStringLiteral("System"), 12),
      color_(QPalette().color(QPalette::Base)),
      owner_(owner) {}

void TStyleCont::setFont(const QFont& font) {
    font_ = font;
    owner_.RefreshLinks();
}

void TStyleCont::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    owner_.RefreshLinks();
}

// Writes the fields directly instead of through the setters, so linked controls show the copied
// look only after a later refresh. The owning set stays the same.
void TStyleCont::Assign(const TStyleCont& source) {
    if (&source == this) return;
    color_ = source.color_;
    font_ = source.font_;
}

// The casts go sideways from QObject to an unrelated interface, so they depend on the control's
// runtime type; a null control or a missing interface simply yields null and is skipped.
void TStyleCont::ApplyTo(QObject* control) const {
    if (auto* target = dynamic_cast<StyleColorTarget*>(control)) target->applyStyleColor(color_);
    if (auto* target = dynamic_cast<StyleFontTarget*>(control))
        target->applyStyleFont(QFont(font_));
}

// ---------------------------------------------------------------------------------------------

TStyleLink::TStyleLink(QObject* control) : control_(control) {}

TStyleLink::~TStyleLink() {
    if (set_) set_->RemoveLink(this);
}

// set_ must be assigned before ApplyStyle, which reads it. Passing null only unregisters: the
// control keeps the look it had last.
void TStyleLink::setStyleSet(TStyleSet* set) {
    if (set == set_) return;
    if (set_) set_->RemoveLink(this);
    set_ = set;
    if (set_) {
        set_->AddLink(this);
        ApplyStyle();
    }
}

void TStyleLink::setControlType(TControlType type) {
    if (type == controlType_) return;
    controlType_ = type;
    ApplyStyle();
}

// The type is copied first so that joining a new set already styles with it. The final ApplyStyle
// is needed when both links share a set, because setStyleSet then returns early.
void TStyleLink::Assign(const TStyleLink& source) {
    controlType_ = source.controlType_;
    setStyleSet(source.set_);
    ApplyStyle();
}

void TStyleLink::ApplyStyle() {
    if (!set_) return;
    const auto slot = styleForControlType(controlType_);
    if (!slot) return;
    set_->style(*slot).ApplyTo(control_);
}

// ---------------------------------------------------------------------------------------------

TStyleSet::TStyleSet(QObject* owner)
    : QObject(owner),
      styles_{{TStyleCont(*this), TStyleCont(*this), TStyleCont(*this), TStyleCont(*this),
               TStyleCont(*this), TStyleCont(*this)}} {}

TStyleSet::~TStyleSet() {
    // The controls outlive us here: their links must not reach a freed set.
    for (TStyleLink* link : links_) link->set_ = nullptr;
}

TStyleCont& TStyleSet::style(StyleSlot slot) { return styles_[static_cast<std::size_t>(slot)]; }

// A link is kept once however often it is added, so a refresh does not style it twice.
void TStyleSet::AddLink(TStyleLink* link) {
    if (!link) return;
    if (std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
}

void TStyleSet::RemoveLink(TStyleLink* link) {
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

void TStyleSet::RefreshLinks() {
    // By index: styling a control may register or drop links.
    try {
        for (std::size_t i = 0; i < links_.size(); ++i) links_[i]->ApplyStyle();
    } catch (...) {
        // Styling is cosmetic; a control that fails keeps the rest of the window usable.
    }
}

// ---------------------------------------------------------------------------------------------

namespace {

void linkChildren(QObject* parent, TStyleSet* set) {
    // Works on a copy of the child list, so styling that adds or removes children does not disturb
    // the loop.
    const QObjectList children = parent->children();
    for (QObject* child : children) {
        if (auto* styled = dynamic_cast<StyledControl*>(child)) {
            TStyleLink& link = styled->StyleLink();
            // A link that already has a set keeps it, which makes repeated calls harmless.
            if (!link.StyleSet()) link.setStyleSet(set);
            continue;
        }
        linkChildren(child, set);
    }
}

}  // namespace

void LinkStyledControls(QObject* window, TStyleSet* set) {
    if (!window || !set) return;
    linkChildren(window, set);
}

}  // namespace zuli::components
