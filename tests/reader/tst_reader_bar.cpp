// The reader's bottom bar under a desktop pointer and the keys, on the sample forum's 12-page
// thread: it stays while the pointer rests on it, comes back at once when the pointer reaches the
// page's foot, so that a click where a button stood lands on that button (also while the bar is
// still sliding away), comes back when a key is pressed in the reader, and a thread opened shows
// it. Without use it still slides away after its while (the timer's own run is asked for sooner
// through hideNavAfter, as the reader's timer calls it).
#include "MolanTest.h"

#include "forum/Model/Favories.h"
#include "forum/Model/History.h"
#include "platform/DelayedPerform.h"
#include "screens/reader/ThreadToolBar.h"
#include "platform/Window.h"
#include "ReaderTestDriver.h"
#include "SampleForum.h"
#include "platform/WebViewScrollView.h"
#include "screens/reader/VLWebView.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QWindow>

namespace {

QString longThreadPage(int page)
{
    return ReaderTestDriver::forumUrl(QStringLiteral("/post-free-4508816-%1.shtml").arg(page));
}

const QString HideNavKey = QStringLiteral("hideNav");
// A while far shorter than the bar's own, for the hiding the test waits for.
constexpr int ShortWhileMs = 50;

} // namespace

class TestReaderBar : public QObject {
    Q_OBJECT
    std::unique_ptr<ReaderTestDriver> m_driver;

    ThreadReaderUnderTest *reader() const { return m_driver->reader(); }
    QWidget *bar() const { return reader()->whiteToolbar(); }
    QWidget *root() const { return reader()->view(); }
    QWindow *handle() const { return m_driver->window()->windowHandle(); }
    bool barShown() const { return bar()->y() == root()->height() - bar()->height(); }
    bool barGone() const { return bar()->y() >= root()->height(); }

    bool openPage(const QString &url)
    {
        // A thread read before resumes at its saved page: each case starts where it asks.
        Favories::defaultFavories()->clear();
        History::defaultHistory()->clear();
        m_driver->open(url);
        return m_driver->waitRendered(url);
    }
    // A point of `widget` in the window, as the mouse gives it.
    QPoint inWindow(QWidget *widget, QPoint at) const { return widget->mapTo(widget->window(), at); }
    void pointerTo(QPoint windowPoint) { QTest::mouseMove(handle(), windowPoint); }
    // The pointer in the middle of the page, away from the bar.
    void pointerOnThePage() { pointerTo(inWindow(reader()->webView(), reader()->webView()->rect().center())); }

private Q_SLOTS:
    void initTestCase()
    {
        m_driver = std::make_unique<ReaderTestDriver>();
        QVERIFY(QTest::qWaitForWindowExposed(m_driver->window()));
    }
    void cleanupTestCase() { m_driver.reset(); }
    void init()
    {
        QVERIFY(openPage(longThreadPage(3)));
        pointerOnThePage();
        reader()->showNav(false);
        QVERIFY(barShown());
    }

