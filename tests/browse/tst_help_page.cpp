// The help page: its template filled with the day or night colours, the version in the title, the
// theme put onto the loaded page, the relative picture, and links leaving for the desktop browser.
#include "MolanTest.h"
#include "PageRoundTrip.h"
#include "PendingSteps.h"

#include "DesktopFakes.h"

#include "app/AppDelegate.h"
#include "foundation/Common/AppInfo.h"
#include "foundation/Common/Utility.h"
#include "platform/AppPaths.h"
#include "platform/BarButtonItem.h"
#include "platform/KeyCommands.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationItem.h"
#include "platform/PopoverController.h"
#include "platform/TabBarController.h"
#include "BrowseTesting.h"
#include "QuietLaunch.h"
#include "screens/browse/MoreCell.h"
#include "screens/browse/PullRefreshTableViewController.h"
#include "screens/browse/SearchViewController.h"
#include "screens/browse/SettingViewController.h"
#include "screens/reader/DetailViewController.h"
#include "screens/reader/ThreadToolBar.h"
#include "screens/browse/HelpViewController.h"
#include "services/Settings.h"
#include "foundation/EXLib/UIKit-EX/UIColor+ex.h"
#include "screens/shell/VLNavigationController.h"
#include "screens/reader/VLWebView.h"
#include "platform/Window.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <algorithm>
#include <optional>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>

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

// The names the page puts in quotes (“…”), each once.
QStringList quotedNames(const QString &page)
{
    QStringList names;
    static const QRegularExpression quoted(QStringLiteral("“([^”]+)”"));
    for (auto it = quoted.globalMatch(page); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!names.contains(name))
            names << name;
    }
    return names;
}

