// The picture browser over the sample forum's gallery: which pictures it fetches and holds while
// paging, zoom, the chrome's timing and its texts legible over a bright or a dark picture, the load
// failure caption and the share sheet.
#include "platform/ActivityIndicatorView.h"
#include "platform/AppPaths.h"
#include "screens/shell/BBSShareCenter.h"
#include "platform/DelayedPerform.h"
#include "DesktopFakes.h"
#include "platform/DialogTestHook.h"
#include "screens/reader/MWPhoto.h"
#include "screens/reader/MWPhotoBrowser.h"
#include "MolanTest.h"
#include "ContrastRatio.h"
#include "InkContrast.h"
#include "platform/NotificationCenter.h"
#include "screens/shell/NLBaseAlert.h"
#include "PendingSteps.h"
#include "PhotoLoads.h"
#include "SampleForum.h"
#include "platform/ScrollView.h"
#include "screens/reader/UIImageViewTap.h"
#include "screens/reader/UIViewTap.h"
#include "platform/ViewController.h"
#include "platform/WebImageLoader.h"
#include "platform/Window.h"
#include "UserInput.h"
#include "screens/reader/ZoomingScrollView.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QStandardPaths>
#include <QTextEdit>
#include <QTimer>
#include <QAbstractButton>
#include <QVBoxLayout>

namespace {

// What the screen below the browser is: a widget holding the keys (the reader's page), which
// counts the keys it gets.
class KeyCounter : public QWidget {
public:
    explicit KeyCounter(QWidget *parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        ++keys;
        event->accept();
    }
};

const QString Gallery = QStringLiteral("http://photo.molan.test/gallery/");
const QString Thread = QStringLiteral("http://bbs.molan.test/post-photo-7000200-1.shtml");
const QStringList Names = {"g01.jpg", "g02.png", "g03.png", "g04,wide.png", "g05.png",
                           "g06.png", "g07.png", "g08.png", "g09.png", "g10.png"};

QList<std::shared_ptr<MWPhoto>> records(const QStringList &names)
{
    QList<std::shared_ptr<MWPhoto>> photos;
    for (const QString &name : names) {
        auto photo = MWPhoto::photoWithURL(QUrl(Gallery + name));
        photo->setReferURL(Thread);
        photo->setTitle(name);
        photos.append(photo);
    }
    return photos;
}

int requestsFor(const QString &name)
{
    return int(TestEnvironment::forum().requestsTo(QStringLiteral("photo.molan.test"), QStringLiteral("/gallery/") + name).size());
}

int heldPictures(const QList<std::shared_ptr<MWPhoto>> &photos)
{
    int held = 0;
    for (const auto &photo : photos)
        held += photo->isImageAvailable() ? 1 : 0;
    return held;
}

} // namespace

class TestPhotoBrowser : public QObject {
    Q_OBJECT
    Window *m_window = nullptr;
    QPointer<MWPhotoBrowser> m_browser;

    MWPhotoBrowser *present(const QList<std::shared_ptr<MWPhoto>> &photos, int index, bool needTitle = false)
    {
        auto *browser = new MWPhotoBrowser(photos);
        browser->setNeedTitle(needTitle);
        browser->setInitialPageIndex(index);
        m_window->rootViewController()->presentViewController(browser, false);
        m_browser = browser;
        [&] { QTRY_VERIFY(browser->isVisible()); }();
        // The browser lays itself out once more a moment after it loads; a drag or a wheel run
        // caught by that layout would be cut short.
        [&] { QTRY_VERIFY(!DelayedPerform::isPending(browser, QStringLiteral("performLayout"))); }();
        return browser;
    }

private Q_SLOTS:
    void initTestCase()
    {
        TestEnvironment::forum();
        m_window = new Window;
        m_window->setRootViewController(new ViewController);
        m_window->resize(1024, 768);
        m_window->makeKeyAndVisible();
        DesktopFakes::installRecordingMailProgram();
    }
    void cleanupTestCase() { delete m_window; }
    void init()
    {
        WebImageLoader::sharedLoader()->clearMemory();
        QDir(AppPaths::cachesFile(QStringLiteral("webimages"))).removeRecursively();
        QDir().mkpath(AppPaths::cachesFile(QStringLiteral("webimages")));
        TestEnvironment::forum().clearLog();
        DialogTestHook::clearShownDialogs();
    }
    void cleanup()
    {
        DialogTestHook::setAnswerer(nullptr);
        if (m_browser) {
            m_window->rootViewController()->dismissViewControllerAnimated(false);
            QTRY_VERIFY(!m_browser);
        }
    }

