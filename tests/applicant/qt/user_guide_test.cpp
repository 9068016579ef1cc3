// The built-in user guide: F1 and the tool-bar button open it; every picture and page it links
// to is carried in the program; the messages page follows the scheme.

#include "applicant/user_guide.h"

#include <QLabel>
#include <QRegularExpression>
#include <QToolButton>

#include "../../window/window_fixture.h"
#include "application/messages.h"
#include "application/rules.h"

using zuli::applicant::GuideBrowser;
using zuli::applicant::UserGuide;
using zuli::testing::WindowFixture;

namespace {

// Takes the length from the view, because a string_view need not end in a null byte; the bytes are
// read as UTF-8 so that the Chinese messages compare correctly with the page text.
QString qs(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Asks the browser for the page directly instead of navigating, so the page on display stays as it
// is. A resource that yields no value becomes an empty string, which is what the link check below
// tests for.
QString html(GuideBrowser& b, const QString& url) {
    return b.loadResource(QTextDocument::HtmlResource, QUrl(url)).toString();
}

}  // namespace

class UserGuideTest : public QObject {
    Q_OBJECT
  private slots:
    void opensByHelpKeyAndToolBarButton();
    void everyPictureAndPageIsBuiltIn();
    void messagesPageFollowsTheScheme();
};

void UserGuideTest::opensByHelpKeyAndToolBarButton() {
    WindowFixture f(QStringLiteral("QMR1121"));
    // No guide exists until it is asked for, so the one found after F1 was created by that key.
    QVERIFY(!f.window->findChild<UserGuide*>());
    auto* button = f.find<QToolButton>("UserGuideButton");
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("說明 F1"));
    QVERIFY(button->isVisible());

    // The key is sent while an input field has the focus, so the test also shows that the field
    // does not swallow F1.
    f.focus("Edit1");
    f.key(Qt::Key_F1);
    auto* guide = f.window->findChild<UserGuide*>();
    QVERIFY(guide);
    QVERIFY(guide->isVisible());
    QCOMPARE(guide->Browser()->source(), QUrl(QString::fromLatin1(zuli::applicant::kGuideIndex)));
    QVERIFY(guide->Browser()->toPlainText().contains(QStringLiteral("使用說明")));
    // It fits a 1024 x 700 screen with its title bar.
    QVERIFY2(guide->width() <= 1024 && guide->height() <= 700 - 40,
             qPrintable(QStringLiteral("%1x%2").arg(guide->width()).arg(guide->height())));

    // Closing must hide the guide and not delete it: the same pointer is used again after the
    // click, and the count at the end would also catch a second guide.
    guide->close();
    QTest::mouseClick(button, Qt::LeftButton);
    f.settle();
    QVERIFY(guide->isVisible());
    QCOMPARE(f.window->findChildren<UserGuide*>().size(), 1);  // the same window again
}

void UserGuideTest::everyPictureAndPageIsBuiltIn() {
    WindowFixture f(QStringLiteral("QMR1121"));
    // The guide lives on the stack although the window is its parent. Being declared after the
    // fixture it is destroyed first and leaves the parent's child list; in the other order the
    // window would delete a stack object.
    UserGuide guide(f.window->Scheme(), f.window.get());
    GuideBrowser& b = *guide.Browser();
    const QString index = html(b, QString::fromLatin1(zuli::applicant::kGuideIndex));
    QVERIFY(index.contains(QStringLiteral("<h1>")));

    // The link pattern stops at a quote or a hash, so "page#part" is captured as "page", and a
    // link that starts with a hash does not match at all.
    const QRegularExpression img(QStringLiteral("<img src=\"([^\"]+)\"")),
        link(QStringLiteral("href=\"([^\"#]+)"));
    int pictures = 0;
    for (const auto& m : img.globalMatch(index)) {
        const QUrl url =
            QUrl(QString::fromLatin1(zuli::applicant::kGuideIndex)).resolved(QUrl(m.captured(1)));
        const QVariant data = b.loadResource(QTextDocument::ImageResource, url);
        // The resource may arrive as encoded bytes or as a decoded image; both end up as a QImage,
        // which is null when the picture is absent or cannot be decoded.
        const QImage image = data.canConvert<QByteArray>() ? QImage::fromData(data.toByteArray())
                                                           : data.value<QImage>();
        QVERIFY2(!image.isNull() && image.width() >= 640, qPrintable(url.toString()));
        ++pictures;
    }
    // Without this an index with no matching picture would skip the loop and pass.
    QVERIFY(pictures > 0);
    for (const auto& m : link.globalMatch(index)) {
        const QUrl url =
            QUrl(QString::fromLatin1(zuli::applicant::kGuideIndex)).resolved(QUrl(m.captured(1)));
        QVERIFY2(!html(b, url.toString()).isEmpty(), qPrintable(url.toString()));
    }
}

void UserGuideTest::messagesPageFollowsTheScheme() {
    namespace msg = zuli::application::messages;
    WindowFixture f(QStringLiteral("QMR1122"));
    UserGuide guide(f.window->Scheme(), f.window.get());
    const QString page =
        html(*guide.Browser(), QString::fromLatin1(zuli::applicant::kGuideMessages));
    // The two schemes differ in their product list and certificate prefix, so the page must hold
    // the QMR1122 texts and, just as important, lack the QMR1121 ones.
    QVERIFY(page.contains(QStringLiteral("QMR1122")));
    QVERIFY(page.contains(qs(msg::ProductNamesMissing)));
    QVERIFY(!page.contains(qs(msg::CommodityCodesMissing)));
    QVERIFY(page.contains(qs(msg::SitesMissing)));
    QVERIFY(page.contains(QString::fromStdString(zuli::application::certPrefixMessage("V"))));
    QVERIFY(!page.contains(QString::fromStdString(zuli::application::certPrefixMessage("CI"))));
}

QTEST_MAIN(UserGuideTest)
#include "user_guide_test.moc"