// The texts of the buttons shown in the reader's tool panel, by day and at night.
QStringList toolPanelTexts()
{
    QStringList texts;
    std::unique_ptr<ThreadToolBar> panel(ThreadToolBar::loadFromNib());
    if (!panel)
        return texts;
    for (const bool night : {false, true}) {
        Settings::defaultSetting()->setNight(night);
        panel->updateButtonColor();
        for (QAbstractButton *button : panel->findChildren<QAbstractButton *>())
            if (button->isVisibleTo(panel.get()) && !button->text().isEmpty())
                texts << button->text();
    }
    Settings::defaultSetting()->setNight(false);
    return texts;
}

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

    // Every name the page quotes is one the running app shows, where the page says it is: the
    // lists sit in the popover of the reader's "列表" button, under the tabs of its tab bar.
    void namesWhatTheAppShows()
    {
        AppDelegate delegate;
        QVERIFY(QuietLaunch::start(delegate));
        auto *reader = qobject_cast<DetailViewController *>(delegate.detailViewController());
        QVERIFY(reader);
        QStringList shown;
        QTRY_VERIFY_WITH_TIMEOUT(reader->topToolbar() && reader->topToolbar()->topItem()
                                     && reader->topToolbar()->topItem()->leftBarButtonItem(), 10000);
        BarButtonItem *listButton = reader->topToolbar()->topItem()->leftBarButtonItem();
        shown << listButton->title();
        QStringList tabs;
        for (ViewController *tab : delegate.tabBarController()->viewControllers()) {
            tabs << tab->title();
            if (auto *list = qobject_cast<PullRefreshTableViewController *>(tab))
                for (const QVariant &channel : list->topSectionScrollViewItems())
                    shown << channel.toString();
            if (auto *search = qobject_cast<SearchViewController *>(tab))
                shown << search->scopeButtonTitles();
        }
        shown << tabs;
        // The settings tab's rows, as it shows them once on screen.
        QTRY_VERIFY_WITH_TIMEOUT(reader->pop() && reader->pop()->isPopoverVisible(), 10000);
        auto *settings = qobject_cast<SettingViewController *>(delegate.tabBarController()->viewControllers().last());
        QVERIFY(settings);
        delegate.tabBarController()->setSelectedIndex(int(tabs.size()) - 1);
        QTRY_VERIFY_WITH_TIMEOUT(!settings->items().isEmpty(), 10000);
        for (const QVariantList &section : settings->items())
            for (const QVariant &row : section)
                shown << row.toMap().value(QStringLiteral("lable")).toString();
        for (QAbstractButton *button : {reader->firstBtn(), reader->prevBtn(), reader->choosePageBtn(),
                                        reader->nextPageBtn(), reader->lastPageBtn(), reader->shareBtn()})
            shown << button->toolTip();
        shown << toolPanelTexts();
        std::unique_ptr<QWidget> more(Utility::loadNib(QStringLiteral("MoreCell")));
        QVERIFY(qobject_cast<MoreCell *>(more.get()));
        shown << qobject_cast<MoreCell *>(more.get())->textLabel()->text();

        const QStringList named = quotedNames(helpTemplate());
        QVERIFY(named.size() > 20);
        for (const QString &name : named)
            QVERIFY2(shown.contains(name), qPrintable(QStringLiteral("the app shows no “%1”").arg(name)));
        for (const QString &tab : tabs)
            QVERIFY2(named.contains(tab), qPrintable(QStringLiteral("the page leaves out the tab “%1”").arg(tab)));
        QVERIFY(named.contains(listButton->title()));
    }

    // Each key the page names does what its line says, in the app's own font like the text around it.
    void keysTheAppTakes()
    {
        struct Key {
            const char *shown;
            int key;
            Qt::KeyboardModifiers modifiers;
            std::optional<KeyCommand> command;
        };
        // ← and → page the reader and the picture browser (their own tests show it); Ctrl+Q is the
        // window's standard quit shortcut (none offscreen); Ctrl is named with the wheel.
        const QList<Key> known{
            {"Esc", Qt::Key_Escape, Qt::NoModifier, KeyCommand::Escape},
            {"Alt+←", Qt::Key_Left, Qt::AltModifier, KeyCommand::Back},
            {"Backspace", Qt::Key_Backspace, Qt::NoModifier, KeyCommand::Back},
            {"F5", Qt::Key_F5, Qt::NoModifier, KeyCommand::Refresh},
            {"Ctrl+W", Qt::Key_W, Qt::ControlModifier, KeyCommand::Close},
            {"Ctrl+Q", Qt::Key_Q, Qt::ControlModifier, std::nullopt},  // the window's standard quit key
            {"←", Qt::Key_Left, Qt::NoModifier, std::nullopt},
            {"→", Qt::Key_Right, Qt::NoModifier, std::nullopt},
            {"Ctrl", Qt::Key_Control, Qt::NoModifier, std::nullopt},
        };
        for (const Key &key : known) {
            const QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers);
            QVERIFY2(KeyCommands::commandFor(&press) == key.command, key.shown);
        }

        HelpScreen screen;
        QTRY_VERIFY_WITH_TIMEOUT(screen.loaded(), 20000);
        const QStringList keys = screen.ask(QStringLiteral("Array.from(document.querySelectorAll('.key'), k => k.textContent)"))
                                     .toStringList();
        QVERIFY(keys.size() >= known.size());
        for (const QString &key : keys)
            QVERIFY2(std::any_of(known.cbegin(), known.cend(), [&key](const Key &k) { return key == QString::fromUtf8(k.shown); }),
                     qPrintable(key));
        // Latin key names in the body's sans-serif face, never the engine's default serif one.
        const QString bodyFont = screen.ask(QStringLiteral("getComputedStyle(document.body).fontFamily")).toString();
        QVERIFY2(bodyFont.contains(QStringLiteral("sans-serif")), qPrintable(bodyFont));
        QCOMPARE(screen.ask(QStringLiteral("Array.from(document.querySelectorAll('.key'), k => getComputedStyle(k).fontFamily)"
                                           ".every(f => f === getComputedStyle(document.body).fontFamily)")).toBool(),
                 true);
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
        QVERIFY(PendingSteps::settle(screen.help));
        QVERIFY(PageRoundTrip::settle(screen.help->webView()));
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