    // Opened at 8 of 10 only that picture comes; the neighbours follow the first page change;
    // paging through all ten never holds more than three.
    void pagingHoldsThreePictures()
    {
        const auto photos = records(Names);
        MWPhotoBrowser *browser = present(photos, 7);
        QCOMPARE(browser->navTitle()->text(), QStringLiteral("8 / 10"));
        QTRY_VERIFY_WITH_TIMEOUT(photos.at(7)->isImageAvailable(), 10000);
        // Once the browser's steps have run and no load is under way, every picture it asked for
        // is in the forum's log.
        QVERIFY(PhotoLoads::settled(browser));
        for (int i = 0; i < Names.size(); ++i)
            QCOMPARE(requestsFor(Names.at(i)), i == 7 ? 1 : 0);
        QCOMPARE(TestEnvironment::forum().requestsTo(QStringLiteral("photo.molan.test")).first().header("Referer"), Thread.toUtf8());
        QVERIFY(!browser->pageDisplayedAtIndex(7)->photoImageView()->isHidden());

        const QString shot = QStringLiteral("/tmp/molan-photo-browser-8-of-10.png");
        QVERIFY(m_window->grab().save(shot));

        QTest::keyClick(browser->view(), Qt::Key_Right);
        QCOMPARE(browser->currentPageIndex(), 8);
        QCOMPARE(browser->navTitle()->text(), QStringLiteral("9 / 10"));
        QTRY_VERIFY_WITH_TIMEOUT(photos.at(8)->isImageAvailable() && photos.at(9)->isImageAvailable(), 10000);
        QVERIFY(PhotoLoads::settled(browser));
        QVERIFY(photos.at(7)->isImageAvailable());
        QCOMPARE(requestsFor(Names.at(7)), 1);  // still held
        QCOMPARE(requestsFor(Names.at(9)), 1);
        for (int i = 0; i < 7; ++i)
            QCOMPARE(requestsFor(Names.at(i)), 0);

        browser->jumpToPageAtIndex(0);
        QTRY_VERIFY_WITH_TIMEOUT(photos.at(0)->isImageAvailable() && photos.at(1)->isImageAvailable(), 10000);
        QVERIFY(heldPictures(photos) <= 3);
        for (int step = 1; step < Names.size(); ++step) {
            QTest::keyClick(browser->view(), Qt::Key_Right);
            QCOMPARE(browser->currentPageIndex(), step);
            QVERIFY2(heldPictures(photos) <= 3, qPrintable(QString::number(step)));
            QTRY_VERIFY_WITH_TIMEOUT(photos.at(step)->isImageAvailable(), 10000);
            QVERIFY2(heldPictures(photos) <= 3, qPrintable(QString::number(step)));
            QVERIFY(browser->visiblePages().size() == 1);
        }
        // Pages are recycled: ten pictures never need more than a couple of page views.
        QVERIFY(browser->visiblePages().size() + browser->recycledPages().size() <= 2);
        QTest::keyClick(browser->view(), Qt::Key_Right);  // past the end: stays
        QCOMPARE(browser->currentPageIndex(), 9);
    }

