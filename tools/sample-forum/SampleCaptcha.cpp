/*
 * Makes the forum's image codes: drawCode picks four random digits, paints them from plain
 * rectangles and files them under a random token that it returns. A later check looks the code up
 * through that token, while latestCode gives the digits filed last, whoever asked for them. The
 * map and the last code share one mutex, so drawings and lookups may come from different threads.
 */
#include "SampleCaptcha.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QRandomGenerator>

namespace {

QMutex mutex;
QHash<QString, QString> codes;
QString latest;

// Seven-segment digits: no font is needed, so the forum draws the same without a GUI.
void drawDigit(QPainter &painter, int digit, int x, int y)
{
    static const int segments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    const int w = 14, h = 13, t = 3;
    const QRect rects[7] = {QRect(x, y, w, t),         QRect(x + w - t, y, t, h),     QRect(x + w - t, y + h, t, h),
                            QRect(x, y + 2 * h - t, w, t), QRect(x, y + h, t, h),     QRect(x, y, t, h),
                            QRect(x, y + h - 1, w, t)};
    // Bit s of a digit's entry decides whether rects[s] is filled.
    for (int s = 0; s < 7; ++s) {
        if (segments[digit] & (1 << s))
            painter.fillRect(rects[s], QColor(0x20, 0x40, 0x90));
    }
}

} // namespace

namespace SampleCaptcha {

QByteArray cookieName()
{
    return "VLVCODE";
}

QString drawCode(QString *code, QByteArray *png)
{
    QString digits;
    for (int i = 0; i < 4; ++i)
        digits += QChar(u'0' + QRandomGenerator::global()->bounded(10));
    const QString token = QString::number(QRandomGenerator::global()->generate64(), 16);

    QImage image(90, 36, QImage::Format_RGB32);
    image.fill(QColor(0xf4, 0xf0, 0xe0));
    {
        // The block ends the painter before the image is saved.
        QPainter painter(&image);
        painter.setPen(QColor(0xc0, 0xb0, 0x90));
        for (int i = 0; i < 6; ++i)
            painter.drawLine(0, 4 + 6 * i, 90, 30 - 5 * i);
        for (int i = 0; i < 4; ++i)
            drawDigit(painter, digits.at(i).digitValue(), 8 + 20 * i, 5);
    }
    QBuffer buffer(png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    // Locked only here, so the drawing itself holds up no other caller.
    QMutexLocker locker(&mutex);
    codes.insert(token, digits);
    latest = digits;
    if (code)
        *code = digits;
    return token;
}

QString codeForToken(const QString &token)
{
    QMutexLocker locker(&mutex);
    return codes.value(token);
}

QString latestCode()
{
    QMutexLocker locker(&mutex);
    return latest;
}

} // namespace SampleCaptcha
