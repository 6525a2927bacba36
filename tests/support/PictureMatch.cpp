/*
 * Compares two pictures pixel by pixel after bringing both to premultiplied ARGB32, so that no
 * colour is ever divided back out of its alpha. The yes-or-no answer is just an empty difference
 * text, which keeps the verdict and the failure message from disagreeing. A separate helper makes
 * a slightly shifted copy of a picture to try the tolerance on.
 */
#include "PictureMatch.h"

#include <QPixelFormat>

namespace PictureMatch {

namespace {

// round(c · a / 255) in integers, for c and a in 0..255.
int timesAlpha(int channel, int alpha)
{
    // Dividing by 255 is done with shifts: channel 74 at alpha 170 gives t = 12708, then (12708 +
    // 49) >> 8 = 49, the rounded value of 49.33.
    const int t = channel * alpha + 128;
    return (t + (t >> 8)) >> 8;
}

QString describe(QRgb premultipliedPixel)
{
    return QStringLiteral("premultiplied (%1, %2, %3) at alpha %4")
        .arg(qRed(premultipliedPixel))
        .arg(qGreen(premultipliedPixel))
        .arg(qBlue(premultipliedPixel))
        .arg(qAlpha(premultipliedPixel));
}

// Whether two premultiplied pixels match by the rules of difference().
bool matches(QRgb a, QRgb b)
{
    if (qAlpha(a) != qAlpha(b))
        return false;
    const int alpha = qAlpha(a);
    if (alpha == 0)
        return true;
    // An opaque pixel went through no rounding, so it gets no tolerance; one step is granted only
    // to partial alpha.
    const int allowed = alpha == 255 ? 0 : 1;
    return qAbs(qRed(a) - qRed(b)) <= allowed && qAbs(qGreen(a) - qGreen(b)) <= allowed
           && qAbs(qBlue(a) - qBlue(b)) <= allowed;
}

} // namespace

QImage premultiplied(const QImage &picture)
{
    if (picture.isNull())
        return QImage();
    // From one premultiplied format to another nothing is turned back into plain colour.
    if (picture.pixelFormat().premultiplied() == QPixelFormat::Premultiplied)
        return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // From a plain one to plain ARGB32 no colour is multiplied or divided; the multiplying is
    // done here.
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            line[x] = qRgba(timesAlpha(qRed(p), a), timesAlpha(qGreen(p), a), timesAlpha(qBlue(p), a), a);
        }
    }
    // The pixels are multiplied by now, so only the format label changes. A convertToFormat() here
    // would multiply them a second time.
    image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

QString difference(const QImage &actual, const QImage &expected)
{
    // Two null pictures count as equal; a null one against a real one does not.
    if (actual.isNull() || expected.isNull())
        return actual.isNull() == expected.isNull() ? QString() : QStringLiteral("one picture is null, the other is not");
    if (actual.size() != expected.size()) {
        return QStringLiteral("size %1x%2 against %3x%4")
            .arg(actual.width())
            .arg(actual.height())
            .arg(expected.width())
            .arg(expected.height());
    }
    const QImage a = premultiplied(actual);
    const QImage b = premultiplied(expected);
    QString first;
    int off = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            if (matches(lineA[x], lineB[x]))
                continue;
            // Only the first mismatch in row order is described; the later ones are merely
            // counted, so three bad pixels read as the first "and 2 more pixels".
            if (off++ == 0)
                first = QStringLiteral("at (%1, %2): %3 against %4").arg(x).arg(y).arg(describe(lineA[x]), describe(lineB[x]));
        }
    }
    if (off == 0)
        return QString();
    return off == 1 ? first : QStringLiteral("%1, and %2 more pixels").arg(first).arg(off - 1);
}

bool same(const QImage &actual, const QImage &expected)
{
    return difference(actual, expected).isEmpty();
}

QImage roundedTheOtherWay(const QImage &picture)
{
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    int turn = 0;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(line[x]);
            if (a == 0 || a == 255)
                continue;
            // The turn advances only on partly transparent pixels, so the first of them goes down,
            // the second up, whatever lies between them.
            const int step = (turn++ % 2) ? 1 : -1;
            // A channel at either end moves the only way it can.
            const auto moved = [step](int c) { return c + step < 0 || c + step > 255 ? c - step : c + step; };
            // The alpha stays as it was, since difference() allows no change there. A channel of 0
            // due to go down becomes 1, and 255 due to go up becomes 254.
            line[x] = qRgba(moved(qRed(line[x])), moved(qGreen(line[x])), moved(qBlue(line[x])), a);
        }
    }
    return image;
}

} // namespace PictureMatch
