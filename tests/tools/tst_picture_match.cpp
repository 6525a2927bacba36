// The test helper that compares pictures within premultiplied rounding (support/PictureMatch):
// what it lets through (the rounding a pixmap's round trip brings on any machine, a colour under
// alpha 0, the same picture in another format) and what it still tells apart (an opaque pixel
// one step off, a partial one two premultiplied steps off, another alpha, another size); its
// exact premultiplying; and the round trips of a shipped icon as machines that round either way
// give them back.
#include "MolanTest.h"
#include "PictureMatch.h"

#include "platform/AppPaths.h"

#include <QPixmap>

#include <cmath>
#include <functional>

namespace {

// Five pixels, plain (not premultiplied) ARGB32: opaque, alpha 170 (the pixel of the issue),
// alpha 20, alpha 0, alpha 254.
QImage sample(const std::function<void(QRgb *)> &change = {})
{
    QImage image(5, 1, QImage::Format_ARGB32);
    auto *p = reinterpret_cast<QRgb *>(image.scanLine(0));
    p[0] = qRgba(200, 40, 90, 255);
    p[1] = qRgba(74, 74, 74, 170);
    p[2] = qRgba(60, 180, 250, 20);
    p[3] = qRgba(0, 0, 0, 0);
    p[4] = qRgba(255, 255, 0, 254);
    if (change)
        change(p);
    return image;
}

// The sample premultiplied exactly, with one pixel's premultiplied red moved by `step`.
QImage premultipliedSample(int at, int step)
{
    QImage image = PictureMatch::premultiplied(sample());
    auto *p = reinterpret_cast<QRgb *>(image.scanLine(0));
    p[at] = qRgba(qRed(p[at]) + step, qGreen(p[at]), qBlue(p[at]), qAlpha(p[at]));
    return image;
}

// A premultiplied picture turned back into plain colour the way a machine might: each channel
// c · 255 / a rounded down, or up, instead of to the nearest.
QImage unpremultipliedRounding(const QImage &premultiplied, bool up)
{
    QImage image(premultiplied.size(), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(premultiplied.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(in[x]);
            const auto back = [&](int c) {
                if (a == 0)
                    return 0;
                const double exact = c * 255.0 / a;
                return qBound(0, int(up ? std::ceil(exact) : std::floor(exact)), 255);
            };
            out[x] = qRgba(back(qRed(in[x])), back(qGreen(in[x])), back(qBlue(in[x])), a);
        }
    }
    return image;
}

} // namespace

