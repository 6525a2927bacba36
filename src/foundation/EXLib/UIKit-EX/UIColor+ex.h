#pragma once

#include <QBrush>
#include <QColor>
#include <QString>

class QPainter;

// Colours as the themes store them: text of eight hex digits RRGGBBAA (a shorter text is the same
// number with leading zeros, so "FFFFFF" is 00FFFFFF, opaque cyan), colours back to HTML colour
// text for the reader's style sheet, and the named colours of the screens.
namespace UIColor_ex {

// Kept for callers that log colours; it reports nothing.
void colorlog(const QColor &color);
// No colour, or every component (alpha included) zero.
bool isNull(const QColor &color);
// "#rrggbb" of the components times 255, truncated; alpha dropped. Null for no colour.
QString htmlHexString(const QColor &color);
// "#RRGGBB" with the components clamped to 0.0 to 1.0 first.
QString hexStringFromColor(const QColor &color);
// Kept for callers; they do nothing.
void getStringForHSL(float hue, float saturation, float lightness);
void getStringForRGB(const QColor &color);
// The colour of an RRGGBBAA text: blanks before it skipped, "0x" accepted, scanning stops at the
// first other character; no digits is transparent black, more than 32 bits opaque white.
QColor vl_colorWithString(const QString &text);
// The same for AARRGGBB.
QColor colorWithARGBString(const QString &text);
// The colour as both pen and brush of the painter.
void setToContext(const QColor &color, QPainter *context);
void setFullToContext(const QColor &color, QPainter *context);
// A brush that tiles the named picture of the app's resources.
QBrush imageColor(const QString &imageName);

QColor lightBlueExColor();
QColor redExColor();
QColor greenExColor();
QColor blueExColor();
QColor yellowExColor();
QColor magentaExColor();
QColor cyanExColor();
QColor grayExColor();
QColor blackExColor();
QColor orangeExColor();
QColor darkGreenExColor();
QColor tealExColor();
QColor tanExColor();
QColor brownExColor();
QColor violetExColor();
QColor goldExColor();
QColor darkBlueExColor();
QColor pinkExColor();
QColor lavenderExColor();
QColor brickRedExColor();
QColor peachExColor();
QColor burgundyExColor();
QColor grassGreenExColor();
QColor ochreExColor();
QColor purpleExColor();
QColor lightGrayExColor();
QColor charcoalExColor();
QColor gridBlueExColor();
QColor gridOrangeExColor();
QColor fiestaExColor();
QColor lightOliveExColor();
QColor lipstickExColor();
QColor cuteTealExColor();
QColor sulphurExColor();
QColor gridGreenExColor();
QColor whiteExColor();

} // namespace UIColor_ex
