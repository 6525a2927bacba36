// The reader's bar, page menu, tool panel, tap zones, swipes, pull and selection menu, driven on
// the sample forum's 12-page thread and its selection thread.
#include "screens/Ad/AdCenter.h"
#include "platform/AlertView.h"
#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSLink.h"
#include "platform/DialogTestHook.h"
#include "forum/Model/Favories.h"
#include "forum/Model/History.h"
#include "screens/reader/MenuView.h"
#include "MolanTest.h"
#include "AppNetwork.h"
#include "PendingSteps.h"
#include "platform/NotificationCenter.h"
#include "ReaderTestDriver.h"
#include "SampleForum.h"
#include "StatusMessages.h"
#include "UserInput.h"
#include "TestEnvironment.h"
#include "forum/Model/BBSComWord.h"
#include "services/BBSComWordManager.h"
#include "screens/shell/VLProgressKeyViewController.h"
#include "services/Settings.h"
#include "screens/reader/ThreadToolBar.h"
#include "screens/reader/VLWebView.h"
#include "platform/WebViewScrollView.h"
#include "platform/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

namespace {

QString longThreadPage(int page)
{
    return ReaderTestDriver::forumUrl(QStringLiteral("/post-free-4508816-%1.shtml").arg(page));
}
const QString MenusThread = QStringLiteral("/post-reader-7000132-1.shtml");
// The reader's own steps (taps, slides, parses) fall due within this; its tip and the bar's rest come later.
constexpr int ReaderStepsMs = 1500;

} // namespace

class TestReaderMenus : public QObject {
    Q_OBJECT
    std::unique_ptr<ReaderTestDriver> m_driver;

    ThreadReaderUnderTest *reader() const { return m_driver->reader(); }

    bool openPage(const QString &url)
    {
        if (!m_driver)
            m_driver = std::make_unique<ReaderTestDriver>();
        // A thread read before resumes at its saved page: each case starts where it asks.
        Favories::defaultFavories()->clear();
        History::defaultHistory()->clear();
        m_driver->open(url);
        return m_driver->waitRendered(url);
    }

    // Selects the text of the element with that id, as a drag over it would.
    // The template's element or the post body's (which the reader's page carries with the body prefix).
    void selectElement(const QString &id)
    {
        m_driver->eval(QStringLiteral("(function(){var r=document.createRange();"
                                      "r.selectNodeContents(document.getElementById('user-content-%1')||document.getElementById('%1'));"
                                      "var s=window.getSelection();s.removeAllRanges();s.addRange(r);return s.toString().length;})()")
                           .arg(id));
    }

private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void cleanup()
    {
        DialogTestHook::setAnswerer(nullptr);
        m_driver.reset();
        Settings::defaultSetting()->setNight(false);
        Settings::defaultSetting()->setFontType(1);
    }

