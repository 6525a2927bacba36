// What a reader sees on a long thread page: the fast-scroll bar with its thumb while the page
// scrolls, and the pull header with its text and red ring at a 40-, an 80- and a 100-point pull,
// grabbed offscreen into pictures under /tmp.
#include "MolanTest.h"
#include "DrawnPage.h"
#include "platform/DelayedPerform.h"
#include "services/Settings.h"
#include "screens/reader/VLSlider.h"
#include "screens/reader/VLWebScrollView.h"
#include "screens/reader/VLWebView.h"
#include "screens/reader/VLWebViewPullRing.h"
#include "platform/WebViewScrollView.h"

#include <QLabel>
#include <QSignalSpy>

namespace {

QString longThreadPage()
{
    QString floors;
    for (int floor = 1; floor <= 60; ++floor)
        floors += QStringLiteral("<p style=\"height:90px;margin:0;padding:8px 60px;border-bottom:1px dashed #ccc\">"
                                 "%1楼：周末去美术馆看版画展，有人一起吗？</p>").arg(floor);
    return QStringLiteral("<html><head><meta charset=\"utf-8\"><title>长帖</title></head>"
                          "<body style=\"margin:0;background:#ffffff;color:#333;font-size:16px\">%1</body></html>")
        .arg(floors);
}

// A wheel notch up (or a still wheel, which only keeps the pull from being let go).
void wheelUp(VLWebView &view, int notches)
{
    QWidget *input = view.inputWidget();
    const QPointF at(400, 300);
    QWheelEvent event(at, input->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(input, &event);
}

// Wheel notches up that hold the pull: the wheel's idle end, which lets the pull go, is put off
// until the test lets go itself (a still wheel), so that a busy machine's pause is no letting go.
void pullUp(VLWebView &view, int notches)
{
    wheelUp(view, notches);
    DelayedPerform::cancel(&view, QStringLiteral("wheelIdle"));
}

// Text-dark pixels of the picture inside a rectangle.
int darkPixels(const QImage &picture, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (picture.pixelColor(x, y).lightness() < 120)
                ++count;
    return count;
}

bool isRed(const QColor &c)
{
    return c.red() > 150 && c.green() < 140 && c.blue() < 140;
}

// Red pixels of the picture inside a rectangle.
int redPixels(const QImage &picture, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isRed(picture.pixelColor(x, y)))
                ++count;
    return count;
}

} // namespace

