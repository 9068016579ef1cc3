/*
 * Shows the built-in guide in a window of its own and puts a button and a key for it on the main
 * window. Both run the same handler, which finds or creates the guide among the main window's
 * children and opens it. The browser takes its pages from the resources, except the page of
 * messages, which it has generated for its scheme on request.
 */
#include "applicant/user_guide.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "applicant/main_window.h"
#include "application/scheme.h"
#include "components/qt/nav_hotkey.h"
#include "components/qt/navigator.h"

// Stands outside the namespace because the macro declares a function that lives in the global one.
static void initGuideResources() { Q_INIT_RESOURCE(user_guide); }

namespace zuli::applicant {

GuideBrowser::GuideBrowser(application::Scheme scheme, QWidget* parent)
    : QTextBrowser(parent), scheme_(scheme) {
    setObjectName(QStringLiteral("GuideBrowser"));
    setOpenExternalLinks(false);
    setOpenLinks(true);
    // Reading text, larger than the window's field captions.
    QFont reading = font();
    // A font sized in pixels reports -1 points, which also ends up as 12 here.
    reading.setPointSizeF(std::max(reading.pointSizeF(), 12.0));
    setFont(reading);
}

QVariant GuideBrowser::loadResource(int type, const QUrl& name) {
    // Only the page itself is generated; its images or styles, like the other pages, go the usual
    // way through the base class.
    if (type == QTextDocument::HtmlResource && name == QUrl(QString::fromLatin1(kGuideMessages)))
        return GuideMessagesHtml(scheme_);
    return QTextBrowser::loadResource(type, name);
}

UserGuide::UserGuide(application::Scheme scheme, QWidget* parent)
    : QDialog(parent, Qt::Window), browser_(new GuideBrowser(scheme, this)) {
    initGuideResources();
    setObjectName(QStringLiteral("UserGuide"));
    setWindowTitle(QString::fromUtf8(kUserGuideTitle) + QStringLiteral(" — ") +
                   QString::fromUtf8(application::schemeTexts(scheme).caption.data()));
    // Room for the frame and a panel on a 1024 x 700 screen; smaller on a smaller one.
    const QSize room = screen() ? screen()->availableGeometry().size() * 9 / 10 : QSize(900, 620);
    // On a 1024 x 700 area the limit is about 922 x 630, so 900 x 620 stays; on 800 x 600 the
    // window becomes 720 x 540.
    resize(QSize(900, 620).boundedTo(room));

    auto* contents = new QPushButton(QStringLiteral("目錄"), this);
    auto* back = new QPushButton(QStringLiteral("上一頁"), this);
    auto* close = new QPushButton(QStringLiteral("關閉"), this);
    // The signal connected below reports changes only, so the state at the start is set by hand.
    back->setEnabled(false);
    connect(contents, &QPushButton::clicked, browser_, &QTextBrowser::home);
    connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_, 1);
}

void UserGuide::open() {
    // Closing only hides the window, so opening it again returns to the page last read.
    if (browser_->source().isEmpty()) browser_->setSource(QUrl(QString::fromLatin1(kGuideIndex)));
    show();
    raise();
    activateWindow();
}

QToolButton* installUserGuide(TfmBase1& window) {
    // The navigator's help key (F1 unless changed); its own help button is hidden here.
    const QKeySequence helpKey = components::ShortcutToKeySequence(window.NAV->HotKey().Help());
    auto* button = new QToolButton(window.NAV);
    button->setObjectName(QStringLiteral("UserGuideButton"));
    button->setText(QString::fromUtf8(kUserGuideCaption) + QLatin1Char(' ') +
                    helpKey.toString(QKeySequence::NativeText));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Without focus of its own, a click on the button leaves the cursor in the field being edited.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    frame::fitCommandButton(button, window.NAV->ButtonHeight());
    // Called after the button has its caption and size, so that the row is laid out with them.
    window.NAV->LayoutButtons();

    auto* key = new QAction(&window);
    key->setObjectName(QStringLiteral("ActionUserGuide"));
    key->setShortcut(helpKey);
    key->setShortcutContext(Qt::WindowShortcut);
    // TfmBase1 declares an addAction of its own that hides the one of QWidget; the cast reaches
    // the latter.
    static_cast<QWidget&>(window).addAction(key);

    const auto show = [&window] {
        // The guide is the window's child, which is how later calls find it and why it goes when
        // the window goes. No pointer to it is kept.
        auto* guide = window.findChild<UserGuide*>();
        if (!guide) guide = new UserGuide(window.Scheme(), &window);
        guide->open();
    };
    QObject::connect(button, &QToolButton::clicked, &window, show);
    QObject::connect(key, &QAction::triggered, &window, show);
    return button;
}

}  // namespace zuli::applicant
