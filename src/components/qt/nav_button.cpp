/*
 * Gives a tool button its own painting and a repeat while it is held. A left press starts a first
 * wait of kRepeatDelay; onRepeatTimeout() then emits repeatStep and rearms itself with the shorter
 * kRepeatInterval until stopRepeat() is called or the button is no longer down. Release, disabling
 * and hiding all stop it. The timer sits behind an interface, so another can be put in its place.
 */
#include "components/qt/nav_button.h"

#include <QMouseEvent>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTimer>

namespace zuli::components {

namespace {

class QtRepeatTimer : public INavRepeatTimer {
  public:
    QtRepeatTimer() {
        // Each step starts the next wait itself, so the timer must not run on by its own; the
        // precise type avoids the coarse default, which may be off by five percent.
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (onTimeout_) onTimeout_();
        });
    }
    void start(int milliseconds, std::function<void()> onTimeout) override {
        onTimeout_ = std::move(onTimeout);
        timer_.start(milliseconds);
    }
    void stop() override { timer_.stop(); }

  private:
    QTimer timer_;
    std::function<void()> onTimeout_;
};

}  // namespace

std::unique_ptr<INavRepeatTimer> MakeQtRepeatTimer() { return std::make_unique<QtRepeatTimer>(); }

NavButton::NavButton(TButtonID id, QWidget* parent) : QToolButton(parent), id_(id) {
    setFocusPolicy(Qt::NoFocus);  // the focus stays in the window's fields
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

NavButton::~NavButton() = default;

void NavButton::setRepeating(bool repeating) {
    repeating_ = repeating;
    // A timer set earlier through setRepeatTimer() is kept.
    if (repeating_ && !timer_) timer_ = MakeQtRepeatTimer();
    if (!repeating_) stopRepeat();
}

void NavButton::setRepeatTimer(std::unique_ptr<INavRepeatTimer> timer) {
    // The old timer is stopped before it is replaced, and the new one waits for the next press.
    stopRepeat();
    timer_ = std::move(timer);
}

void NavButton::setGlyphLayout(ButtonLayout layout) {
    if (layout == layout_) return;
    layout_ = layout;
    update();
}

void NavButton::mousePressEvent(QMouseEvent* event) {
    // The base class has to go first: it sets the down state that the test below reads.
    QToolButton::mousePressEvent(event);
    if (repeating_ && timer_ && event->button() == Qt::LeftButton && isDown()) {
        timer_->start(kRepeatDelay, [this] { onRepeatTimeout(); });
    }
}

void NavButton::mouseReleaseEvent(QMouseEvent* event) {
    // Stopped before the base class emits clicked, so no step is pending while the click is
    // handled. Held for 650 ms, a button gives steps at 400, 500 and 600 ms and then the click.
    stopRepeat();
    QToolButton::mouseReleaseEvent(event);
}

void NavButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange && !isEnabled()) stopRepeat();
    QToolButton::changeEvent(event);
}

void NavButton::hideEvent(QHideEvent* event) {
    stopRepeat();
    QToolButton::hideEvent(event);
}

void NavButton::onRepeatTimeout() {
    // Down is false once the pointer has been dragged off the button; the wait is then not
    // renewed, and repeating takes a new press.
    if (!isDown() || !isEnabled()) return;
    // Rearm first: the step may disable the button, which must stop the repeat for good.
    timer_->start(kRepeatInterval, [this] { onRepeatTimeout(); });
    emit repeatStep(id_);
}

void NavButton::stopRepeat() {
    if (timer_) timer_->stop();
}

void NavButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    const QIcon icon = opt.icon;
    const QString text = opt.text;
    // With icon and text taken out, the style draws only the frame; both are placed below, since
    // the tool button styles have no glyph to the right or at the bottom.
    opt.icon = QIcon();
    opt.text.clear();
    p.drawComplexControl(QStyle::CC_ToolButton, opt);

    QRect area = rect().adjusted(3, 2, -3, -2);
    if (isDown() || isChecked()) area.translate(1, 1);
    const QSize glyphSize = icon.isNull() ? QSize() : iconSize();
    const QPixmap glyph =
        icon.isNull() ? QPixmap()
                      : icon.pixmap(glyphSize, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    const QSize textSize = text.isEmpty() ? QSize() : fontMetrics().size(Qt::TextSingleLine, text);
    const int gap = (glyph.isNull() || text.isEmpty()) ? 0 : 3;

    QRect glyphRect(QPoint(), glyphSize);
    QRect textRect(QPoint(), textSize);
    const bool across = layout_ == blGlyphLeft || layout_ == blGlyphRight;
    if (across) {
        // Glyph, gap and text are centred as one block. In a button 80 wide the area starts at 3
        // and is 74 wide; a 16 glyph and a 30 text make 49, so x is 15 and the text starts at 34.
        const int total = glyphSize.width() + gap + textSize.width();
        int x = area.left() + (area.width() - total) / 2;
        const int cy = area.center().y();
        if (layout_ == blGlyphLeft) {
            glyphRect.moveTopLeft(QPoint(x, cy - glyphSize.height() / 2));
            textRect.moveTopLeft(QPoint(x + glyphSize.width() + gap, cy - textSize.height() / 2));
        } else {
            textRect.moveTopLeft(QPoint(x, cy - textSize.height() / 2));
            glyphRect.moveTopLeft(QPoint(x + textSize.width() + gap, cy - glyphSize.height() / 2));
        }
    } else {
        const int total = glyphSize.height() + gap + textSize.height();
        int y = area.top() + (area.height() - total) / 2;
        const int cx = area.center().x();
        if (layout_ == blGlyphTop) {
            glyphRect.moveTopLeft(QPoint(cx - glyphSize.width() / 2, y));
            textRect.moveTopLeft(QPoint(cx - textSize.width() / 2, y + glyphSize.height() + gap));
        } else {
            textRect.moveTopLeft(QPoint(cx - textSize.width() / 2, y));
            glyphRect.moveTopLeft(QPoint(cx - glyphSize.width() / 2, y + textSize.height() + gap));
        }
    }
    if (!glyph.isNull()) p.drawPixmap(glyphRect.topLeft(), glyph);
    if (!text.isEmpty()) {
        p.drawItemText(textRect, Qt::AlignCenter, palette(), isEnabled(), text,
                       QPalette::ButtonText);
    }
}

}  // namespace zuli::components
