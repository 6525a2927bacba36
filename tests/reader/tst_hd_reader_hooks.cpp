// The detail-pane reader's own answers to the reader's hooks: its bar hiding leaves the window's
// status bar alone, and no banner takes the bar's place before a thread was opened.
#include "screens/Ad/AdCenter.h"
#include "MolanTest.h"
#include "ReaderTestDriver.h"
#include "platform/StatusBar.h"
#include "TestEnvironment.h"
#include "screens/reader/ThreadToolBar.h"

#include <QTimer>
#include <QtTest>

namespace {

const QString Thread = QStringLiteral("/post-free-4508816-1.shtml");

// The reader's pending delayed hide of its bar (a DelayedPerform timer), or null.
QTimer *pendingHide(QObject *reader)
{
    return reader->findChild<QTimer *>(QStringLiteral("molan.delayedPerform:hideNav"), Qt::FindDirectChildrenOnly);
}

} // namespace

class TestHDReaderHooks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void cleanup()
    {
        AdCenter::releaseCenter();
        StatusBar::setHidden(false);
    }

    // The bar hides by itself after a thread loads; the status bar stays, so tips, popovers and
    // the picture browser keep their places below it.
    void barHidingKeepsTheStatusBar()
    {
        ReaderTestDriver driver;
        StatusBar::setHidden(false);
        const QString url = ReaderTestDriver::forumUrl(Thread);
        driver.open(url);
        QVERIFY(driver.waitRendered(url));
        ThreadReaderUnderTest *reader = driver.reader();
        QVERIFY(reader->showToolbar());
        QTimer *hide = pendingHide(reader);
        QVERIFY2(hide, "no delayed hide of the bar is pending after the load");
        // Its time is up now rather than in 15 s.
        hide->start(0);
        QTRY_VERIFY(!reader->showToolbar());
        QTRY_COMPARE(reader->whiteToolbar()->y(), reader->view()->height());
        QVERIFY(!StatusBar::isHidden());
        reader->showNav();
        QVERIFY(!StatusBar::isHidden());
    }

    // A loaded banner slides into the bar's place only once a thread was started.
    void bannerOnlyAfterAThreadWasOpened_data()
    {
        QTest::addColumn<bool>("opened");
        QTest::newRow("nothing opened yet") << false;
        QTest::newRow("a thread opened") << true;
    }
    void bannerOnlyAfterAThreadWasOpened()
    {
        QFETCH(bool, opened);
        ReaderTestDriver driver;
        ThreadReaderUnderTest *reader = driver.reader();
        QWidget *root = reader->view();
        if (opened) {
            const QString url = ReaderTestDriver::forumUrl(Thread);
            driver.open(url);
            QVERIFY(driver.waitRendered(url));
        }
        QCOMPARE(reader->pageLoad(), opened);
        AdCenter *center = AdCenter::defaultCenter();
        center->setMGLicense(QStringLiteral("banner-key"));
        center->setIpadDisableBanner(false);
        QWidget *container = center->getContainerView();
        container->setParent(root);
        container->show();
        center->MGRequestAd();
        QTRY_VERIFY_WITH_TIMEOUT(center->isLoadAd(), 5000);
        container->setParent(nullptr);

        reader->hideNav();
        reader->didAdShow();
        QCOMPARE(container->parentWidget() == root, opened);
    }
};

MOLAN_TEST_MAIN(TestHDReaderHooks)
#include "tst_hd_reader_hooks.moc"
