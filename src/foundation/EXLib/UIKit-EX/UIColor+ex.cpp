/*
 * Turns hexadecimal text into colours and colours back into text, and supplies a fixed palette.
 * Reading goes through scanHex32, which yields one 32-bit number, and byteAt, which cuts the
 * components out of it; the two readers differ only in which byte is alpha. Writing goes through
 * truncatedBytes, so both text forms round the same way. The palette functions share rgb, which
 * makes them opaque.
 */
#include "foundation/EXLib/UIKit-EX/UIColor+ex.h"

#include "platform/AppPaths.h"
#include "platform/LooseText.h"
#include "foundation/EXLib/UIKit-EX/UIColor+ColorC.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

// The leading hexadecimal number of the text as 32 bits; all ones past that.
quint32 scanHex32(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    // The prefix is skipped only when a hex digit follows it; otherwise "0x" reads as the digit 0
    // and scanning stops at the "x".
    if (i + 2 < text.size() && text.at(i) == QLatin1Char('0')
        && (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X')) && LooseText::hexDigitValue(text.at(i + 2)) >= 0)
        i += 2;
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const int digit = LooseText::hexDigitValue(text.at(i));
        if (digit < 0)
            break;
        value = value * 16 + digit;
        // Checked after every digit, so the 64-bit accumulator cannot overflow however long the
        // text is. Leading zeros do not count towards the limit.
        if (value > 0xFFFFFFFFull)
            return 0xFFFFFFFFu;
    }
    return static_cast<quint32>(value);
}

int byteAt(quint32 value, int shift)
{
    return static_cast<int>((value >> shift) & 0xFF);
}

// The red, green and blue components from 0 to 255, truncated as the colour texts write them.
// Components outside 0.0 to 1.0 (extended colours) are clamped first.
struct Bytes {
    int red, green, blue;
};

Bytes truncatedBytes(const QColor &color)
{
    // Extended colours hold floats that may lie outside 0.0 to 1.0, so they are clamped before
    // scaling to keep each result within two hex digits.
    if (color.spec() == QColor::ExtendedRgb) {
        auto byte = [](float component) { return static_cast<int>(std::clamp(component, 0.0f, 1.0f) * 255.0f); };
        return {byte(color.redF()), byte(color.greenF()), byte(color.blueF())};
    }
    // From the 16-bit components in integers, so a colour made from bytes gives those bytes back.
    const QRgba64 c = color.toRgb().rgba64();
    // A byte is stored as 257 times itself, so 128 is held as 32896, and 32896 * 255 / 65535 is
    // 128 again. A component of 0.5 truncates to 127, written "7f".
    auto byte = [](quint16 component) { return static_cast<int>(component * 255u / 65535u); };
    return {byte(c.red()), byte(c.green()), byte(c.blue())};
}

QColor rgb(double red, double green, double blue)
{
    return UIColor_ColorC::createRGBValue(red, green, blue, 1.0);
}

} // namespace

