// The reader's fast-scroll bar: thumb geometry, the grab zone, drags and press-and-hold jumps
// turned into page offsets, and the thumb's colours.
#include "MolanTest.h"
#include "services/Settings.h"
#include "screens/reader/VLSlider.h"
#include "screens/reader/VLWebScrollView.h"
#include "platform/WebViewScrollView.h"

#include <QMouseEvent>

namespace {

// The page's scroll view, as the bar sees it: it records the offsets the bar sets.
class RecordingScrollView : public WebViewScrollView {
public:
    // Only records: the offset is not fed back to the bar, so a thumb position checked after a
    // drag is the one the bar set itself, not one derived from the page's answer.
    void setContentOffset(const QPointF &offset, bool animated) override
    {
        offsets.append(offset);
        animatedFlags.append(animated);
    }
    QList<QPointF> offsets;
    QList<bool> animatedFlags;
};

// A strip of the given height fed with a page's geometry, as the web view feeds it.
void feed(VLWebScrollView &bar, int stripHeight, double visibleHeight, double contentHeight, double offset)
{
    // The 40-point width leaves 24 points beside the 16-point thumb. Strip height, visible height
    // and content height are the inputs to the expected tops and lengths; the page width of 785
    // enters none of them.
    bar.resize(40, stripHeight);
    bar.setOriginalHeight(visibleHeight);
    bar.setContentSize(QSizeF(785, contentHeight));
    bar.setContentOffset(QPointF(0, offset));
}

// Delivers one left-button event synchronously. The timestamp is set by hand, so a test can stage
// a hold of any length without waiting.
void sendMouse(QWidget *widget, QEvent::Type type, const QPointF &at, quint64 timestampMs)
{
    // buttons() is the state after the event, so a release carries no button while a press or move
    // still has the left one down.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    event.setTimestamp(timestampMs);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// Each test builds its own bar and page, so nothing carries over between rows; the one shared
// object used here is the Settings singleton in the colour test.
class TestScrollBar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void thumbGeometry_data()
    {
        QTest::addColumn<int>("strip");
        QTest::addColumn<double>("visible");
        QTest::addColumn<double>("content");
        QTest::addColumn<double>("offset");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("length");

        // Minus one in the last two columns marks a row without a visible thumb, whose geometry is
        // not checked.
        QTest::newRow("page exactly as tall as the view") << 600 << 600.0 << 600.0 << 0.0 << false << -1.0 << -1.0;
        QTest::newRow("no content size yet") << 600 << 600.0 << 0.0 << 0.0 << false << -1.0 << -1.0;
        QTest::newRow("ten screens: 59 raised to 60") << 600 << 600.0 << 6000.0 << 0.0 << true << 5.0 << 60.0;
        // The track is the strip less 5 points at each end, 590 here, and the thumb takes the
        // visible share of it: 590 × 600 / 1200 = 295.
        QTest::newRow("two screens at the top") << 600 << 600.0 << 1200.0 << 0.0 << true << 5.0 << 295.0;
        QTest::newRow("two screens at the end") << 600 << 600.0 << 1200.0 << 600.0 << true << 300.0 << 295.0;
        // The top is 5 + offset × (track − length) / (content − visible), here 5 + 300 × 295 / 600
        // = 152.5.
        QTest::newRow("two screens half way") << 600 << 600.0 << 1200.0 << 300.0 << true << 152.5 << 295.0;
        // The same formula runs on beyond the last screen: 5 + 660 × 295 / 600 = 329.5, which puts
        // the thumb's bottom at 624.5, below the strip.
        QTest::newRow("bounced past the end, not clamped") << 600 << 600.0 << 1200.0 << 660.0 << true << 329.5 << 295.0;
        // The track is 55 points, less than the 60-point minimum, so the thumb is cut to the track
        // instead of overrunning it.
        QTest::newRow("track shorter than the minimum") << 65 << 600.0 << 6000.0 << 0.0 << true << 5.0 << 55.0;
    }

    void thumbGeometry()
    {
        QFETCH(int, strip);
        QFETCH(double, visible);
        QFETCH(double, content);
        QFETCH(double, offset);
        QFETCH(bool, shown);
        QFETCH(double, top);
        QFETCH(double, length);

        VLWebScrollView bar;
        feed(bar, strip, visible, content, offset);
        // This call has to come before the slider is read, and is made once: its answer can depend
        // on the length left by the previous call.
        QCOMPARE(bar.calcNeedShowSlider(), shown);
        QCOMPARE(bar.slider()->drawSlider(), shown);
        if (top >= 0) {
            QCOMPARE(bar.slider()->frame().top(), top);
            QCOMPARE(bar.slider()->frame().height(), length);
            QCOMPARE(bar.slider()->frame().width(), 16.0);
        }
    }

    void thumbShowsWhilePulledPastTheTopOnlyWhenItsLengthChanges()
    {
        VLWebScrollView bar;
        feed(bar, 600, 600, 1200, -40);
        QVERIFY(bar.calcNeedShowSlider());   // 60 → 295: the length changed
        QVERIFY(!bar.calcNeedShowSlider());  // same length, still pulled: hidden
        // Back within the page, the thumb shows although its length is still 295; the length
        // matters only during the pull.
        bar.setContentOffset(QPointF(0, 10));
        QVERIFY(bar.calcNeedShowSlider());
    }

    void thumbSide()
    {
        VLWebScrollView bar;
        bar.resize(40, 600);
        QCOMPARE(bar.slider()->frame().x(), 0.0);
        bar.setMSliderPositon(1);
        // Right-aligned: 40 − 16 = 24. The centred case below is half of that, 12.
        QCOMPARE(bar.slider()->frame().x(), 24.0);
        bar.setMSliderPositon(2);
        QCOMPARE(bar.slider()->frame().x(), 12.0);
        bar.setMSliderPositon(0);
        QCOMPARE(bar.slider()->frame().x(), 0.0);
    }

    void grabZoneAroundTheThumb_data()
    {
        QTest::addColumn<double>("pressY");
        QTest::addColumn<bool>("grabbed");
        // Two screens on a 600-point strip: the thumb spans 5 to 300.
        QTest::newRow("on the thumb") << 150.0 << true;
        QTest::newRow("20 above") << -15.0 << true;
        // The zone's upper edge is inclusive, 5 − 20 = −15, while the lower one is exclusive: 300
        // + 20 = 320 already misses.
        QTest::newRow("21 above") << -16.0 << false;
        QTest::newRow("19 below") << 319.0 << true;
        QTest::newRow("20 below") << 320.0 << false;
    }

    void grabZoneAroundTheThumb()
    {
        QFETCH(double, pressY);
        QFETCH(bool, grabbed);
        // Declared before the bar, so it is destroyed after it; the bar is handed its address.
        RecordingScrollView page;
        VLWebScrollView bar;
        feed(bar, 600, 600, 1200, 0);
        bar.setScrollView(&page);
        QVERIFY(bar.calcNeedShowSlider());
        bar.touchesBegan(QPointF(20, pressY), 10.0);
        QCOMPARE(bar.touchDown(), grabbed);
        // The move is sent in the missed case too, to prove that a press outside the zone leaves
        // later moves without effect.
        bar.touchesMoved(QPointF(20, pressY + 59));
        if (grabbed) {
            // The thumb follows the finger and the page follows the thumb: 59 points of thumb
            // are 59 × 600 / 295 = 120 points of page.
            QCOMPARE(bar.slider()->frame().top(), 64.0);
            QCOMPARE(page.offsets.size(), 1);
            QCOMPARE(page.offsets.last(), QPointF(0, 120));
            QCOMPARE(page.animatedFlags.last(), false);
        } else {
            QCOMPARE(bar.slider()->frame().top(), 5.0);
            QVERIFY(page.offsets.isEmpty());
        }
    }

    void dragPastTheEndStopsAtTheLastScreen()
    {
        RecordingScrollView page;
        VLWebScrollView bar;
        feed(bar, 600, 600, 6000, 0);
        bar.setScrollView(&page);
        QVERIFY(bar.calcNeedShowSlider());
        const quint64 t = 1000;
        sendMouse(&bar, QEvent::MouseButtonPress, QPointF(20, 30), t);
        QVERIFY(bar.touchDown());
        // The finger travels 870 points but the thumb has only 590 − 60 = 530 to go, so thumb and
        // page both stop at their ends.
        sendMouse(&bar, QEvent::MouseMove, QPointF(20, 900), t + 50);
        QCOMPARE(bar.slider()->frame().bottom(), 595.0);  // 5 points inside the end
        QCOMPARE(page.offsets.last(), QPointF(0, 5400));  // H − D
        sendMouse(&bar, QEvent::MouseMove, QPointF(20, -300), t + 100);
        QCOMPARE(bar.slider()->frame().top(), 5.0);
        QCOMPARE(page.offsets.last(), QPointF(0, 0));
        sendMouse(&bar, QEvent::MouseButtonRelease, QPointF(20, -300), t + 150);
        QVERIFY(!bar.touchDown());
        QVERIFY(!bar.isMoving());
    }

    void thumbAsLongAsTheTrackMovesNothing()
    {
        RecordingScrollView page;
        VLWebScrollView bar;
        // Thumb and track are both 55 points, so there is no travel, and turning thumb points into
        // page points would divide by zero.
        feed(bar, 65, 600, 6000, 0);
        bar.setScrollView(&page);
        QVERIFY(bar.calcNeedShowSlider());
        bar.touchesBegan(QPointF(20, 30), 1.0);
        bar.touchesMoved(QPointF(20, 60));
        QCOMPARE(bar.slider()->frame().top(), 5.0);
        QVERIFY(page.offsets.isEmpty());
    }

    void pressAndHoldJumps_data()
    {
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<double>("slide");
        QTest::addColumn<bool>("jumps");
        QTest::newRow("held 0.6 s still") << 600 << 0.0 << true;
        // The slide limit is inclusive at 5 points, whereas the hold must be longer than 0.5 s:
        // exactly 500 ms is still a tap.
        QTest::newRow("held 0.6 s, 5 points off") << 600 << 5.0 << true;
        QTest::newRow("tapped 0.4 s") << 400 << 0.0 << false;
        QTest::newRow("held exactly 0.5 s") << 500 << 0.0 << false;
        QTest::newRow("held 0.6 s, slid 6 points") << 600 << 6.0 << false;
    }

    void pressAndHoldJumps()
    {
        QFETCH(int, holdMs);
        QFETCH(double, slide);
        QFETCH(bool, jumps);
        RecordingScrollView page;
        VLWebScrollView bar;
        feed(bar, 600, 600, 6000, 0);  // a 60-point thumb at the top
        bar.setScrollView(&page);
        QVERIFY(bar.calcNeedShowSlider());
        // 300 points below the thumb, away from it.
        const QPointF at(20, 365);
        const quint64 t = 5000;
        sendMouse(&bar, QEvent::MouseButtonPress, at, t);
        // The thumb ends at 65 and its grab zone short of 85, so a press at 365 cannot start a
        // drag.
        QVERIFY(!bar.touchDown());
        sendMouse(&bar, QEvent::MouseMove, at + QPointF(0, slide), t + holdMs / 2);
        sendMouse(&bar, QEvent::MouseButtonRelease, at + QPointF(0, slide), t + holdMs);
        if (jumps) {
            // The thumb centres on the release point, not the press point: a slide of 5 puts the
            // centre at 370.
            QCOMPARE(bar.slider()->center().y(), at.y() + slide);
            // Thumb top 335 + slide: (top − 5) × 5400 / 530.
            const float top = float(at.y() + slide) - 30;
            QCOMPARE(page.offsets.size(), 1);
            // For a still hold this is 330 × 5400 / 530, about 3362.3. Both sides are floats, so
            // digits beyond float precision do not decide the result.
            QCOMPARE(float(page.offsets.last().y()), (top - 5) * 5400.0f / 530.0f);
        } else {
            QCOMPARE(bar.slider()->frame().top(), 5.0);
            QVERIFY(page.offsets.isEmpty());
        }
    }

    void thumbColoursFollowTheNightSetting()
    {
        Settings *settings = Settings::defaultSetting();
        // The setting is shared by the whole process, so it is kept here and put back at the end.
        const bool night = settings->night();
        VLSlider thumb;
        thumb.setFrame(QRectF(0, 0, 16, 100));
        thumb.setDrawSlider(true);
        for (bool nightMode : {false, true}) {
            settings->setNight(nightMode);
            QImage image(16, 100, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            thumb.render(&image);
            const QColor body = image.pixelColor(8, 50);          // middle of the body
            const QColor outside = image.pixelColor(1, 50);       // beside the 6-point body
            const QColor arrowTip = image.pixelColor(8, 3);       // inside the top arrowhead
            QCOMPARE(outside.alpha(), 0);
            QVERIFY2(qAbs(body.alpha() - 128) <= 2, qPrintable(QString::number(body.alpha())));
            QVERIFY(arrowTip.alpha() > 0);
            const int grey = nightMode ? 204 : 26;
            // Premultiplied storage loses precision at half opacity: 204 is stored as about 102
            // and reads back as 203, hence the tolerance. The three channels must still agree
            // exactly.
            QVERIFY2(qAbs(body.red() - grey) <= 3 && body.red() == body.green() && body.green() == body.blue(),
                     qPrintable(body.name(QColor::HexArgb)));
        }
        // The frame is unchanged, so a clear pixel at the body's middle shows that the flag alone
        // suppresses the painting.
        thumb.setDrawSlider(false);
        QImage empty(16, 100, QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        thumb.render(&empty);
        QCOMPARE(empty.pixelColor(8, 50).alpha(), 0);
        settings->setNight(night);
    }
};

MOLAN_TEST_MAIN(TestScrollBar)
#include "tst_scrollbar.moc"
