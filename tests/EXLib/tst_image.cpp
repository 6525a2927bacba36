// Picture capture, cutting, tinting and the upright scaled copy.
#include "MolanTest.h"

#include "foundation/EXLib/UIKit-EX/UIImage+exOption.h"
#include "foundation/Common/UIImage+tddf.h"

#include <QGraphicsOpacityEffect>
#include <QTemporaryDir>
#include <QWidget>

namespace {

// Two pixels side by side, red then blue, so a turn or a mirror shows where each went.
QImage redBlue()
{
    // A QImage made from a size starts with undefined pixels, so both are set. qRgb makes them
    // opaque.
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 0, 255));
    return image;
}

QImage plain(int w, int h)
{
    // Only the size of this picture matters to its caller; the fill replaces the undefined pixels.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::green);
    return image;
}

} // namespace

// Two data-driven cases cover the scaled copy, one for its size and one for its orientation. The
// others check cutting, tinting, and capture with saving.
class TestImage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scaledCopyFitsInside_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSizeF>("target");
        QTest::addColumn<QSize>("expected");
        // A picture that already fits keeps its size; it is never enlarged to fill the target.
        QTest::newRow("already inside") << QSize(100, 50) << QSizeF(200, 200) << QSize(100, 50);
        QTest::newRow("wide") << QSize(400, 200) << QSizeF(200, 200) << QSize(200, 100);
        QTest::newRow("tall") << QSize(200, 400) << QSizeF(200, 200) << QSize(100, 200);
        // The height limits here although the picture is wide: it must not spill out.
        QTest::newRow("wide into a flat box") << QSize(400, 200) << QSizeF(200, 50) << QSize(100, 50);
        // The sides allow the factors 50/200 = 0.25 and 200/400 = 0.5. The smaller one wins and
        // gives 50 by 100.
        QTest::newRow("tall into a narrow box") << QSize(200, 400) << QSizeF(50, 200) << QSize(50, 100);
        // The factor is 200/300, so the height becomes 66.67 and is rounded to 67.
        QTest::newRow("one side over") << QSize(300, 100) << QSizeF(200, 200) << QSize(200, 67);
    }
    void scaledCopyFitsInside()
    {
        QFETCH(QSize, picture);
        QFETCH(QSizeF, target);
        QFETCH(QSize, expected);
        const QImage copy = UIImage_exOption::scaledCopyOfSize(plain(picture.width(), picture.height()), target);
        QCOMPARE(copy.size(), expected);
        QVERIFY(copy.width() <= target.width() && copy.height() <= target.height());
    }

    // redAt is where the red pixel, first on the left, must end up. Quarter turns swap the sides,
    // so a 2 by 1 picture becomes 1 by 2.
    void scaledCopyTurnsUpright_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("redAt");
        QTest::newRow("up") << int(UIImageOrientation::Up) << QSize(2, 1) << QPoint(0, 0);
        QTest::newRow("down") << int(UIImageOrientation::Down) << QSize(2, 1) << QPoint(1, 0);
        // A clockwise quarter turn brings the left pixel to the top; the "left" row turns the
        // other way and puts it at the bottom.
        QTest::newRow("right") << int(UIImageOrientation::Right) << QSize(1, 2) << QPoint(0, 0);
        QTest::newRow("left") << int(UIImageOrientation::Left) << QSize(1, 2) << QPoint(0, 1);
        QTest::newRow("up mirrored") << int(UIImageOrientation::UpMirrored) << QSize(2, 1) << QPoint(1, 0);
        // The picture is one pixel high, so flipping it top to bottom changes nothing visible and
        // red stays on the left.
        QTest::newRow("down mirrored") << int(UIImageOrientation::DownMirrored) << QSize(2, 1) << QPoint(0, 0);
        QTest::newRow("right mirrored") << int(UIImageOrientation::RightMirrored) << QSize(1, 2) << QPoint(0, 1);
        QTest::newRow("left mirrored") << int(UIImageOrientation::LeftMirrored) << QSize(1, 2) << QPoint(0, 0);
        QTest::newRow("unknown counts as upright") << 42 << QSize(2, 1) << QPoint(0, 0);
    }
    void scaledCopyTurnsUpright()
    {
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        QFETCH(QPoint, redAt);
        // The 10 by 10 target is larger than the picture in either position, so no scaling blurs
        // the two colours.
        const QImage copy = UIImage_exOption::scaledCopyOfSize(redBlue(), QSizeF(10, 10), UIImageOrientation(orientation));
        QCOMPARE(copy.size(), size);
        QCOMPARE(QColor(copy.pixel(redAt)), QColor(Qt::red));
    }

    void partRect()
    {
        const QImage image = redBlue();
        QCOMPARE(UIImage_tddf::getImagePartRect(image, QRect(1, 0, 1, 1)).pixel(0, 0), qRgb(0, 0, 255));
        // The rectangle reaches past the picture and is cut to the part inside, a single pixel.
        // One that misses the picture altogether gives a null image.
        QCOMPARE(UIImage_tddf::getImagePartRect(image, QRect(1, 0, 5, 5)).size(), QSize(1, 1));
        QVERIFY(UIImage_tddf::getImagePartRect(image, QRect(5, 5, 1, 1)).isNull());
        QVERIFY(UIImage_tddf::getImagePartRect(QImage(), QRect(0, 0, 1, 1)).isNull());
    }

    // The transparent second pixel stands for the area outside the shape: white must not fill it.
    // A strength of 0 has to leave the red pixel exactly as it was.
    void blendWhiteKeepsShapeAndLightens()
    {
        QImage image(2, 1, QImage::Format_ARGB32);
        image.setPixel(0, 0, qRgba(200, 0, 0, 255));
        image.setPixel(1, 0, qRgba(0, 0, 0, 0));
        const QImage tinted = UIImage_tddf::imageBlendWhiteColor(image, 0.5f);
        QCOMPARE(tinted.size(), image.size());
        QCOMPARE(qAlpha(tinted.pixel(1, 0)), 0);
        const QRgb inside = tinted.pixel(0, 0);
        QCOMPARE(qAlpha(inside), 255);
        // Half-white under the red: lighter and greyer than before, but still red-leaning.
        QVERIFY(qGreen(inside) > 0 && qBlue(inside) > 0);
        QVERIFY(qRed(inside) >= qGreen(inside));
        QCOMPARE(UIImage_tddf::imageBlendWhiteColor(image, 0.0f).pixel(0, 0), image.pixel(0, 0));
    }

    void captureViewsAndSave()
    {
        QWidget window;
        window.resize(40, 30);
        window.setStyleSheet("background: rgb(0, 128, 0)");
        window.setAutoFillBackground(true);
        auto *faded = new QWidget(&window);
        faded->setGeometry(0, 0, 20, 10);
        faded->setStyleSheet("background: rgb(255, 0, 0)");
        faded->setAutoFillBackground(true);
        auto *effect = new QGraphicsOpacityEffect(faded);
        // At this opacity the child would appear as mostly green. A capture that shows pure red
        // proves that the effect was out of action while drawing.
        effect->setOpacity(0.2);
        faded->setGraphicsEffect(effect);
        window.show();
        // The screenshot further down can only contain the window once it is really on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QImage view = UIImage_tddf::imageWithView(&window);
        QVERIFY(!view.isNull());
        // The size is compared in logical units because the image may hold more pixels than that.
        // The sampled bottom-right corner lies outside the red child, which covers the top-left 20
        // by 10.
        QCOMPARE(view.deviceIndependentSize().toSize(), QSize(40, 30));
        QCOMPARE(QColor(view.pixel(view.width() - 1, view.height() - 1)), QColor(0, 128, 0));

        // Captured at full opacity, and the fading is back afterwards.
        const QImage full = UIImage_tddf::imagFromCurrentView(faded);
        QCOMPARE(full.size(), QSize(20, 10));
        QCOMPARE(QColor(full.pixel(5, 5)), QColor(255, 0, 0));
        QVERIFY(effect->isEnabled());

        const QImage screen = UIImage_tddf::screenshot();
        QVERIFY(!screen.isNull());
        // The window's place relative to its screen plus (35, 25) gives a point clear of the red
        // child. The lookup below doubles it, so the screenshot is expected to hold two pixels per
        // logical unit.
        const QPoint inWindow = (window.geometry().topLeft() - window.screen()->geometry().topLeft()) + QPoint(35, 25);
        QCOMPARE(QColor(screen.pixel(inWindow * 2)), QColor(0, 128, 0));

        QTemporaryDir dir;
        // Each way of writing gets its own file name, so the second pass cannot succeed by reading
        // the file of the first.
        for (bool atomically : {true, false}) {
            const QString path = dir.filePath(atomically ? "a.png" : "b.png");
            QVERIFY(UIImage_tddf::savePNGToPath(view, path, atomically));
            QCOMPARE(QImage(path).size(), view.size());
        }
        // A missing folder is not created; the call reports failure.
        QVERIFY(!UIImage_tddf::savePNGToPath(view, dir.filePath("no/such/folder.png"), true));
    }
};

MOLAN_TEST_MAIN(TestImage)
#include "tst_image.moc"
