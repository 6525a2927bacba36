// The reader's tool panel, tap zones, swipes, pull and selection menu, driven on the sample forum's
// 12-page thread and its selection thread.
#include "ReaderMenusTesting.h"

using namespace ReaderMenusTesting;

class TestReaderMenusGestures : public QObject, private ReaderMenusFixture {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void cleanup() { endCase(); }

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
        // The reader shows the body's picture by its address alone (the body's id for it is not
        // kept): found by that, drawn at its size, then brought into view.
        const QString picture = QStringLiteral("document.querySelector('img[src*=\"7000123-1.jpg\"]')");
        QTRY_COMPARE_WITH_TIMEOUT(m_driver->text(QStringLiteral("String(!!%1 && %1.complete && %1.naturalWidth > 0)").arg(picture)),
                                  QStringLiteral("true"), 20000);
        m_driver->eval(picture + QStringLiteral(".scrollIntoView({block: 'center'}); true"));
        // The reader reads a point of the page with its own view of the scroll: let it catch up.
        QTRY_COMPARE(qRound(reader()->webView()->scrollView()->contentOffset().y()),
                     m_driver->eval(QStringLiteral("Math.round(window.scrollY)")).toInt());
        const QString rect = m_driver->text(QStringLiteral("(function(){var r=%1.getBoundingClientRect();"
                                                           "return (r.left+r.width/2)+','+(r.top+r.height/2);})()").arg(picture));
        const QStringList xy = rect.split(QLatin1Char(','));
        QCOMPARE(xy.size(), 2);
        reader()->doubleTapOnWeb(reader()->webView(), QPointF(xy[0].toDouble(), xy[1].toDouble()));
        QCOMPARE(reader()->browsedPictures, QStringList{QStringLiteral("http://bbs.molan.test/pic/7000123-1.jpg")});
    }
};

MOLAN_TEST_MAIN(TestReaderMenusGestures)
#include "tst_reader_menus_gestures.moc"
