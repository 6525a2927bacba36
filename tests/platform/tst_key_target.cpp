// Where the keys go in a box that holds a scrolling strip, as the reader's menu does: the keys
// start on a control in sight, never on one the strip holds out of view, and a control Tab
// reaches out of view is scrolled into it.
#include "MolanTest.h"

#include "platform/KeyTarget.h"
#include "platform/ScrollView.h"

#include <QPushButton>
#include <QSlider>

namespace {

// A box 300 wide: a strip 200 wide whose content, 600 wide, holds a button at 0 and a slider at
// 400 (out of view until scrolled), then a button after the strip.
struct StripBox {
    QWidget box;
    ScrollView *strip = nullptr;
    QPushButton *inStrip = nullptr;
    QSlider *slider = nullptr;
    QPushButton *after = nullptr;

    StripBox()
    {
        box.resize(300, 120);
        strip = new ScrollView(&box);
        strip->setGeometry(0, 0, 200, 40);
        strip->setContentSize(QSize(600, 40));
        inStrip = new QPushButton(QStringLiteral("A"));
        slider = new QSlider(Qt::Horizontal);
        slider->setFocusPolicy(Qt::StrongFocus);
        strip->addContentSubview(inStrip, QRect(0, 0, 80, 40));
        strip->addContentSubview(slider, QRect(400, 0, 150, 40));
        after = new QPushButton(QStringLiteral("B"), &box);
        after->setGeometry(0, 60, 80, 40);
        // Tab order: the slider first, as an interface file may put it.
        QWidget::setTabOrder(slider, inStrip);
        QWidget::setTabOrder(inStrip, after);
        // The window, once active, gives its keys to the button after the strip.
        after->setFocus();
        box.show();
    }
    // Whether the slider lies inside the strip's box.
    bool sliderInView() const { return QRect(QPoint(0, 0), strip->size()).contains(slider->geometry()); }
};

} // namespace

class TestKeyTarget : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keysStartOnAControlInSight()
    {
        StripBox box;
        QVERIFY(QTest::qWaitForWindowActive(&box.box));
        QTRY_VERIFY(box.after->hasFocus());
        box.after->clearFocus();
        QVERIFY(!box.sliderInView());
        QWidget *first = KeyTarget::firstIn(&box.box);
        QVERIFY2(first == box.inStrip, qPrintable(first ? first->metaObject()->className() : "nothing"));
        QVERIFY(KeyTarget::give(&box.box, Qt::PopupFocusReason));
        QVERIFY(box.inStrip->hasFocus());
        QVERIFY(!box.sliderInView());
    }

    // Tab and Shift+Tab bring the control into view; a click, or keys a box hands back, leave the
    // strip as it is.
    void keysReachingAControlOutOfViewScrollTo_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("scrolled");
        QTest::newRow("Tab") << int(Qt::TabFocusReason) << true;
        QTest::newRow("Shift+Tab") << int(Qt::BacktabFocusReason) << true;
        QTest::newRow("handed back") << int(Qt::PopupFocusReason) << false;
        QTest::newRow("click") << int(Qt::MouseFocusReason) << false;
    }
    void keysReachingAControlOutOfViewScrollTo()
    {
        QFETCH(int, reason);
        QFETCH(bool, scrolled);
        StripBox box;
        QVERIFY(QTest::qWaitForWindowActive(&box.box));
        QTRY_VERIFY(box.after->hasFocus());
        QVERIFY(!box.sliderInView());
        box.slider->setFocus(Qt::FocusReason(reason));
        QVERIFY(box.slider->hasFocus());
        QCOMPARE(box.sliderInView(), scrolled);
    }

    // A control partly in view that Tab reaches is brought wholly into view when it fits the
    // strip, so its frame shows; one wider than the strip stays where it is seen.
    void partlyInViewShowsWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("scrolled");
        QTest::newRow("fits") << 100 << true;
        QTest::newRow("wider than the strip") << 300 << false;
    }
    void partlyInViewShowsWhole()
    {
        QFETCH(int, width);
        QFETCH(bool, scrolled);
        StripBox box;
        auto *wide = new QPushButton(QStringLiteral("C"));
        box.strip->addContentSubview(wide, QRect(150, 0, width, 40));
        QVERIFY(QTest::qWaitForWindowActive(&box.box));
        QTRY_VERIFY(box.after->hasFocus());
        wide->setFocus(Qt::TabFocusReason);
        QVERIFY(wide->hasFocus());
        QCOMPARE(box.strip->contentOffset() != QPoint(0, 0), scrolled);
        if (scrolled)
            QVERIFY(QRect(QPoint(0, 0), box.strip->size()).contains(QRect(wide->mapTo(box.strip, QPoint(0, 0)), wide->size())));
    }

    // A real Tab from the control before it.
    void tabIntoTheStripScrolls()
    {
        StripBox box;
        QVERIFY(QTest::qWaitForWindowActive(&box.box));
        QTRY_VERIFY(box.after->hasFocus());
        QVERIFY(!box.sliderInView());
        QTest::keyClick(box.after, Qt::Key_Tab);
        QTRY_VERIFY(box.slider->hasFocus());
        QVERIFY(box.sliderInView());
    }
};

MOLAN_TEST_MAIN(TestKeyTarget)
#include "tst_key_target.moc"
