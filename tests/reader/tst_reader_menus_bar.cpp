// The reader's bar and page menu, driven on the sample forum's 12-page thread: the bar's buttons
// and pictures, the page menu (its rows, its field, the window turning and a keyboard), the bar
// hiding and showing (behind a presented screen, for a banner), and pictures of the menus.
#include "ReaderMenusTesting.h"

using namespace ReaderMenusTesting;

class TestReaderMenusBar : public QObject, private ReaderMenusFixture {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void cleanup() { endCase(); }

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
};

MOLAN_TEST_MAIN(TestReaderMenusBar)
#include "tst_reader_menus_bar.moc"