    // The bar's while runs out with the pointer resting on it (on a button, between buttons):
    // it stays, for a fresh while. Once the pointer has left it for the page, the next run of
    // the while slides it away.
    void staysUnderAPointerAtRest_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("on •••") << QStringLiteral("shareBtn");
        QTest::newRow("on 退出") << QStringLiteral("exitPageBtn");
        QTest::newRow("between buttons") << QString();
    }
    void staysUnderAPointerAtRest()
    {
        QFETCH(QString, where);
        QWidget *spot = where.isEmpty() ? bar() : bar()->findChild<QAbstractButton *>(where);
        QVERIFY(spot);
        const QPoint at = where.isEmpty() ? inWindow(bar(), QPoint(bar()->width() - 4, bar()->height() / 2))
                                          : inWindow(spot, spot->rect().center());
        QVERIFY(!where.isEmpty() || m_driver->window()->childAt(at) == bar());
        pointerTo(at);
        QVERIFY(reader()->pointerRestsOnBar());

        reader()->hideNavAfter(ShortWhileMs);
        // The while ran out and gave itself a fresh one.
        QTRY_VERIFY(DelayedPerform::remainingMs(reader(), HideNavKey) > ShortWhileMs * 10);
        QVERIFY(reader()->showToolbar());
        QVERIFY(barShown());

        pointerOnThePage();
        QVERIFY(!reader()->pointerRestsOnBar());
        reader()->hideNavAfter(ShortWhileMs);
        QTRY_VERIFY(barGone());
        QVERIFY(!reader()->showToolbar());
    }

    // The bar slid away (or is still sliding) while the pointer was on the page; the pointer goes
    // where a button stood and clicks: the bar is back before the click, which the button takes
    // (once), and the page takes none of it.
    void aClickWhereAButtonStoodLandsOnIt_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("settled");
        for (const char *name : {"shareBtn", "exitPageBtn", "nextPageBtn"}) {
            QTest::addRow("%s, bar gone", name) << QString::fromLatin1(name) << true;
            QTest::addRow("%s, bar sliding away", name) << QString::fromLatin1(name) << false;
        }
    }
    void aClickWhereAButtonStoodLandsOnIt()
    {
        QFETCH(QString, button);
        QFETCH(bool, settled);
        auto *target = bar()->findChild<QAbstractButton *>(button);
        QVERIFY(target && target->isEnabled());
        const QPoint stood = inWindow(target, target->rect().center());
        QSignalSpy clicked(target, &QAbstractButton::clicked);
        const qreal scrolled = reader()->webView()->scrollView() ? reader()->webView()->scrollView()->contentOffset().y() : 0;

        const int shownY = bar()->y();
        reader()->hideNav();
        QVERIFY(!reader()->showToolbar());
        if (settled) {
            QTRY_VERIFY(barGone());
            QVERIFY(m_driver->window()->childAt(stood) != target);
        } else {
            QTRY_VERIFY(bar()->y() > shownY);
        }

        pointerTo(stood);
        QVERIFY(barShown());
        QVERIFY(reader()->showToolbar());
        QCOMPARE(m_driver->window()->childAt(stood), static_cast<QWidget *>(target));
        QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, stood);
        QCOMPARE(clicked.size(), 1);
        if (button != QLatin1String("exitPageBtn"))
            QVERIFY(barShown());
        if (reader()->webView()->scrollView())
            QCOMPARE(reader()->webView()->scrollView()->contentOffset().y(), scrolled);
        // Whatever the button opened is put away for the next case.
        if (reader()->toolPanel())
            reader()->toolPanel()->optionBlock()(ThreadToolBar::kOutsideTag);
    }

    // With the bar away, a key pressed in the reader (an arrow scrolling the page, a bare
    // modifier) brings it back; so does a key whose page turn follows. The keys come through the
    // window to the page, which holds the focus.
    void aKeyBringsItBack_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("↓") << int(Qt::Key_Down);
        QTest::newRow("Shift") << int(Qt::Key_Shift);
        QTest::newRow("→") << int(Qt::Key_Right);
    }
    void aKeyBringsItBack()
    {
        QFETCH(int, key);
        reader()->hideNav();
        QTRY_VERIFY(barGone());
        m_driver->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_driver->window()));
        reader()->webView()->setFocus();
        QTRY_VERIFY(reader()->webView()->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == reader()->webView());
        QTest::keyClick(handle(), Qt::Key(key));
        QVERIFY(reader()->showToolbar());
        QTRY_VERIFY(barShown());
        QVERIFY(DelayedPerform::isPending(reader(), HideNavKey));
    }

    // A thread opened while the bar is away shows it, with a fresh while; the while still ends
    // with the bar sliding away.
    void aThreadOpenedShowsIt()
    {
        reader()->hideNav();
        QTRY_VERIFY(barGone());
        // Nothing of the last page's while is left to mistake for a fresh one.
        DelayedPerform::cancel(reader(), HideNavKey);
        QElapsedTimer sinceOpen;
        sinceOpen.start();
        QVERIFY(openPage(ReaderTestDriver::forumUrl(QStringLiteral("/post-reader-7000132-1.shtml"))));
        QVERIFY(reader()->showToolbar());
        QTRY_VERIFY(barShown());
        // The while was started by the opening, not before it: at least a whole while from then is
        // left, however long the page took.
        const int left = DelayedPerform::remainingMs(reader(), HideNavKey);
        QVERIFY2(left >= ThreadViewController::HideNavAfterShowMs - sinceOpen.elapsed()
                     && left <= ThreadViewController::HideNavAfterTemplateMs,
                 qPrintable(QStringLiteral("%1 ms left, %2 ms after the opening").arg(left).arg(sinceOpen.elapsed())));

        reader()->hideNavAfter(ShortWhileMs);
        QTRY_VERIFY(barGone());
    }
};

MOLAN_TEST_MAIN(TestReaderBar)
#include "tst_reader_bar.moc"