class TestPictureMatch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rules_data()
    {
        QTest::addColumn<QImage>("actual");
        QTest::addColumn<QImage>("expected");
        QTest::addColumn<bool>("same");
        const QImage base = sample();
        // What rounding brings, or nothing at all: the same.
        QTest::newRow("the same picture") << base << base << true;
        QTest::newRow("premultiplied by Qt") << base.convertToFormat(QImage::Format_ARGB32_Premultiplied) << base << true;
        QTest::newRow("in RGBA8888 bytes") << base.convertToFormat(QImage::Format_RGBA8888) << base << true;
        QTest::newRow("(73,73,73) for (74,74,74) at alpha 170")
            << sample([](QRgb *p) { p[1] = qRgba(73, 73, 73, 170); }) << base << true;
        QTest::newRow("one plain step off at alpha 20") << sample([](QRgb *p) { p[2] = qRgba(61, 179, 250, 20); }) << base << true;
        QTest::newRow("one plain step off at alpha 254") << sample([](QRgb *p) { p[4] = qRgba(254, 255, 1, 254); }) << base << true;
        QTest::newRow("one premultiplied step up at alpha 170") << premultipliedSample(1, 1) << base << true;
        QTest::newRow("one premultiplied step down at alpha 20") << premultipliedSample(2, -1) << base << true;
        QTest::newRow("a colour under alpha 0") << sample([](QRgb *p) { p[3] = qRgba(255, 0, 0, 0); }) << base << true;
        // More than rounding: different.
        QTest::newRow("an opaque pixel one step off") << sample([](QRgb *p) { p[0] = qRgba(201, 40, 90, 255); }) << base << false;
        QTest::newRow("an opaque pixel one step off, premultiplied") << premultipliedSample(0, 1) << base << false;
        QTest::newRow("two premultiplied steps up at alpha 170") << premultipliedSample(1, 2) << base << false;
        QTest::newRow("two premultiplied steps down at alpha 20") << premultipliedSample(2, -2) << base << false;
        QTest::newRow("a plain colour far off at alpha 170") << sample([](QRgb *p) { p[1] = qRgba(90, 74, 74, 170); }) << base << false;
        QTest::newRow("alpha one step off") << sample([](QRgb *p) { p[1] = qRgba(74, 74, 74, 171); }) << base << false;
        QTest::newRow("seen where the picture is clear") << sample([](QRgb *p) { p[3] = qRgba(0, 0, 0, 1); }) << base << false;
        QTest::newRow("another size") << base.copy(0, 0, 4, 1) << base << false;
        QTest::newRow("a null picture") << QImage() << base << false;
        QTest::newRow("two null pictures") << QImage() << QImage() << true;
    }
    void rules()
    {
        QFETCH(QImage, actual);
        QFETCH(QImage, expected);
        QFETCH(bool, same);
        const QString difference = PictureMatch::difference(actual, expected);
        QVERIFY2(difference.isEmpty() == same, qPrintable(difference.isEmpty() ? QStringLiteral("no difference") : difference));
        QCOMPARE(PictureMatch::same(actual, expected), same);
        // Either way round.
        QCOMPARE(PictureMatch::same(expected, actual), same);
    }

    // Every channel at every alpha is multiplied with exact rounding, as no machine's conversion
    // need be.
    void premultiplyingIsExact()
    {
        QImage every(256, 256, QImage::Format_ARGB32);
        for (int a = 0; a < 256; ++a)
            for (int c = 0; c < 256; ++c)
                every.setPixel(c, a, qRgba(c, 255 - c, c / 2, a));
        const QImage premultiplied = PictureMatch::premultiplied(every);
        QCOMPARE(premultiplied.format(), QImage::Format_ARGB32_Premultiplied);
        for (int a = 0; a < 256; ++a) {
            for (int c = 0; c < 256; ++c) {
                const QRgb p = premultiplied.pixel(c, a);
                const auto exact = [a](int channel) { return int(std::lround(channel * a / 255.0)); };
                if (p != qRgba(exact(c), exact(255 - c), exact(c / 2), a))
                    QFAIL(qPrintable(QStringLiteral("c %1 at alpha %2").arg(c).arg(a)));
            }
        }
    }

    // A shipped icon through a pixmap, given back by this machine, by machines that round down or
    // up, and by one whose round trip moves every partial pixel one step: each matches the file,
    // though a comparison pixel for pixel tells some of them apart from it.
    void roundTripsOfAShippedIcon_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("favourite") << "menu_btn_favor.png";
        QTest::newRow("favourite, night, selected") << "menu_btn_favor_nt_s.png";
        QTest::newRow("star") << "vl_gold.png";
    }
    void roundTripsOfAShippedIcon()
    {
        QFETCH(QString, name);
        const QImage file = QImage(AppPaths::resourceFile(name)).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!file.isNull());
        const QImage inPixmap = QPixmap::fromImage(file).toImage();
        QVERIFY(inPixmap.hasAlphaChannel());
        QVERIFY2(PictureMatch::same(inPixmap, file), qPrintable(PictureMatch::difference(inPixmap, file)));
        const QImage here = inPixmap.convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(PictureMatch::same(here, file), qPrintable(PictureMatch::difference(here, file)));
        const QImage pm = PictureMatch::premultiplied(file);
        for (bool up : {false, true}) {
            const QImage there = unpremultipliedRounding(pm, up);
            QVERIFY2(PictureMatch::same(there, file), qPrintable(PictureMatch::difference(there, file)));
        }
        const QImage stepped = PictureMatch::roundedTheOtherWay(file);
        QVERIFY(stepped != file);  // pixel for pixel, a machine like this one fails
        QVERIFY2(PictureMatch::same(stepped, file), qPrintable(PictureMatch::difference(stepped, file)));
        // Yet the icon with every partial pixel two premultiplied steps off is another picture.
        QImage twoSteps = pm;
        bool anyPartial = false;
        for (int y = 0; y < twoSteps.height(); ++y) {
            auto *p = reinterpret_cast<QRgb *>(twoSteps.scanLine(y));
            for (int x = 0; x < twoSteps.width(); ++x) {
                const int a = qAlpha(p[x]);
                const int g = qGreen(p[x]) + 2 <= a ? qGreen(p[x]) + 2 : qGreen(p[x]) - 2;
                if (a == 0 || a == 255 || g < 0)
                    continue;
                anyPartial = true;
                p[x] = qRgba(qRed(p[x]), g, qBlue(p[x]), a);
            }
        }
        QVERIFY(anyPartial);
        QVERIFY(!PictureMatch::same(twoSteps, file));
    }
};

MOLAN_TEST_MAIN(TestPictureMatch)
#include "tst_picture_match.moc"
