#pragma once
// A button of the record navigator: flat tool button with a glyph beside, above or below its
// caption; prior and next repeat while held down.

#include <QToolButton>
#include <functional>
#include <memory>

#include "components/navigator_types.h"

namespace zuli::components {

// Where the glyph stands against the caption.
enum ButtonLayout : std::uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

// The timer behind a button's repeat; tests put a hand-driven one in its place.
class INavRepeatTimer {
  public:
    virtual ~INavRepeatTimer() = default;
    // (Re)starts the single wait; the callback runs once when it has passed.
    virtual void start(int milliseconds, std::function<void()> onTimeout) = 0;
    virtual void stop() = 0;
};

using NavRepeatTimerFactory = std::function<std::unique_ptr<INavRepeatTimer>()>;

std::unique_ptr<INavRepeatTimer> MakeQtRepeatTimer();

class NavButton : public QToolButton {
    Q_OBJECT
  public:
    static constexpr int kRepeatDelay = 400;
    static constexpr int kRepeatInterval = 100;

    explicit NavButton(TButtonID id, QWidget* parent = nullptr);
    ~NavButton() override;

    TButtonID ID() const { return id_; }

    bool Repeating() const { return repeating_; }
    void setRepeating(bool repeating);
    void setRepeatTimer(std::unique_ptr<INavRepeatTimer> timer);

    ButtonLayout GlyphLayout() const { return layout_; }
    void setGlyphLayout(ButtonLayout layout);

  signals:
    // One step of the repeat while the button is held down (the click on release comes apart).
    void repeatStep(zuli::components::TButtonID id);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void onRepeatTimeout();
    void stopRepeat();

    TButtonID id_;
    bool repeating_ = false;
    ButtonLayout layout_ = blGlyphLeft;
    std::unique_ptr<INavRepeatTimer> timer_;
};

}  // namespace zuli::components
