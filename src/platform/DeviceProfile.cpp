/*
 * Gives fixed answers for the device kind and system version, and reads screen and window sizes
 * from Qt.
 */
#include "platform/DeviceProfile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>

namespace DeviceProfile {

bool isiPad() { return true; }
bool isiPhone() { return false; }

QString systemVersion()
{
    return QStringLiteral("8.0");
}

bool systemVersionAtLeast(const QString &version)
{
    const QStringList have = systemVersion().split(QLatin1Char('.'));
    const QStringList want = version.split(QLatin1Char('.'));
    // The shorter version is padded with "0" parts: "8.0" equals "8" and gives true, but loses to
    // "8.0.1" at the third part, 0 against 1. A part that is not a number counts as 0.
    for (qsizetype i = 0; i < qMax(have.size(), want.size()); ++i) {
        const double a = have.value(i, QStringLiteral("0")).toDouble();
        const double b = want.value(i, QStringLiteral("0")).toDouble();
        if (a != b)
            return a > b;
    }
    return true;
}

QSize screenPixelSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return QSize(1024, 768);
    // size() is in logical pixels: 1280 x 800 at a ratio of 2 gives 2560 x 1600.
    return screen->size() * screen->devicePixelRatio();
}

bool isLandscape(const QWidget *widget)
{
    // With neither a window nor a screen this stays -1 x -1, which answers false.
    QSize size;
    if (widget && widget->window())
        size = widget->window()->size();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = screen->size();
    return size.width() > size.height();
}

} // namespace DeviceProfile