class TestReaderScreenshot : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        Settings::defaultSetting()->setWebSliderLeft(1);
        Settings::defaultSetting()->setNight(false);
    }
    void cleanup() { Settings::defaultSetting()->setWebSliderLeft(0); }

    void scrollBarAndPullRing()
    {
        VLWebView view;
        view.resize(800, 600);
        view.show();
        QSignalSpy finished(&view, &WebView::loadFinished);
        view.loadHTMLString(longThreadPage(), QUrl(QStringLiteral("http://bbs.molan.test/m/post-1-2-1.shtml")));
        QVERIFY(finished.wait(20000));
        QVERIFY(QTest::qWaitFor([&] { return view.scrollView()->contentSize().height() > 5000 && view.inputWidget(); }, 10000));

        // The bar on the right while the page scrolls: a dark, half-transparent thumb over the
        // page. The page says when a frame of its new place has been drawn (the frame after the
        // scroll's), and the picture shows it once the page differs from its top; the bar is held
        // up meanwhile (its rest put off), however long that takes.
        const QRect page(0, 0, 760, 600);
        const QImage atTop = DrawnPage::waitFor(&view, view.inputWidget()).copy(page);
        QVERIFY(!atTop.isNull());
        view.evaluateJavaScript(QStringLiteral("window.scrollTo(0, 2000); requestAnimationFrame(function () {"
                                               " requestAnimationFrame(function () { document.title = 'drawn at 2000'; }); });"));
        QTRY_VERIFY_WITH_TIMEOUT(view.isSliderShown(), 10000);
        DelayedPerform::cancel(&view, QStringLiteral("hideSlider"));
        QTRY_COMPARE_WITH_TIMEOUT(view.title(), QStringLiteral("drawn at 2000"), 20000);
        QImage scrolled;
        QTRY_VERIFY_WITH_TIMEOUT((scrolled = view.grab().toImage()).copy(page) != atTop, 20000);
        QCOMPARE(view.webscrollView()->geometry(), QRect(760, 20, 40, 520));
        const QRect thumb = view.webscrollView()->slider()->geometry().translated(view.webscrollView()->pos());
        QCOMPARE(thumb.width(), 16);
        QVERIFY2(thumb.right() == 799, qPrintable(QString::number(thumb.right())));  // the right side of the strip
        const QColor besideBody = scrolled.pixelColor(thumb.center().x(), thumb.top() - 30);
        QVERIFY2(besideBody.lightness() > 230, qPrintable(besideBody.name()));
        QVERIFY(view.isSliderShown());
        QVERIFY(scrolled.save(QStringLiteral("/tmp/molan-reader-scrollbar.png")));
        const QColor body = scrolled.pixelColor(thumb.center());
        QVERIFY2(body.lightness() < 200 && body.lightness() > 60, qPrintable(body.name()));
        // At rest after the next move, the bar goes.
        view.evaluateJavaScript(QStringLiteral("window.scrollTo(0, 2010);"));
        QTRY_VERIFY_WITH_TIMEOUT(view.scrollView()->contentOffset().y() > 2009.5, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!view.isSliderShown(), 5000);

        // Back at the top, a 40-point pull: the header's lower half and half a ring.
        view.evaluateJavaScript(QStringLiteral("window.scrollTo(0, 0);"));
        QTRY_VERIFY_WITH_TIMEOUT(view.scrollView()->contentOffset().y() < 0.5, 5000);
        pullUp(view, 1);
        pullUp(view, 1);
        QCOMPARE(view.pullDistance(), 40.0);
        // Held until the ring has caught up.
        QTRY_COMPARE_WITH_TIMEOUT(view.shapeLayer()->strokeEnd(), 0.5, 30000);
        QVERIFY(view.isDragging());
        QCOMPARE(view.shapeLayer()->strokeEnd(), 0.5);
        const QImage short40 = view.grab().toImage();
        QVERIFY(short40.save(QStringLiteral("/tmp/molan-reader-pull40.png")));
        QCOMPARE(view.refreshLabel()->text(), QStringLiteral("下拉重新下载文章"));
        // The ring is centred 70 points in, 40 points above the header's bottom: at the view's
        // top edge here. Drawn anticlockwise from its top, the half ring is its left half.
        QVERIFY(redPixels(short40, QRect(52, 0, 14, 16)) > 0);
        QCOMPARE(redPixels(short40, QRect(74, 0, 14, 16)), 0);

        // Exactly 80 points: the whole ring, and the text still says pull.
        pullUp(view, 2);
        QCOMPARE(view.pullDistance(), 80.0);
        QTRY_COMPARE_WITH_TIMEOUT(view.shapeLayer()->strokeEnd(), 1.0, 30000);
        QVERIFY(view.isDragging());
        QCOMPARE(view.shapeLayer()->strokeEnd(), 1.0);
        QCOMPARE(view.refreshLabel()->text(), QStringLiteral("下拉重新下载文章"));
        const QImage full80 = view.grab().toImage();
        QVERIFY(full80.save(QStringLiteral("/tmp/molan-reader-pull80.png")));
        const QPoint centre80(70, 40);
        QVERIFY(redPixels(full80, QRect(centre80.x() - 18, centre80.y() - 4, 8, 8)) > 0);  // left of the ring
        QVERIFY(redPixels(full80, QRect(centre80.x() + 10, centre80.y() - 4, 8, 8)) > 0);  // right of it
        QVERIFY(redPixels(full80, QRect(centre80.x() - 4, centre80.y() + 10, 8, 8)) > 0);  // below it

        // Pulled on to 100 points: the text that says let go.
        pullUp(view, 1);
        QCOMPARE(view.pullDistance(), 100.0);
        QTRY_VERIFY_WITH_TIMEOUT(view.shapeLayer()->strokeEnd() == 1.0 && view.refreshLabel()->text() == QStringLiteral("松开重新下载文章"),
                                 30000);
        QVERIFY(view.isDragging());
        QCOMPARE(view.shapeLayer()->strokeEnd(), 1.0);
        QCOMPARE(view.refreshLabel()->text(), QStringLiteral("松开重新下载文章"));
        const QImage full = view.grab().toImage();
        QVERIFY(full.save(QStringLiteral("/tmp/molan-reader-pull100.png")));
        const QPoint centre(70, 100 - 80 + 40);
        QVERIFY(redPixels(full, QRect(centre.x() - 18, centre.y() - 4, 8, 8)) > 0);  // left of the ring
        QVERIFY(redPixels(full, QRect(centre.x() + 10, centre.y() - 4, 8, 8)) > 0);  // right of it
        QVERIFY(redPixels(full, QRect(centre.x() - 4, centre.y() + 10, 8, 8)) > 0);  // below it
        QCOMPARE(redPixels(full, QRect(centre.x() - 6, centre.y() - 6, 12, 12)), 0); // hollow
        // The page went down with the pull: its first line now stands below the header, and
        // where it stood there is only the header.
        QCOMPARE(view.pageShift(), 100);
        QCOMPARE(darkPixels(full, QRect(100, 4, 200, 26)), 0);
        QVERIFY(darkPixels(full, QRect(100, 104, 200, 26)) > 0);

        // Let go (a still wheel, whose idle end lets go): the page is back in its place.
        wheelUp(view, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!view.isDragging(), 10000);
        QCOMPARE(view.pageShift(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(darkPixels(view.grab().toImage(), QRect(100, 4, 200, 26)) > 0, 10000);
        qInfo().noquote() << "screenshots: /tmp/molan-reader-scrollbar.png /tmp/molan-reader-pull40.png"
                             " /tmp/molan-reader-pull80.png /tmp/molan-reader-pull100.png";
    }
};

MOLAN_TEST_MAIN(TestReaderScreenshot)
#include "tst_reader_screenshot.moc"
