// The reading web view: the fast-scroll bar comes and goes with scrolling, a pull past the top or
// the end made of wheel movement is reported by the 80-point rule with the header's ring and
// texts, mouse taps and swipes reach the delegate, and the script probes read the page.
#include "MolanTest.h"
#include "PendingSteps.h"
#include "platform/DelayedPerform.h"
#include "platform/KeyCommands.h"
#include "platform/PropertyList.h"
#include "services/Settings.h"
#include "screens/reader/VLSlider.h"
#include "screens/reader/VLWebScrollView.h"
#include "screens/reader/VLWebView.h"
#include "screens/reader/VLWebViewPullRing.h"
#include "platform/WebViewScrollView.h"

#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>

namespace {

class RecordingDelegate : public VLWebDelegate {
public:
    void singleTapOnWeb(VLWebView *, const QPointF &at) override { singleTaps.append(at); }
    void doubleTapOnWeb(VLWebView *, const QPointF &at) override { doubleTaps.append(at); }
    void leftSwipeOnWeb(VLWebView *) override { ++leftSwipes; }
    void rightSwipeOnWeb(VLWebView *) override { ++rightSwipes; }
    void previousPageKeyOnWeb(VLWebView *) override { ++previousPageKeys; }
    void pullFromTop(VLWebView *) override { ++fromTop; }
    void pullFromBottom(VLWebView *) override { ++fromBottom; }

    QList<QPointF> singleTaps;
    QList<QPointF> doubleTaps;
    int leftSwipes = 0;
    int rightSwipes = 0;
    int previousPageKeys = 0;
    int fromTop = 0;
    int fromBottom = 0;
};

const QString kLongPage = QStringLiteral(
    "<html><head><meta charset=\"utf-8\"><title>长帖</title></head><body style=\"margin:0\">"
    "<p id=\"first\">第一楼的正文</p><input id=\"field\" type=\"text\">"
    "<div style=\"height:5000px\"></div><p>末楼</p></body></html>");

// A shown 800 × 600 reading view with a page of about 5000 points loaded and measured.
bool loadLongPage(VLWebView &view, RecordingDelegate &delegate)
{
    view.setVlWebDelegate(&delegate);
    view.resize(800, 600);
    view.show();
    QSignalSpy finished(&view, &WebView::loadFinished);
    view.loadHTMLString(kLongPage, QUrl(QStringLiteral("http://bbs.molan.test/m/post-1-2-1.shtml")));
    if (!finished.wait(20000))
        return false;
    return QTest::qWaitFor([&] { return view.scrollView()->contentSize().height() > 5000 && view.inputWidget(); }, 10000);
}

void wheel(VLWebView &view, QPoint angle, QPoint pixels = QPoint(), Qt::ScrollPhase phase = Qt::NoScrollPhase)
{
    QWidget *input = view.inputWidget();
    const QPointF at(400, 300);
    QWheelEvent event(at, input->mapToGlobal(at), pixels, angle, Qt::NoButton, Qt::NoModifier, phase, false);
    QApplication::sendEvent(input, &event);
}

void key(VLWebView &view, int keyCode)
{
    QKeyEvent press(QEvent::KeyPress, keyCode, Qt::NoModifier);
    QApplication::sendEvent(view.inputWidget(), &press);
}

bool scrolledTo(VLWebView &view, double y)
{
    view.evaluateJavaScript(QStringLiteral("window.scrollTo(0, %1);").arg(y));
    return QTest::qWaitFor([&] { return qAbs(view.scrollView()->contentOffset().y() - y) < 1; }, 5000);
}

} // namespace