namespace UIColor_ex {

void colorlog(const QColor &) {}

bool isNull(const QColor &color)
{
    if (!color.isValid())
        return true;
    // A fully transparent colour with some red, green or blue left is not null; all four
    // components must be zero.
    const QColor c = color.toRgb();
    return c.redF() == 0 && c.greenF() == 0 && c.blueF() == 0 && c.alphaF() == 0;
}

QString htmlHexString(const QColor &color)
{
    if (!color.isValid())
        return QString();
    const Bytes b = truncatedBytes(color);
    return QString::asprintf("#%02x%02x%02x", b.red, b.green, b.blue);
}

QString hexStringFromColor(const QColor &color)
{
    // Unlike htmlHexString, this does not answer a null text for an invalid colour.
    const Bytes b = truncatedBytes(color);
    return QString::asprintf("#%02X%02X%02X", b.red, b.green, b.blue);
}

void getStringForHSL(float, float, float) {}

void getStringForRGB(const QColor &) {}

QColor vl_colorWithString(const QString &text)
{
    // "FF8000CC" gives red 255, green 128, blue 0 and alpha 204.
    const quint32 v = scanHex32(text);
    return QColor(byteAt(v, 24), byteAt(v, 16), byteAt(v, 8), byteAt(v, 0));
}

QColor colorWithARGBString(const QString &text)
{
    // Alpha sits in the top byte here: "80FF0000" is red at alpha 128.
    const quint32 v = scanHex32(text);
    return QColor(byteAt(v, 16), byteAt(v, 8), byteAt(v, 0), byteAt(v, 24));
}

void setToContext(const QColor &color, QPainter *context)
{
    // With no painter or no valid colour, the pen and brush stay as they were.
    if (!context || !color.isValid())
        return;
    context->setPen(color);
    context->setBrush(color);
}

void setFullToContext(const QColor &color, QPainter *context)
{
    setToContext(color, context);
}

QBrush imageColor(const QString &imageName)
{
    return QBrush(QPixmap(AppPaths::resourceFile(imageName)));
}

QColor lightBlueExColor() { return rgb(0.31, 0.6, 1.0); }
QColor redExColor() { return rgb(1.0, 0.0, 0.0); }
QColor greenExColor() { return rgb(0.31, 1.0, 0.31); }
QColor blueExColor() { return rgb(0.0, 0.0, 1.0); }
QColor yellowExColor() { return rgb(1.0, 1.0, 0.31); }
QColor magentaExColor() { return rgb(1.0, 0.31, 1.0); }
QColor cyanExColor() { return rgb(0.0, 1.0, 1.0); }
QColor grayExColor() { return rgb(0.5, 0.5, 0.5); }
QColor blackExColor() { return rgb(0.0, 0.0, 0.0); }
QColor orangeExColor() { return rgb(1.0, 0.4, 0.0); }
QColor darkGreenExColor() { return rgb(0.0, 0.39, 0.0); }
QColor tealExColor() { return rgb(0.0, 0.6, 0.6); }
QColor tanExColor() { return rgb(0.8, 0.6, 0.4); }
QColor brownExColor() { return rgb(0.6, 0.2, 0.0); }
QColor violetExColor() { return rgb(0.6, 0.2, 1.0); }
QColor goldExColor() { return rgb(1.0, 0.6, 0.0); }
QColor darkBlueExColor() { return rgb(0.0, 0.0, 0.53); }
QColor pinkExColor() { return rgb(1.0, 0.6, 0.8); }
QColor lavenderExColor() { return rgb(0.6, 0.6, 1.0); }
QColor brickRedExColor() { return rgb(0.6, 0.0, 0.0); }
QColor peachExColor() { return rgb(1.0, 0.6, 0.6); }
QColor burgundyExColor() { return rgb(0.6, 0.0, 0.2); }
QColor grassGreenExColor() { return rgb(0.6, 0.8, 0.0); }
QColor ochreExColor() { return rgb(0.6, 0.4, 0.0); }
QColor purpleExColor() { return rgb(0.4, 0.0, 0.4); }
QColor lightGrayExColor() { return rgb(0.73, 0.73, 0.73); }
QColor charcoalExColor() { return rgb(0.67, 0.64, 0.71); }
QColor gridBlueExColor() { return rgb(0.48, 0.73, 0.85); }
QColor gridOrangeExColor() { return rgb(1.0, 0.71, 0.42); }
QColor fiestaExColor() { return rgb(0.97, 0.35, 0.42); }
QColor lightOliveExColor() { return rgb(0.55, 0.65, 0.42); }
QColor lipstickExColor() { return rgb(0.81, 0.51, 0.71); }
QColor cuteTealExColor() { return rgb(0.51, 0.81, 0.76); }
QColor sulphurExColor() { return rgb(0.81, 0.81, 0.51); }
QColor gridGreenExColor() { return rgb(0.61, 0.87, 0.61); }
QColor whiteExColor() { return rgb(1.0, 1.0, 1.0); }

} // namespace UIColor_ex