    // The buttons of the bar on the first, a middle and the last page of the 12-page thread.
    void linkButtonsFollowThePage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("backwards");
        QTest::addColumn<bool>("forwards");
        QTest::newRow("first") << 1 << false << true;
        QTest::newRow("middle") << 6 << true << true;
        QTest::newRow("last") << 12 << true << false;
    }
    void linkButtonsFollowThePage()
    {
        QFETCH(int, page);
        QFETCH(bool, backwards);
        QFETCH(bool, forwards);
        QVERIFY(openPage(longThreadPage(page)));
        reader()->updateLinkbutton();
        QCOMPARE(reader()->firstBtn()->isEnabled(), backwards);
        QCOMPARE(reader()->prevBtn()->isEnabled(), backwards);
        QCOMPARE(reader()->nextPageBtn()->isEnabled(), forwards);
        QCOMPARE(reader()->lastPageBtn()->isEnabled(), forwards);
        QVERIFY(reader()->choosePageBtn()->isEnabled());
        QVERIFY(reader()->shareBtn()->isEnabled());
        QVERIFY(reader()->exitPageBtn()->isEnabled());
    }

    // The bar's pictures by day and by night.
    void barPicturesFollowTheTheme()
    {
        QVERIFY(openPage(longThreadPage(1)));
        Settings::defaultSetting()->setNight(true);
        reader()->updateToolbar();
        QCOMPARE(reader()->exitPageBtn()->property("image").toString(), QStringLiteral("page_btn_exit_nt.png"));
        QCOMPARE(reader()->shareBtn()->property("image").toString(), QStringLiteral("page_btn_menu_nt.png"));
        Settings::defaultSetting()->setNight(false);
        reader()->updateToolbar();
        QCOMPARE(reader()->firstBtn()->property("image").toString(), QStringLiteral("page_btn_first.png"));
    }

    // The page button opens the menu; row 3 goes to page 3, row 0 only closes it. While the menu
    // is open the bar does not hide, and the bar and page take no clicks.
    void pageMenuGoesToAPage()
    {
        QVERIFY(openPage(longThreadPage(1)));
        TestEnvironment::forum().clearLog();
        QTest::mouseClick(reader()->choosePageBtn(), Qt::LeftButton);
        QPointer<MenuView> menu = reader()->choosePageMenu();
        QVERIFY(menu);
        QCOMPARE(menu->totalRow(), 12);
        QVERIFY(reader()->isShowingAnyPopView());
        QVERIFY(reader()->webView()->testAttribute(Qt::WA_TransparentForMouseEvents));
        reader()->hideNav();
        QVERIFY(reader()->showToolbar());

        menu->menuBlock()(0);
        QVERIFY(!reader()->choosePageMenu());
        QTRY_VERIFY(!menu);
        QVERIFY(!reader()->isShowingAnyPopView());
        QVERIFY(PendingSteps::settleWithin(reader(), ReaderStepsMs));
        QTRY_COMPARE(AppNetwork::runningRequestsTo(QStringLiteral("bbs.molan.test")), 0);
        for (int page = 1; page <= 12; ++page)
            QVERIFY(TestEnvironment::forum().requestsTo(QStringLiteral("bbs.molan.test"),
                                                        QStringLiteral("/post-free-4508816-%1.shtml").arg(page)).isEmpty());

        reader()->choosePage();
        menu = reader()->choosePageMenu();
        QVERIFY(menu);
        menu->menuBlock()(3);
        QVERIFY(m_driver->waitRendered(longThreadPage(3)));
        QVERIFY(!TestEnvironment::forum().requestsTo(QStringLiteral("bbs.molan.test"),
                                                     QStringLiteral("/post-free-4508816-3.shtml")).isEmpty());
        QTRY_VERIFY(!menu);
    }

    // The page menu opens with its "跳至页码" field taking the keys: a page number typed and
    // Return go to that page. Closed (by the page chosen, or by Esc), it gives the keys back to
    // the page.
    void pageMenuFieldTakesTheKeys()
    {
        QVERIFY(openPage(longThreadPage(1)));
        m_driver->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_driver->window()));
        reader()->webView()->setFocus();
        const auto keysOnThePage = [this] {
            QWidget *focus = QApplication::focusWidget();
            return focus && (focus == reader()->webView() || reader()->webView()->isAncestorOf(focus));
        };
        QTRY_VERIFY(keysOnThePage());

        QCOMPARE(UserInput::click(reader()->choosePageBtn()), QString());
        QPointer<MenuView> menu = reader()->choosePageMenu();
        QVERIFY(menu);
        QCOMPARE(menu->labelDesc()->text(), QStringLiteral("跳至页码"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(menu->pageField()));
        UserInput::type(QStringLiteral("5"));
        UserInput::press(Qt::Key_Return);
        QVERIFY(!reader()->choosePageMenu());
        QVERIFY(keysOnThePage());
        QVERIFY(m_driver->waitRendered(longThreadPage(5)));
        QTRY_VERIFY(!menu);

        QCOMPARE(UserInput::click(reader()->choosePageBtn()), QString());
        menu = reader()->choosePageMenu();
        QVERIFY(menu);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(menu->pageField()));
        UserInput::press(Qt::Key_Escape);
        QVERIFY(!reader()->choosePageMenu());
        QVERIFY(keysOnThePage());
    }

    // Turning the window closes an open menu and opens it again; a keyboard lifts it and lowers it.
    void pageMenuFollowsRotationAndKeyboard()
    {
        QVERIFY(openPage(longThreadPage(1)));
        reader()->showChoosePageMenu(false);
        QPointer<MenuView> first = reader()->choosePageMenu();
        QVERIFY(first);
        m_driver->window()->resize(1024, 768);
        QTRY_VERIFY(!first);
        QTRY_VERIFY(reader()->choosePageMenu());
        QVERIFY(reader()->choosePageMenu() != first);

        MenuView *menu = reader()->choosePageMenu();
        QVERIFY(PendingSteps::settleWithin(reader(), ReaderStepsMs));
        const int restingY = menu->y();
        const auto post = [](const QString &name, const QRect &frame) {
            QVariantMap info;
            info.insert(VLProgressKeyViewController::KeyboardFrameEndUserInfoKey, frame);
            info.insert(VLProgressKeyViewController::KeyboardAnimationDurationUserInfoKey, 0.25);
            NotificationCenter::defaultCenter().postNotification(name, QVariant(), info);
        };
        post(VLProgressKeyViewController::KeyboardWillShowNotification, QRect(0, 416, 1024, 352));
        const int bar = reader()->whiteToolbar()->height();
        QTRY_COMPARE(reader()->pageMenuOffset(), 352 - bar);
        QTRY_COMPARE(menu->y(), restingY - (352 - bar));
        post(VLProgressKeyViewController::KeyboardWillHideNotification, QRect(0, 768, 1024, 352));
        QTRY_COMPARE(menu->y(), restingY);
        QTRY_COMPARE(reader()->pageMenuOffset(), 0);
    }

    // The bar lies on the page's foot, slides away and comes back.
    void barHidesAndShows()
    {
        QVERIFY(openPage(longThreadPage(1)));
        QWidget *root = reader()->view();
        QWidget *bar = reader()->whiteToolbar();
        QVERIFY(reader()->showToolbar());
        QCOMPARE(bar->y(), root->height() - bar->height());
        QCOMPARE(bar->width(), root->width());
        reader()->hideNav();
        QVERIFY(!reader()->showToolbar());
        QTRY_COMPARE(bar->y(), root->height());
        reader()->showNav();
        QTRY_COMPARE(bar->y(), root->height() - bar->height());
    }

    // While a screen is presented over the reader (the in-app browser, a reply page) the bar does
    // not slide away behind it, and once the screen has gone the bar is given a fresh while: the
    // reader's first click after coming back lands on the bar's button, not on the bare page.
    void barWaitsForAPresentedScreen()
    {
        QVERIFY(openPage(longThreadPage(1)));
        QWidget *root = reader()->view();
        QWidget *bar = reader()->whiteToolbar();
        reader()->showNav();
        QTRY_COMPARE(bar->y(), root->height() - bar->height());
        auto *screen = new ViewController;
        screen->setModalPresentationStyle(ViewController::ModalPresentationStyle::FullScreen);
        reader()->presentViewController(screen, false);
        QCOMPARE(reader()->presentedViewController(), screen);
        reader()->hideNav();  // what the bar's timer does
        QVERIFY(reader()->showToolbar());
        QCOMPARE(bar->y(), root->height() - bar->height());

        // The while left to the bar, read as the presentation ends.
        int leftMs = -1;
        const auto hideTimer = [this] {
            return reader()->findChild<QTimer *>(QStringLiteral("molan.delayedPerform:hideNav"), Qt::FindDirectChildrenOnly);
        };
        connect(reader(), &ViewController::presentationEnded, screen, [&] {
            if (QTimer *timer = hideTimer())
                leftMs = timer->remainingTime();
        });
        reader()->dismissViewControllerAnimated(false);
        QTRY_VERIFY(!reader()->presentedViewController());
        QVERIFY2(leftMs > ThreadViewController::HideNavAfterShowMs - 1000, qPrintable(QString::number(leftMs)));
        QCOMPARE(bar->y(), root->height() - bar->height());
        reader()->hideNav();
        QTRY_COMPARE(bar->y(), root->height());
    }

    // With a banner loaded, hiding the bar slides the banner up into its place; showing the bar
    // takes the banner away.
    void bannerTakesTheBarsPlace()
    {
        QVERIFY(openPage(longThreadPage(1)));
        AdCenter *center = AdCenter::defaultCenter();
        center->setMGLicense(QStringLiteral("banner-key"));
        center->setIpadDisableBanner(false);
        QWidget *root = reader()->view();
        QWidget *container = center->getContainerView();
        container->setParent(root);
        container->show();
        center->MGRequestAd();
        QTRY_VERIFY_WITH_TIMEOUT(center->isLoadAd(), 5000);
        container->setParent(nullptr);

        reader()->hideNav();
        QCOMPARE(container->parentWidget(), root);
        QTRY_COMPARE(container->y(), root->height() - container->height());
        QCOMPARE(reader()->whiteToolbar()->y(), root->height());
        reader()->showNav();
        QVERIFY(!container->parentWidget());
        QTRY_COMPARE(reader()->whiteToolbar()->y(), root->height() - reader()->whiteToolbar()->height());
        AdCenter::releaseCenter();
    }

    // The page menu and the tool panel over the thread, by day and by night, as pictures.
    void screenshots()
    {
        QVERIFY(openPage(longThreadPage(1)));
        QStringList paths;
        for (const bool night : {false, true}) {
            Settings::defaultSetting()->setNight(night);
            reader()->updateToolbar();
            QVERIFY(PendingSteps::settleWithin(reader(), ReaderStepsMs));
            QTest::mouseClick(reader()->choosePageBtn(), Qt::LeftButton);
            QTRY_VERIFY(reader()->choosePageMenu());
            QVERIFY(PendingSteps::settleWithin(reader(), ReaderStepsMs));
            const QString menuPath = QStringLiteral("/tmp/molan-reader-page-menu-%1.png").arg(night ? "night" : "day");
            QVERIFY(m_driver->window()->grab().toImage().save(menuPath));
            reader()->choosePageMenu()->menuBlock()(0);
            QVERIFY(PendingSteps::settleWithin(reader(), ReaderStepsMs));
            QTest::mouseClick(reader()->shareBtn(), Qt::LeftButton);
            QTRY_VERIFY(reader()->toolPanel());
            QVERIFY(PendingSteps::settleWithin(reader(), ReaderStepsMs));
            const QString panelPath = QStringLiteral("/tmp/molan-reader-tool-panel-%1.png").arg(night ? "night" : "day");
            QVERIFY(m_driver->window()->grab().toImage().save(panelPath));
            reader()->toolPanel()->optionBlock()(ThreadToolBar::kOutsideTag);
            QVERIFY(PendingSteps::settleWithin(reader(), ReaderStepsMs));
            paths << menuPath << panelPath;
        }
        qInfo().noquote() << "screenshots:" << paths.join(QLatin1Char(' '));
    }

    // Each tag of the tool panel: what becomes of the panel and what it changed.
    void toolPanelTags_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("reply") << 0 << int(ThreadViewController::ToolRemove) << QString();
        QTest::newRow("only owner") << 1 << int(ThreadViewController::ToolSlideAway) << QStringLiteral("只看楼主模式");
        QTest::newRow("favourite") << 2 << int(ThreadViewController::ToolSlideAway) << QStringLiteral("帖子收藏成功");
        QTest::newRow("share") << 5 << int(ThreadViewController::ToolRemove) << QString();
        QTest::newRow("small font") << 6 << int(ThreadViewController::ToolStay) << QString();
        QTest::newRow("large font") << 8 << int(ThreadViewController::ToolStay) << QString();
        QTest::newRow("night") << 9 << int(ThreadViewController::ToolStay) << QString();
        QTest::newRow("background 2") << 11 << int(ThreadViewController::ToolStay) << QString();
        QTest::newRow("background 0") << 13 << int(ThreadViewController::ToolStay) << QString();
        QTest::newRow("outside") << ThreadToolBar::kOutsideTag << int(ThreadViewController::ToolSlideAway) << QString();
    }
    void toolPanelTags()
    {
        QFETCH(int, tag);
        QFETCH(int, answer);
        QFETCH(QString, message);
        DialogTestHook::setAnswerer([](const DialogRecord &) -> std::optional<int> { return -1; });
        QVERIFY(openPage(longThreadPage(1)));
        Favories::defaultFavories()->removeFavor(reader()->mBBSItem());
        Settings *settings = Settings::defaultSetting();
        settings->setThreadBKOption(1);
        StatusMessages status;
        QTest::mouseClick(reader()->shareBtn(), Qt::LeftButton);
        QPointer<ThreadToolBar> panel = reader()->toolPanel();
        QVERIFY(panel);
        QVERIFY(reader()->isShowingAnyPopView());
        panel->optionBlock()(tag);

        switch (answer) {
        case ThreadViewController::ToolStay:
            QCOMPARE(reader()->toolPanel(), panel.data());
            QVERIFY(reader()->isShowingAnyPopView());
            break;
        case ThreadViewController::ToolRemove:
            QVERIFY(!reader()->toolPanel());
            QVERIFY(!reader()->isShowingAnyPopView());
            QVERIFY(!panel || panel->isHidden());
            break;
        default:
            QVERIFY(!reader()->toolPanel());
            QVERIFY(panel && panel->isVisible());
            QTRY_VERIFY(!panel);
            QVERIFY(!reader()->isShowingAnyPopView());
        }
        if (!message.isEmpty())
            QTRY_COMPARE(status.messages.value(0), message);
        switch (tag) {
        case 1: QCOMPARE(reader()->viewType(), qint64(ThreadViewController::ViewOwnerLocal)); break;
        case 2: QVERIFY(Favories::defaultFavories()->isFavor(reader()->mBBSItem())); break;
        case 6: QCOMPARE(settings->fontType(), 0); break;
        case 8: QCOMPARE(settings->fontType(), 2); break;
        case 9: QVERIFY(settings->night()); break;
        case 11: QCOMPARE(settings->threadBKOption(), qint64(2)); break;
        case 13: QCOMPARE(settings->threadBKOption(), qint64(0)); break;
        default: break;
        }
    }

    // The panel offers only what a desktop can do: sharing is copying and mail, no social network.
    void toolPanelOffersNoSocialNetwork()
    {
        QVERIFY(openPage(longThreadPage(1)));
        QTest::mouseClick(reader()->shareBtn(), Qt::LeftButton);
        QPointer<ThreadToolBar> panel = reader()->toolPanel();
        QVERIFY(panel);
        QStringList offered;
        for (QAbstractButton *button : panel->findChildren<QAbstractButton *>())
            if (button->isVisibleTo(panel) && !button->text().isEmpty())
                offered << button->text();
        QVERIFY2(offered.contains(QStringLiteral("邮件分享")), qPrintable(offered.join(QLatin1Char(' '))));
        for (const QString &text : offered)
            QVERIFY2(!text.contains(QStringLiteral("微博")), qPrintable(text));
        panel->optionBlock()(ThreadToolBar::kOutsideTag);
    }

    // A favourite toggled on a thread that is already a favourite goes away.
    void favouriteToggleRemoves()
    {
        QVERIFY(openPage(longThreadPage(1)));
        Favories::defaultFavories()->addFavor(reader()->mBBSItem());
        StatusMessages status;
        QCOMPARE(reader()->handleToolEx(nullptr, 2), int(ThreadViewController::ToolSlideAway));
        QVERIFY(!Favories::defaultFavories()->isFavor(reader()->mBBSItem()));
        QTRY_COMPARE(status.messages.value(0), QStringLiteral("去除收藏成功"));
    }

    // Taps: the left strip's foot pages down, its head goes to the top, a link leaves the bar
    // alone, elsewhere the bar toggles 0.1 s later.
    void tapZones()
    {
        QVERIFY(openPage(longThreadPage(1)));
        VLWebView *web = reader()->webView();
        QWidget *root = reader()->view();
        const auto at = [web, root](int x, int y) { return QPointF(web->mapFrom(root, QPoint(x, y))); };

        QVERIFY(reader()->showToolbar());
        // The left margin of the page holds no link.
        const QPointF foot = at(3, root->height() - 30);
        QCOMPARE(m_driver->text(QStringLiteral("getURL(%1,%2)").arg(int(foot.x())).arg(int(foot.y()))), QString());
        QTRY_VERIFY_WITH_TIMEOUT(web->scrollView()->contentSize().height() > web->height() + 500, 10000);
        reader()->singleTapOnWeb(web, foot);
        QTRY_VERIFY(web->scrollView()->contentOffset().y() > 100);
        QVERIFY(PendingSteps::outlast(ThreadViewController::SingleTapDelayMs));
        QVERIFY(reader()->showToolbar());
        reader()->singleTapOnWeb(web, at(3, 30));
        QTRY_COMPARE(web->scrollView()->contentOffset().y(), 0.0);
        QVERIFY(PendingSteps::outlast(ThreadViewController::SingleTapDelayMs));
        QVERIFY(reader()->showToolbar());

        // A link: the first link of the page header.
        const QString rect = m_driver->text(QStringLiteral("(function(){var a=document.querySelector('a[href]');"
                                                           "var r=a.getBoundingClientRect();return (r.left+2)+','+(r.top+r.height/2);})()"));
        const QStringList xy = rect.split(QLatin1Char(','));
        QCOMPARE(xy.size(), 2);
        reader()->singleTapOnWeb(web, QPointF(xy[0].toDouble(), xy[1].toDouble()));
        QVERIFY(PendingSteps::outlast(ThreadViewController::SingleTapDelayMs));
        QVERIFY(reader()->showToolbar());

        reader()->singleTapOnWeb(web, at(500, 500));
        QVERIFY(reader()->showToolbar());
        QTRY_VERIFY(!reader()->showToolbar());
        reader()->singleTapOnWeb(web, at(500, 500));
        QTRY_VERIFY(reader()->showToolbar());
    }

    // Swipes page on, say so at the ends, and do nothing with text selected.
    void swipes()
    {
        QVERIFY(openPage(longThreadPage(12)));
        StatusMessages status;
        reader()->leftSwipeOnWeb(reader()->webView());
        QTRY_COMPARE(status.messages.value(0), QStringLiteral("亲，这是最后一页了。"));
        reader()->rightSwipeOnWeb(reader()->webView());
        QVERIFY(m_driver->waitRendered(longThreadPage(11)));

        selectElement(QStringLiteral("titlewrap"));
        QVERIFY(reader()->isWorkingOnMenu());
        reader()->rightSwipeOnWeb(reader()->webView());
        QVERIFY(PendingSteps::settleWithin(reader(), ReaderStepsMs));
        QCOMPARE(reader()->currentURL(), longThreadPage(11));
        QCOMPARE(reader()->loadingPage(), qint64(11));
    }

    void swipeAtTheFirstPage()
    {
        QVERIFY(openPage(longThreadPage(1)));
        StatusMessages status;
        reader()->rightSwipeOnWeb(reader()->webView());
        QTRY_COMPARE(status.messages.value(0), QStringLiteral("亲，这是第一页了,从最左开始滑可以快速返回哦。"));
        reader()->leftSwipeOnWeb(reader()->webView());
        QVERIFY(m_driver->waitRendered(longThreadPage(2)));
    }

    // A pull past the top fetches the page again as the user's refresh.
    void pullRefreshes()
    {
        QVERIFY(openPage(longThreadPage(2)));
        TestEnvironment::forum().clearLog();
        reader()->pullFromTop(reader()->webView());
        QTRY_VERIFY_WITH_TIMEOUT(!TestEnvironment::forum().requestsTo(QStringLiteral("bbs.molan.test"),
                                                                      QStringLiteral("/post-free-4508816-2.shtml")).isEmpty(), 10000);
        QVERIFY(m_driver->waitRendered(longThreadPage(2)));
    }

    // The selection menu: copy (with the link question only for a short link-like text), nothing
    // selected, a phrase saved.
    void selectionMenu()
    {
        QVERIFY(openPage(ReaderTestDriver::forumUrl(MenusThread)));
        QStringList titles;
        for (QAction *action : reader()->webView()->menuItems())
            titles << action->text();
        // No social network item: sharing from a desktop is copying and mail.
        QCOMPARE(titles, (QStringList{QStringLiteral("拷贝"), QStringLiteral("收藏"), QStringLiteral("搜索")}));

        StatusMessages status;
        QList<DialogRecord> asked;
        DialogTestHook::setAnswerer([&asked](const DialogRecord &record) -> std::optional<int> {
            asked << record;
            return 0;
        });

        selectElement(QStringLiteral("longText"));
        reader()->customMenuCopy();
        QCOMPARE(QApplication::clipboard()->text().size(), 1024);
        QTRY_COMPARE(status.messages.value(0), QStringLiteral("拷贝到剪切板成功！"));
        QVERIFY(PendingSteps::settleWithin(reader(), ReaderStepsMs));
        QVERIFY(asked.isEmpty());

        selectElement(QStringLiteral("linkText"));
        reader()->customMenuCopy();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("http://www.molan.test/a.html"));
        QTRY_COMPARE(asked.size(), 1);
        QCOMPARE(asked.first().message, QStringLiteral("使用内部浏览器打开该链接？"));
        QCOMPARE(asked.first().buttonTitles, (QStringList{QStringLiteral("取消"), QStringLiteral("打开")}));
        QCOMPARE(reader()->openURL(), QStringLiteral("http://www.molan.test/a.html"));

        m_driver->eval(QStringLiteral("window.getSelection().removeAllRanges()"));
        status.messages.clear();
        reader()->customMenuCopy();
        QTRY_COMPARE(status.messages.value(0), QStringLiteral("无内容"));

        selectElement(QStringLiteral("plainText"));
        status.messages.clear();
        reader()->customMenuFavorToPosterList();
        QTRY_COMPARE(status.messages.value(0), QStringLiteral("保存到回帖列表成功！"));
        auto words = reader()->bbsCustomWordManager();
        QVERIFY(words);
        QString saved;
        for (const auto &word : words->getWords())
            if (word->content() == QStringLiteral("一句平常的话"))
                saved = word->des();
        QCOMPARE(saved, QStringLiteral("一句平常的话"));
    }

    // A double click on a picture opens the picture browser at it.
    void doubleClickOnAPicture()
    {
        QVERIFY(openPage(ReaderTestDriver::forumUrl(MenusThread)));
        m_driver->eval(QStringLiteral("document.getElementById('user-content-menusPicture').scrollIntoView()"));
        // The reader reads a point of the page with its own view of the scroll: let it catch up.
        QTRY_COMPARE(qRound(reader()->webView()->scrollView()->contentOffset().y()),
                     m_driver->eval(QStringLiteral("Math.round(window.scrollY)")).toInt());
        const QString rect = m_driver->text(QStringLiteral("(function(){var r=document.querySelector('img[src*=\"7000123-1.jpg\"]')"
                                                           ".getBoundingClientRect();return (r.left+r.width/2)+','+(r.top+r.height/2);})()"));
        const QStringList xy = rect.split(QLatin1Char(','));
        QCOMPARE(xy.size(), 2);
        reader()->doubleTapOnWeb(reader()->webView(), QPointF(xy[0].toDouble(), xy[1].toDouble()));
        QCOMPARE(reader()->browsedPictures, QStringList{QStringLiteral("http://bbs.molan.test/pic/7000123-1.jpg")});
    }
};

MOLAN_TEST_MAIN(TestReaderMenus)
#include "tst_reader_menus.moc"