    // A drag of the strip and the horizontal wheel page as the arrow keys do; the drag hides the
    // chrome at once.
    void dragAndWheelPaging()
    {
        MWPhotoBrowser *browser = present(records(Names), 3);
        ScrollView *strip = browser->pagingScrollView();
        const QPoint start = strip->mapToGlobal(strip->rect().center());
        strip->beginDrag(start);
        QVERIFY(StatusBar::isHidden());
        for (int step = 1; step <= 10; ++step)
            strip->dragTo(start - QPoint(step * strip->width() / 15, 0));
        strip->endDrag(start - QPoint(strip->width() * 2 / 3, 0));
        QTRY_COMPARE_WITH_TIMEOUT(browser->currentPageIndex(), 4, 3000);
        QTRY_VERIFY(!strip->isDecelerating());
        QTRY_COMPARE(strip->contentOffset(), browser->contentOffsetForPageAtIndex(4));
        QTRY_COMPARE(browser->navTitle()->text(), QStringLiteral("5 / 10"));

        ZoomingScrollView *page = browser->pageDisplayedAtIndex(4);
        QVERIFY(page);
        // One run of the wheel, however long, turns one page.
        for (int i = 0; i < 8; ++i) {
            QWheelEvent wheel(QPointF(page->rect().center()), page->mapToGlobal(QPointF(page->rect().center())), QPoint(),
                              QPoint(-60, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(page, &wheel);
        }
        QCOMPARE(browser->currentPageIndex(), 5);
        QCOMPARE(strip->contentOffset(), browser->contentOffsetForPageAtIndex(5));
        // The run ends once the wheel has rested: its rest timer has run out.
        const QList<QTimer *> timers = browser->findChildren<QTimer *>();
        for (const QTimer *timer : timers) {
            if (timer->interval() == MWPhotoBrowser::WheelRunRestMs)
                QTRY_VERIFY(!timer->isActive());
        }
        QWheelEvent back(QPointF(10, 10), browser->pageDisplayedAtIndex(5)->mapToGlobal(QPointF(10, 10)), QPoint(),
                         QPoint(120, 0), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(browser->pageDisplayedAtIndex(5), &back);
        QCOMPARE(browser->currentPageIndex(), 4);
    }

    // The browser opens (sliding in, as the reader opens it) over a screen that holds the keys:
    // the very first → pressed, through the focus as a person presses it, turns its page, and
    // the screen below gets no key.
    void firstArrowTurnsThePage()
    {
        std::unique_ptr<KeyCounter> below(new KeyCounter(m_window->rootViewController()->view()));
        below->setGeometry(0, 0, 200, 200);
        below->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        below->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(below.get()));

        auto *browser = new MWPhotoBrowser(records(Names));
        browser->setInitialPageIndex(2);
        m_window->rootViewController()->presentViewController(browser, true);
        m_browser = browser;
        QVERIFY(browser->isBeingPresented());
        UserInput::press(Qt::Key_Right);
        QCOMPARE(browser->currentPageIndex(), 3);
        QCOMPARE(browser->navTitle()->text(), QStringLiteral("4 / 10"));
        QTRY_VERIFY(!browser->isBeingPresented());
        UserInput::press(Qt::Key_Left);
        QCOMPARE(browser->currentPageIndex(), 2);
        QCOMPARE(below->keys, 0);
    }

    void initialIndexPastTheEnd()
    {
        MWPhotoBrowser *browser = present(records(Names), 10);
        QCOMPARE(browser->currentPageIndex(), 0);
        QCOMPARE(browser->navTitle()->text(), QStringLiteral("1 / 10"));
    }

    void zoom()
    {
        const auto photos = records({QStringLiteral("small.png"), QStringLiteral("g01.jpg")});
        MWPhotoBrowser *browser = present(photos, 0);
        QTRY_VERIFY_WITH_TIMEOUT(photos.at(0)->isImageAvailable(), 10000);
        ZoomingScrollView *page = browser->pageDisplayedAtIndex(0);
        QTRY_VERIFY(!page->photoImageView()->isHidden());
        // The small picture keeps its size, centred.
        QCOMPARE(page->zoomScale(), 1.0);
        QCOMPARE(page->photoImageView()->size(), QSize(100, 80));
        QVERIFY(qAbs(page->photoImageView()->geometry().center().x() - page->rect().center().x()) <= 1);
        QVERIFY(qAbs(page->photoImageView()->geometry().center().y() - page->rect().center().y()) <= 1);
        // A double click zooms to the maximum and back.
        const QPoint middle = page->photoImageView()->rect().center();
        QTest::mouseDClick(page->photoImageView(), Qt::LeftButton, {}, middle);
        QCOMPARE(page->zoomScale(), page->maximumZoomScale());
        QCOMPARE(page->photoImageView()->size(), QSize(200, 160));
        QTest::mouseDClick(page->photoImageView(), Qt::LeftButton, {}, page->photoImageView()->rect().center());
        QCOMPARE(page->zoomScale(), page->minimumZoomScale());
        QCOMPARE(page->photoImageView()->size(), QSize(100, 80));
        // Ctrl+wheel zooms in by steps, never past the maximum.
        for (int i = 0; i < 6; ++i) {
            QWheelEvent wheel(QPointF(page->rect().center()), page->mapToGlobal(QPointF(page->rect().center())), QPoint(),
                              QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(page, &wheel);
        }
        QCOMPARE(page->zoomScale(), page->maximumZoomScale());

        // The large picture fits the page by the smaller scale.
        browser->gotoNextPage();
        QTRY_VERIFY_WITH_TIMEOUT(photos.at(1)->isImageAvailable(), 10000);
        ZoomingScrollView *large = browser->pageDisplayedAtIndex(1);
        QTRY_VERIFY(!large->photoImageView()->isHidden());
        const double fit = qMin(double(large->width()) / 1600, double(large->height()) / 1200);
        QVERIFY(qAbs(large->zoomScale() - fit) < 1e-9);
        QVERIFY(large->rect().contains(large->photoImageView()->geometry()));
        QVERIFY(large->photoImageView()->width() == large->width() || large->photoImageView()->height() == large->height());
    }

    // A click hides the chrome 0.2 s later; a double click zooms and does not; any change of the
    // chrome arms the 5 s hide.
    void chromeTiming()
    {
        const auto photos = records({QStringLiteral("g02.png")});
        MWPhotoBrowser *browser = present(photos, 0);
        QTRY_VERIFY_WITH_TIMEOUT(photos.at(0)->isImageAvailable(), 10000);
        ZoomingScrollView *page = browser->pageDisplayedAtIndex(0);
        QTRY_VERIFY(!page->photoImageView()->isHidden());
        QVERIFY(!StatusBar::isHidden());

        QTest::mouseDClick(page->photoImageView(), Qt::LeftButton, {}, QPoint(10, 10));
        // Past the time a single click's toggle would have taken, and before the hide's own while.
        QVERIFY(PendingSteps::outlast(ZoomingScrollView::SingleTapDelayMs));
        QVERIFY(!StatusBar::isHidden());
        QVERIFY(!browser->toolbar()->isHidden());

        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(page->photoImageView(), Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!StatusBar::isHidden());
        QTRY_VERIFY(StatusBar::isHidden());
        QVERIFY(clock.elapsed() >= ZoomingScrollView::SingleTapDelayMs - 10);
        QTRY_VERIFY(browser->toolbar()->isHidden());
        QVERIFY(!browser->controlVisibilityTimer());  // nothing to hide

        QTest::mouseClick(page->tapView(), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(!StatusBar::isHidden());
        QVERIFY(!browser->toolbar()->isHidden());
        QVERIFY(browser->controlVisibilityTimer() && browser->controlVisibilityTimer()->isActive());
        QCOMPARE(browser->controlVisibilityTimer()->interval(), MWPhotoBrowser::HideControlsMs);
        QVERIFY(browser->controlVisibilityTimer()->isSingleShot());
    }

    void textOverPicturesReads_data()
    {
        QTest::addColumn<QColor>("picture");
        QTest::newRow("over a white picture") << QColor(Qt::white);
        QTest::newRow("over a black picture") << QColor(Qt::black);
        QTest::newRow("over a mid grey picture") << QColor(128, 128, 128);
    }
    // The counter, the bar's back and share icons and the caption are white over the picture: they
    // read on it however bright it is, the bar's and the caption's backing under them.
    void textOverPicturesReads()
    {
        QFETCH(QColor, picture);
        // Larger than the window: fitted, it lies under the bar and the caption.
        QImage image(2400, 1800, QImage::Format_RGB32);
        image.fill(picture);
        auto photo = MWPhoto::photoWithImage(image);
        photo->setTitle(QStringLiteral("雪后的山路"));
        MWPhotoBrowser *browser = present({photo, MWPhoto::photoWithImage(image)}, 0, true);
        QTRY_VERIFY(!browser->pageDisplayedAtIndex(0)->photoImageView()->isHidden());
        QTRY_COMPARE(browser->titleLable()->toPlainText(), QStringLiteral("雪后的山路"));
        browser->cancelControlHiding();
        QVERIFY(!browser->toolbar()->isHidden());
        const QImage shown = m_window->grab().toImage();
        const QString tag = QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'-');
        QVERIFY(shown.save(QStringLiteral("/tmp/molan-photo-browser-%1.png").arg(tag)));
        const auto inWindow = [this](QWidget *widget, QRect box) {
            return QRect(widget->mapTo(m_window, box.topLeft()), box.size());
        };
        // The counter's text in the middle of its label; the icons in the middle of their buttons.
        QLabel *counter = browser->navTitle();
        const QFontMetrics metrics(counter->font());
        QRect text(QPoint(), QSize(metrics.horizontalAdvance(counter->text()) + 4, metrics.height()));
        text.moveCenter(counter->rect().center());
        QList<std::pair<QString, QRect>> marks{{QStringLiteral("counter %1").arg(counter->text()), inWindow(counter, text)}};
        for (const char *name : {"photoBrowserBack", "photoBrowserShare"}) {
            auto *button = browser->view()->findChild<QAbstractButton *>(QLatin1String(name));
            QVERIFY(button && button->isVisible());
            QRect icon(QPoint(), button->iconSize());
            icon.moveCenter(button->rect().center());
            marks << std::pair{QString::fromLatin1(name), inWindow(button, icon)};
        }
        QTextEdit *caption = browser->titleLable();
        const QFontMetrics captionMetrics(caption->font());
        const QRect line(caption->viewport()->mapTo(m_window, QPoint(0, 0)),
                         QSize(captionMetrics.horizontalAdvance(caption->toPlainText()) + 12, captionMetrics.height() + 8));
        marks << std::pair{QStringLiteral("caption"), line};
        for (const auto &[what, box] : marks) {
            const InkContrast measured = InkContrast::measure(shown, box);
            QVERIFY2(measured.ratio >= 4.5, qPrintable(QStringLiteral("%1: %2 on %3, %4:1").arg(what, measured.ink.name(),
                                                                                              measured.background.name())
                                                          .arg(measured.ratio, 0, 'f', 2)));
        }
        // The picture still shows through the bar: its backing is no opaque strip.
        const QColor under = ContrastRatio::commonestColour(shown, inWindow(browser->toolbar(), browser->toolbar()->rect()), 3);
        QVERIFY2(picture == Qt::black || under != Qt::black, qPrintable(under.name()));
    }

    void failureCaption()
    {
        const auto photos = records({QStringLiteral("broken.png")});
        MWPhotoBrowser *browser = present(photos, 0, true);
        QTRY_COMPARE_WITH_TIMEOUT(browser->titleLable()->toPlainText(), MWPhotoBrowser::failureCaption(), 10000);
        ZoomingScrollView *page = browser->pageDisplayedAtIndex(0);
        QVERIFY(!page->spinner()->isAnimating());
        QVERIFY(page->photoImageView()->isHidden());
        QVERIFY(m_window->grab().save(QStringLiteral("/tmp/molan-photo-browser-failure.png")));
    }

    void shareSheet()
    {
        const auto photos = records({QStringLiteral("g05.png"), QStringLiteral("stall.png")});
        MWPhotoBrowser *browser = present(photos, 0);
        QTRY_VERIFY_WITH_TIMEOUT(photos.at(0)->isImageAvailable(), 10000);
        DialogTestHook::setAnswerer([](const DialogRecord &) -> std::optional<int> { return std::nullopt; });

        QList<Notification> shares;
        QObject observer;
        NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("vl_share_sdk_notification"),
                                                        [&shares](const Notification &n) { shares.append(n); });

        // Save: a PNG lands in Pictures.
        const QDir album(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
        const int before = album.entryList({QStringLiteral("*.png")}, QDir::Files).size();
        browser->btnShare()->click();
        QTRY_COMPARE(DialogTestHook::shownDialogs().size(), 1);
        const DialogRecord sheet = DialogTestHook::shownDialogs().first();
        QCOMPARE(sheet.buttonTitles, (QStringList{QStringLiteral("保存图片到相册"), QStringLiteral("邮件转发图片"),
                                                  QStringLiteral("更多共享"), QStringLiteral("取消")}));
        QVERIFY(DialogTestHook::pressButton(0));
        QTRY_COMPARE(album.entryList({QStringLiteral("*.png")}, QDir::Files).size(), before + 1);
        // And says so where it is seen: over the browser, not under it.
        QWidget *tip = nullptr;
        QTRY_VERIFY((tip = NLBaseAlert::currentTipView()) && tip->isVisible());
        QCOMPARE(tip->findChild<QLabel *>()->text(), QStringLiteral("图片已经保存到相册！"));
        QTRY_VERIFY(tip->y() >= 0);
        QWidget *seen = m_window->childAt(tip->mapTo(m_window, tip->rect().center()));
        QVERIFY2(seen == tip || tip->isAncestorOf(seen), qPrintable(UserInput::describe(seen)));

        // Mail: the picture goes to the mail program as image/png.
        DesktopFakes::setSchemeHandlers({QStringLiteral("mailto")});
        DesktopFakes::clearRecordedMail();
        browser->btnShare()->click();
        QTRY_COMPARE(DialogTestHook::shownDialogs().size(), 2);
        QVERIFY(DialogTestHook::pressButton(1));
        auto *composer = BBSShareCenter::shared()->findChild<VLMFMailComposeViewController *>();
        QVERIFY(composer);
        QCOMPARE(composer->attachmentMimeType(), QStringLiteral("image/png"));
        QCOMPARE(composer->attachmentFileName(), QStringLiteral("image.png"));
        const QStringList arguments = DesktopFakes::recordedMailArguments();
        QVERIFY(arguments.contains(QStringLiteral("--attach")));
        QCOMPARE(QImage::fromData(DesktopFakes::recordedMailAttachment()).size(), QSize(512, 384));

        // More sharing: the picture goes out with the share request.
        browser->btnShare()->click();
        QTRY_COMPARE(DialogTestHook::shownDialogs().size(), 3);
        QVERIFY(DialogTestHook::pressButton(2));
        QTRY_COMPARE(shares.size(), 1);
        QCOMPARE(shares.first().object.value<QImage>().size(), QSize(512, 384));
        QCOMPARE(shares.first().userInfo.value(QStringLiteral("sender")).value<QObject *>(), browser->btnShare());
        QCOMPARE(shares.first().userInfo.value(QStringLiteral("rect")).toString(), QStringLiteral("{{0, 0}, {0, 0}}"));

        // Before the picture has come, nothing is shared.
        browser->gotoNextPage();
        QTRY_VERIFY(requestsFor(QStringLiteral("stall.png")) >= 1);
        browser->btnShare()->click();
        QTRY_COMPARE(DialogTestHook::shownDialogs().size(), 4);
        QVERIFY(DialogTestHook::pressButton(2));
        QVERIFY(PendingSteps::settle(browser));
        QCOMPARE(shares.size(), 1);
    }
};

MOLAN_TEST_MAIN(TestPhotoBrowser)
#include "tst_photo_browser.moc"
