// The help page: its template filled with the day or night colours, the version in the title, the
// theme put onto the loaded page, the relative picture, and links leaving for the desktop browser.
#include "MolanTest.h"

#include "DesktopFakes.h"

#include "foundation/Common/AppInfo.h"
#include "platform/AppPaths.h"
#include "BrowseTesting.h"
#include "screens/browse/HelpViewController.h"
#include "services/Settings.h"
#include "foundation/EXLib/UIKit-EX/UIColor+ex.h"
#include "screens/shell/VLNavigationController.h"
#include "screens/reader/VLWebView.h"
#include "platform/Window.h"

#include <QDesktopServices>
#include <QFile>

namespace {

QString helpTemplate()
{
    QFile file(AppPaths::resourceFile(QStringLiteral("Help.html")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// "rgb(r, g, b)" as the page's computed style writes a colour.
QString cssRgb(const QColor &colour)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

// The desktop's browser: what the app opens for these schemes is caught, not opened.
struct BrowserStandIn : UrlOpenCatcher {
    BrowserStandIn() : UrlOpenCatcher({QStringLiteral("http"), QStringLiteral("https")}) {}
};

// The help page pushed in a navigation container in a window of the popover's size.
struct HelpScreen {
    Window window;
    QPointer<HelpViewController> help;
    HelpScreen()
    {
        help = new HelpViewController;
        window.resize(700, 500 + 44);
        window.setRootViewController(new VLNavigationController(help));
        window.show();
    }
    QVariant ask(const QString &script) const { return help->webView()->evaluateJavaScriptAndWait(script, 5000); }
    bool loaded() const
    {
        return help && help->webView()
            // The help's own content, not the blank page before it: the theme script also runs on that.
            && help->webView()->evaluateJavaScriptAndWait(QStringLiteral("document.readyState === 'complete' && "
                                                                         "!!document.querySelector('.postcontent') && "
                                                                         "document.body.className.length > 0"),
                                                          2000)
                   .toBool();
    }
};

} // namespace

class TestHelpPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { Settings::defaultSetting()->setNight(false); }
    void cleanupTestCase() { Settings::defaultSetting()->setNight(false); }

    void templateTakesTheThemeColours_data()
    {
        QTest::addColumn<bool>("night");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("text");
        QTest::newRow("day") << false << "#fff" << "#000";
        QTest::newRow("night") << true << "#181818" << "#aaa";
    }
    void templateTakesTheThemeColours()
    {
        QFETCH(bool, night);
        QFETCH(QString, background);
        QFETCH(QString, text);
        const QString page = helpTemplate();
        QCOMPARE(page.count(QStringLiteral("%@")), 2);
        const QString filled = HelpViewController::filledHelpPage(page, night);
        QVERIFY(!filled.contains(QStringLiteral("%@")));
        const qsizetype backgroundAt = filled.indexOf(QStringLiteral("background:") + background + QLatin1Char(';'));
        const qsizetype textAt = filled.indexOf(QStringLiteral("color:") + text + QLatin1Char(';'));
        QVERIFY(backgroundAt > 0);
        QVERIFY(textAt > backgroundAt);
        // Only the first two placeholders are the template's.
        QCOMPARE(HelpViewController::filledHelpPage(QStringLiteral("%@ %@ 100%@"), night),
                 background + QLatin1Char(' ') + text + QStringLiteral(" 100%@"));
    }

    void loadedPageWearsTheTheme_data()
    {
        QTest::addColumn<bool>("night");
        QTest::newRow("day") << false;
        QTest::newRow("night") << true;
    }
    void loadedPageWearsTheTheme()
    {
        QFETCH(bool, night);
        Settings *settings = Settings::defaultSetting();
        settings->setNight(night);
        HelpScreen screen;
        QVERIFY(QTest::qWaitForWindowExposed(&screen.window));
        QCOMPARE(screen.help->title(), QStringLiteral("使用帮助 版本(%1)").arg(AppInfo::version()));
        QVERIFY(!AppInfo::version().isEmpty());
        QCOMPARE(screen.help->popPreferredContentSize(), QSize(700, 500));
        QTRY_VERIFY_WITH_TIMEOUT(screen.loaded(), 20000);

        QCOMPARE(screen.ask(QStringLiteral("document.body.style.color")).toString(), cssRgb(settings->frontColor()));
        QCOMPARE(screen.ask(QStringLiteral("getComputedStyle(document.body).backgroundColor")).toString(),
                 cssRgb(settings->backgroundColor2()));
        QCOMPARE(screen.ask(QStringLiteral("document.body.className")).toString(), settings->threadCssModel());
        // The picture named relatively comes from the resources folder.
        QTRY_VERIFY_WITH_TIMEOUT(screen.ask(QStringLiteral("(function(){var i=document.querySelector('img');"
                                                           "return !!i && i.complete && i.naturalWidth > 0;})()"))
                                     .toBool(),
                                 10000);
        QVERIFY(screen.ask(QStringLiteral("document.body.innerText")).toString().contains(QStringLiteral("浏览列表")));
        BrowseTesting::keep(screen.window.grab().toImage(),
                            night ? QStringLiteral("help-page-night") : QStringLiteral("help-page-day"));
    }

    void linksOpenInTheDesktopBrowser()
    {
        BrowserStandIn browser;
        HelpScreen screen;
        QTRY_VERIFY_WITH_TIMEOUT(screen.loaded(), 20000);
        // A link put on the page and clicked leaves the help where it is.
        screen.ask(QStringLiteral("(function(){var a=document.createElement('a');a.id='out';"
                                  "a.href='http://www.molan.test/about.html';a.textContent='out';"
                                  "document.body.appendChild(a);a.click();return true;})()"));
        QTRY_COMPARE_WITH_TIMEOUT(browser.opened.size(), 1, 10000);
        QCOMPARE(browser.opened.first(), QUrl(QStringLiteral("http://www.molan.test/about.html")));
        QTest::qWait(300);
        QVERIFY(screen.ask(QStringLiteral("location.href")).toString().startsWith(QStringLiteral("file:")));

        // Loads that are no link click stay in the page.
        WebViewNavigation other;
        other.urlText = QStringLiteral("file:///help.html");
        other.type = WebViewNavigation::Type::Other;
        QVERIFY(screen.help->webViewShouldStartLoad(screen.help->webView(), other));
        QCOMPARE(browser.opened.size(), 1);
    }
};

MOLAN_TEST_MAIN(TestHelpPage)
#include "tst_help_page.moc"
