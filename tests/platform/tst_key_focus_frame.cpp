// The frame that shows which button has the keys: it comes with Tab and Shift+Tab, or with keys a
// box hands on after a key opened it, never with a click, leaves with the keys, is drawn in the
// ink it is given, and a button without the keys is drawn as it was before.
#include "MolanTest.h"

#include "platform/KeyFocusFrame.h"

#include "ContrastRatio.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

namespace {

// A bar of the given colour holding a flat push button and a raised-on-hover tool button, as the
// app's bars hold them.
struct Bar {
    QWidget window;
    QPushButton *flat = nullptr;
    QToolButton *tool = nullptr;

    explicit Bar(const QColor &colour)
    {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, colour);
        palette.setColor(QPalette::Button, colour);
        window.setPalette(palette);
        window.setAutoFillBackground(true);
        auto *row = new QHBoxLayout(&window);
        flat = new QPushButton(QStringLiteral("回复"), &window);
        flat->setFlat(true);
        flat->setFocusPolicy(Qt::StrongFocus);
        flat->setMinimumSize(80, 40);
        tool = new QToolButton(&window);
        tool->setText(QStringLiteral("列表"));
        tool->setAutoRaise(true);
        tool->setFocusPolicy(Qt::StrongFocus);
        tool->setMinimumSize(80, 40);
        row->addWidget(flat);
        row->addWidget(tool);
        window.resize(240, 80);
        window.show();
    }
};

QImage drawn(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestKeyFocusFrame : public QObject {
    Q_OBJECT
    QColor m_ink;

private Q_SLOTS:
    void initTestCase()
    {
        KeyFocusFrame::install([this] { return m_ink; });
    }

    // Day and night: the theme's ink on the theme's bar.
    void tabShowsAFrameTheMouseNone_data()
    {
        QTest::addColumn<QColor>("bar");
        QTest::addColumn<QColor>("ink");
        QTest::newRow("day") << QColor(0xf7, 0xf7, 0xf7) << QColor(10, 10, 10);
        QTest::newRow("night") << QColor(0x12, 0x12, 0x12) << QColor(0x8e, 0x8e, 0x8e);
    }
    void tabShowsAFrameTheMouseNone()
    {
        QFETCH(QColor, bar);
        QFETCH(QColor, ink);
        m_ink = ink;
        Bar window(bar);
        QVERIFY(QTest::qWaitForWindowActive(&window.window));

        // A click gives the keys but no frame.
        QTest::mouseClick(window.flat, Qt::LeftButton);
        QTRY_VERIFY(window.flat->hasFocus());
        QVERIFY(!KeyFocusFrame::frameOn(window.flat));

        // Tab to the tool button: a frame in the ink, standing out from the bar.
        QTest::keyClick(&window.window, Qt::Key_Tab);
        QTRY_VERIFY(window.tool->hasFocus());
        QVERIFY(KeyFocusFrame::frameOn(window.tool));
        const QImage framed = drawn(window.tool);
        const QColor edge = framed.pixelColor(framed.width() / 2, 1);
        QVERIFY2(ContrastRatio::between(edge, bar) >= 3.0, qPrintable(QStringLiteral("%1 on %2").arg(edge.name(), bar.name())));
        QCOMPARE(edge, ink);

        // Shift+Tab back: the frame goes with the keys, and the tool button is drawn as it is
        // without them.
        window.tool->clearFocus();
        QVERIFY(!KeyFocusFrame::frameOn(window.tool));
        const QImage toolWithoutKeys = drawn(window.tool);
        window.tool->setFocus(Qt::TabFocusReason);
        QVERIFY(KeyFocusFrame::frameOn(window.tool));
        QTest::keyClick(window.tool, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(window.flat->hasFocus());
        QVERIFY(KeyFocusFrame::frameOn(window.flat));
        QVERIFY(!KeyFocusFrame::frameOn(window.tool));
        QCOMPARE(drawn(window.tool), toolWithoutKeys);
    }

    // A popover or box that hands the keys to one of its buttons as it opens frames it when a key
    // opened it, not when the pointer did.
    void keysHandedOnAfterAKeyShowAFrame_data()
    {
        QTest::addColumn<bool>("keyLast");
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("frame");
        QTest::newRow("popover after a key") << true << int(Qt::PopupFocusReason) << true;
        QTest::newRow("box after a key") << true << int(Qt::OtherFocusReason) << true;
        QTest::newRow("popover after a click") << false << int(Qt::PopupFocusReason) << false;
        QTest::newRow("window coming back after a key") << true << int(Qt::ActiveWindowFocusReason) << false;
    }
    void keysHandedOnAfterAKeyShowAFrame()
    {
        QFETCH(bool, keyLast);
        QFETCH(int, reason);
        QFETCH(bool, frame);
        m_ink = QColor(10, 10, 10);
        Bar window(QColor(0xf7, 0xf7, 0xf7));
        QVERIFY(QTest::qWaitForWindowActive(&window.window));
        QTest::mouseClick(window.flat, Qt::LeftButton);
        if (keyLast)
            QTest::keyClick(window.flat, Qt::Key_Shift);
        window.tool->setFocus(Qt::FocusReason(reason));
        QVERIFY(window.tool->hasFocus());
        QCOMPARE(KeyFocusFrame::frameOn(window.tool) != nullptr, frame);
    }
};

MOLAN_TEST_MAIN(TestKeyFocusFrame)
#include "tst_key_focus_frame.moc"