class TestVLWebView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        Settings::defaultSetting()->setWebSliderLeft(0);
        Settings::defaultSetting()->setNight(false);
    }

    void barShowsWhileTheLongPageScrollsAndIsGoneOneSecondAfter()
    {
        RecordingDelegate delegate;
        VLWebView view;
        QVERIFY(loadLongPage(view, delegate));
        VLWebScrollView *bar = view.webscrollView();
        QVERIFY(bar);
        QCOMPARE(bar->geometry(), QRect(0, 20, 40, 520));  // margins 20 above, 60 below
        QVERIFY(!view.isSliderShown());
        QVERIFY(!view.scrollView()->showsVerticalScrollIndicator());

        QElapsedTimer sinceLastScroll;
        connect(view.scrollView(), &WebViewScrollView::didScroll, this, [&] { sinceLastScroll.start(); });
        // Each scroll puts the hiding off to a whole second after it, so that scrolls less than a
        // second apart keep the bar, however long the machine takes between them.
        const auto scrollKeepsTheBar = [&view](double y) {
            QElapsedTimer sinceAsked;
            sinceAsked.start();
            if (!scrolledTo(view, y) || !view.isSliderShown())
                return false;
            const int left = DelayedPerform::remainingMs(&view, QStringLiteral("hideSlider"));
            return left <= VLWebView::kHideSliderDelayMs && left >= VLWebView::kHideSliderDelayMs - sinceAsked.elapsed();
        };
        for (int step = 1; step <= 4; ++step) {
            QVERIFY2(scrollKeepsTheBar(step * 400), qPrintable(QString::number(step)));
            QCOMPARE(view.sliderAlpha(), 1.0);
        }
        // At the end of the page the thumb's bottom is 5 points above the strip's.
        QVERIFY(scrollKeepsTheBar(view.scrollView()->contentSize().height() - 600));
        QCOMPARE(bar->slider()->frame().bottom(), 515.0);
        QTRY_VERIFY_WITH_TIMEOUT(!view.isSliderShown(), 5000);
        QVERIFY2(sinceLastScroll.elapsed() >= 1000, qPrintable(QString::number(sinceLastScroll.elapsed())));
        QCOMPARE(view.webscrollView(), bar);  // out of the view, not gone

        // The side follows the setting: right, the page's own indicator, and left again.
        Settings::defaultSetting()->setWebSliderLeft(1);
        view.updateScrollBar();
        QCOMPARE(view.webscrollView()->geometry(), QRect(760, 20, 40, 520));
        QCOMPARE(view.webscrollView()->slider()->frame().x(), 24.0);
        Settings::defaultSetting()->setWebSliderLeft(2);
        view.updateScrollBar();
        QVERIFY(!view.webscrollView());
        QVERIFY(view.scrollView()->showsVerticalScrollIndicator());
        QVERIFY(scrolledTo(view, 100));  // scrolling without a bar is fine
        Settings::defaultSetting()->setWebSliderLeft(0);
        view.updateScrollBar();
        QVERIFY(view.webscrollView());
        QCOMPARE(view.webscrollView()->geometry(), QRect(0, 20, 40, 520));
    }

    void pullFromTheWheelReportsByTheEightyPointRule()
    {
        RecordingDelegate delegate;
        VLWebView view;
        QVERIFY(loadLongPage(view, delegate));
        const QString pullText = QStringLiteral("下拉重新下载文章");
        const QString releaseText = QStringLiteral("松开重新下载文章");

        // A short pull: two notches are 40 points, half the ring, the pull text; let go, nothing.
        wheel(view, QPoint(0, 120));
        wheel(view, QPoint(0, 120));
        QCOMPARE(view.pullDistance(), 40.0);
        QCOMPARE(view.pageShift(), 40);  // the page follows the pull
        QVERIFY(view.isDragging());
        QVERIFY(view.refreshHeaderView()->isVisible());
        QCOMPARE(view.refreshHeaderView()->geometry().bottom() + 1, 40);
        QCOMPARE(view.shapeLayer()->targetStrokeEnd(), 0.5);
        QCOMPARE(view.refreshLabel()->text(), pullText);
        QTRY_VERIFY_WITH_TIMEOUT(!view.isDragging(), 2000);
        QCOMPARE(delegate.fromTop, 0);
        QCOMPARE(view.pullDistance(), 0.0);
        QCOMPARE(view.pageShift(), 0);
        QVERIFY(!view.refreshHeaderView()->isVisible());
        QCOMPARE(view.shapeLayer()->targetStrokeEnd(), 0.5);  // the ring keeps its fill

        // Exactly 80 points: the ring is full and the text still says pull, yet letting go counts.
        for (int i = 0; i < 4; ++i)
            wheel(view, QPoint(0, 120));
        QCOMPARE(view.pullDistance(), 80.0);
        QCOMPARE(view.shapeLayer()->targetStrokeEnd(), 1.0);
        QCOMPARE(view.refreshLabel()->text(), pullText);
        QTRY_VERIFY_WITH_TIMEOUT(!view.isDragging(), 2000);
        QCOMPARE(delegate.fromTop, 1);
        QTRY_COMPARE_WITH_TIMEOUT(view.shapeLayer()->strokeEnd(), 1.0, 2000);

        // A touchpad pull of 81 points reads "let go"; the gesture's end lets go at once.
        view.setMPullUpText(QString());
        wheel(view, QPoint(0, 60), QPoint(0, 41), Qt::ScrollBegin);
        wheel(view, QPoint(0, 60), QPoint(0, 40), Qt::ScrollUpdate);
        QCOMPARE(view.pullDistance(), 81.0);
        QCOMPARE(view.refreshLabel()->text(), releaseText);
        QCOMPARE(view.shapeLayer()->targetStrokeEnd(), 1.0);
        // Momentum after the fingers have left pulls nothing.
        wheel(view, QPoint(0, 60), QPoint(0, 30), Qt::ScrollMomentum);
        QCOMPARE(view.pullDistance(), 81.0);
        wheel(view, QPoint(), QPoint(), Qt::ScrollEnd);
        QCOMPARE(delegate.fromTop, 2);
        QVERIFY(!view.isDragging());

        // The owner's own texts.
        view.setMPullUpText(QStringLiteral("松开重新下载..."));
        view.setMPullDownText(QStringLiteral("下拉重新下载..."));
        wheel(view, QPoint(0, 120));
        QCOMPARE(view.refreshLabel()->text(), QStringLiteral("下拉重新下载..."));
        for (int i = 0; i < 4; ++i)
            wheel(view, QPoint(0, 120));
        QCOMPARE(view.refreshLabel()->text(), QStringLiteral("松开重新下载..."));
        // Turning back before letting go: 100 − 40 = 60 points, short of the rule.
        wheel(view, QPoint(0, -240));
        QCOMPARE(view.pullDistance(), 60.0);
        QTRY_VERIFY_WITH_TIMEOUT(!view.isDragging(), 2000);
        QCOMPARE(delegate.fromTop, 2);

        // Past the end: 80 points are not enough there, 100 are.
        QVERIFY(scrolledTo(view, view.scrollView()->contentSize().height() - 600));
        for (int i = 0; i < 4; ++i)
            wheel(view, QPoint(0, -120));
        QCOMPARE(view.pullDistance(), -80.0);
        QCOMPARE(view.pageShift(), -80);  // what lies below the page comes into sight
        QTRY_VERIFY_WITH_TIMEOUT(!view.isDragging(), 2000);
        QCOMPARE(delegate.fromBottom, 0);
        for (int i = 0; i < 5; ++i)
            wheel(view, QPoint(0, -120));
        QTRY_VERIFY_WITH_TIMEOUT(!view.isDragging(), 2000);
        QCOMPARE(delegate.fromBottom, 1);
        QCOMPARE(delegate.fromTop, 2);

        // In the middle of the page the wheel scrolls the page and pulls nothing.
        QVERIFY(scrolledTo(view, 1000));
        wheel(view, QPoint(0, 120));
        QCOMPARE(view.pullDistance(), 0.0);

        // F5 reloads as a pull from the top does.
        key(view, Qt::Key_F5);
        QCOMPARE(delegate.fromTop, 3);
    }

    void ringFillsOverTimeFromWhatItShows()
    {
        VLWebViewPullRing ring;
        QCOMPARE(ring.durationTo(1.0), 600);  // a whole ring lags at most 0.6 s
        QCOMPARE(ring.durationTo(0.5), 475);
        ring.animateTo(0.5);
        QCOMPARE(ring.targetStrokeEnd(), 0.5);
        QTRY_COMPARE_WITH_TIMEOUT(ring.strokeEnd(), 0.5, 2000);
        QCOMPARE(ring.durationTo(0.0), 475);
    }

    void mouseTapsAndSwipesReachTheDelegate()
    {
        RecordingDelegate delegate;
        VLWebView view;
        QVERIFY(loadLongPage(view, delegate));
        QWidget *input = view.inputWidget();

        // A single tap is reported once a double tap is out of the question.
        QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
        QVERIFY(delegate.singleTaps.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(delegate.singleTaps.size(), 1, 3000);
        QCOMPARE(delegate.singleTaps.first(), QPointF(400, 300));

        // A double tap is reported alone.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        // As a window system delivers it: press, release, the second press as a double click, release.
        QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
        QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(300, 200), input->mapToGlobal(QPointF(300, 200)),
                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(input, &second);
        QTest::mouseRelease(input, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
        QTRY_COMPARE_WITH_TIMEOUT(delegate.doubleTaps.size(), 1, 3000);
        QCOMPARE(delegate.doubleTaps.first(), QPointF(300, 200));
        QVERIFY(PendingSteps::settle(&view));
        QCOMPARE(delegate.singleTaps.size(), 1);

        // Inside the bar's strip, shown or not, a tap is the bar's; a drag is no tap.
        QVERIFY(!view.isSliderShown());
        QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, QPoint(20, 300));
        QTest::mousePress(input, Qt::LeftButton, Qt::NoModifier, QPoint(400, 400));
        QTest::mouseMove(input, QPoint(460, 400));
        QTest::mouseRelease(input, Qt::LeftButton, Qt::NoModifier, QPoint(460, 400));
        QVERIFY(PendingSteps::settle(&view));
        QCOMPARE(delegate.singleTaps.size(), 1);

        // Swipes: the right arrow and a wheel to the right go on; on a tablet no swipe goes back,
        // the left arrow asks for the previous page.
        key(view, Qt::Key_Right);
        QCOMPARE(delegate.leftSwipes, 1);
        wheel(view, QPoint(-60, 0));
        QCOMPARE(delegate.leftSwipes, 1);  // half a notch is no swipe yet
        wheel(view, QPoint(-60, 0));
        wheel(view, QPoint(-120, 0));       // the same gesture swipes once
        QCOMPARE(delegate.leftSwipes, 2);
        // The wheel run has ended: the next notch starts another.
        QVERIFY(PendingSteps::settle(&view));
        wheel(view, QPoint(120, 0));
        key(view, Qt::Key_Left);
        QCOMPARE(delegate.rightSwipes, 0);
        QCOMPARE(delegate.previousPageKeys, 1);
        QVERIFY(!VLWebView::rightSwipeMayBeginAt(QPointF(100, 300)));
        QVERIFY(VLWebView::rightSwipeMayBeginAt(QPointF(101, 300)));

        // Keys typed into a text field of the page stay the page's.
        view.evaluateJavaScript(QStringLiteral("document.getElementById('field').focus();"));
        QTRY_VERIFY_WITH_TIMEOUT(view.isEditingText(), 3000);
        key(view, Qt::Key_Right);
        key(view, Qt::Key_Left);
        QCOMPARE(delegate.leftSwipes, 2);
        QCOMPARE(delegate.previousPageKeys, 1);

        // Nor do the arrows page what a popover or a sheet covers.
        view.evaluateJavaScript(QStringLiteral("document.activeElement.blur();"));
        QTRY_VERIFY_WITH_TIMEOUT(!view.isEditingText(), 3000);
        QWidget sheet(&view);
        KeyCommands::setHandler(&sheet, KeyCommand::Escape, [] { return true; });
        sheet.show();
        key(view, Qt::Key_Right);
        key(view, Qt::Key_Left);
        QCOMPARE(delegate.leftSwipes, 2);
        QCOMPARE(delegate.previousPageKeys, 1);
        sheet.hide();
        key(view, Qt::Key_Left);
        QCOMPARE(delegate.previousPageKeys, 2);
    }

    void probesScrollingAndTheEditMenu()
    {
        RecordingDelegate delegate;
        VLWebView view;
        QVERIFY(loadLongPage(view, delegate));
        QCOMPARE(view.getCurrentHtmlDocumentTitle(), QStringLiteral("长帖"));
        QCOMPARE(view.windowSize(), QSizeF(800, 600));
        const QSizeF content = view.contentSize();
        QVERIFY(content.height() > 5000);
        QVERIFY(view.getCurrentHtmlDocument().startsWith(QStringLiteral("<html>")));

        // By a page: the next screen keeps the bottom margin's overlap; near the end it lands on
        // the last screen exactly.
        view.scrollByPage();
        QTRY_COMPARE_WITH_TIMEOUT(view.scrollOffset(), QPointF(0, 540), 5000);
        QVERIFY(scrolledTo(view, content.height() - 900));
        view.scrollByPage();
        QTRY_COMPARE_WITH_TIMEOUT(view.scrollOffset().y(), content.height() - 600, 5000);
        view.scrollToTop();
        QTRY_COMPARE_WITH_TIMEOUT(view.scrollOffset(), QPointF(0, 0), 5000);

        // The selection; nothing selected is nothing, whatever the clipboard held before.
        QApplication::clipboard()->setText(QStringLiteral("早先拷贝的"));
        QCOMPARE(view.getCurrentHtmlSelectedString(), QString());
        view.evaluateJavaScript(QStringLiteral(
            "var r = document.createRange(); r.selectNodeContents(document.getElementById('first'));"
            "window.getSelection().removeAllRanges(); window.getSelection().addRange(r);"));
        QTRY_VERIFY_WITH_TIMEOUT(view.hasSelection(), 3000);
        QCOMPARE(view.getCurrentHtmlSelectedString(), QStringLiteral("第一楼的正文"));
        QVERIFY(view.getCurrentHtmlSelectedImage().isNull());  // a text copy holds no picture

        // The edit menu: with the menu switched off none of the editing actions, only the
        // owner's items; switched on, copy is back.
        QAction ownCopy(QStringLiteral("拷贝"));
        view.setMenuItems({&ownCopy});
        QVERIFY(view.disableWebMenu());
        for (auto action : {QWebEnginePage::Cut, QWebEnginePage::Copy, QWebEnginePage::Paste, QWebEnginePage::SelectAll})
            QVERIFY(!view.canPerformAction(action));
        QVERIFY(view.canPerformAction(QWebEnginePage::Back));
        QCOMPARE(view.editMenuActions(), QList<QAction *>{&ownCopy});
        view.setDisableWebMenu(false);
        QVERIFY(view.editMenuActions().contains(view.page()->action(QWebEnginePage::Copy)));
        QVERIFY(view.editMenuActions().contains(&ownCopy));
    }

    void webArchivePictures_data()
    {
        QTest::addColumn<QByteArray>("archive");
        QTest::addColumn<bool>("found");

        QImage red(4, 3, QImage::Format_RGB32);
        red.fill(Qt::red);
        QByteArray jpeg, png;
        QBuffer jpegBuffer(&jpeg), pngBuffer(&png);
        red.save(&jpegBuffer, "JPEG");
        red.save(&pngBuffer, "PNG");
        const auto resource = [](const QString &type, const QByteArray &data) {
            return QVariantMap{{QStringLiteral("WebResourceMIMEType"), type}, {QStringLiteral("WebResourceData"), data}};
        };
        const auto archive = [](const QVariantMap &map) { return PropertyList::toXml(map); };

        QTest::newRow("main resource is a JPEG") << archive({{QStringLiteral("WebMainResource"), resource(QStringLiteral("image/jpeg"), jpeg)}}) << true;
        QTest::newRow("JPEG among the subresources") << archive({
            {QStringLiteral("WebMainResource"), resource(QStringLiteral("text/html"), QByteArray("<p>"))},
            {QStringLiteral("WebSubresources"), QVariantList{resource(QStringLiteral("image/png"), png), resource(QStringLiteral("image/jpeg"), jpeg)}},
        }) << true;
        QTest::newRow("PNG only") << archive({{QStringLiteral("WebMainResource"), resource(QStringLiteral("image/png"), png)}}) << false;
        QTest::newRow("JPEG type, bytes no picture") << archive({{QStringLiteral("WebMainResource"), resource(QStringLiteral("image/jpeg"), QByteArray("not a jpeg"))}}) << false;
        QTest::newRow("texts are passed over") << archive({{QStringLiteral("title"), QStringLiteral("x")}}) << false;
        QTest::newRow("no property list") << QByteArray("\x89PNG garbage") << false;
        QTest::newRow("nothing") << QByteArray() << false;
    }

    void webArchivePictures()
    {
        QFETCH(QByteArray, archive);
        QFETCH(bool, found);
        const QImage image = VLWebView::unArchive(archive);
        QCOMPARE(!image.isNull(), found);
        if (found)
            QCOMPARE(image.size(), QSize(4, 3));
    }
};

MOLAN_TEST_MAIN(TestVLWebView)
#include "tst_vlwebview.moc"
