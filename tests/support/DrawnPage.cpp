/*
 * Polls a window's picture until a page appears in one part of it. Each attempt grabs the whole
 * window, looks at the view's rectangle in it and counts how many pixels differ clearly in
 * lightness from the commonest one.
 */
#include "DrawnPage.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <array>

namespace DrawnPage {

namespace {

// Whether more than a few in a thousand pixels of the area stand off its commonest lightness.
bool showsMoreThanItsGround(const QImage &picture, const QRect &area)
{
    std::array<int, 256> lightness{};
    int all = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2) {
        for (int x = area.left(); x <= area.right(); x += 2, ++all)
            ++lightness[qBound(0, picture.pixelColor(x, y).lightness(), 255)];
    }
    if (all == 0)
        return false;
    const int ground = int(std::max_element(lightness.begin(), lightness.end()) - lightness.begin());
    int standingOff = 0;
    for (int level = 0; level < 256; ++level) {
        if (qAbs(level - ground) > 60)
            standingOff += lightness[level];
    }
    // Of 1000 counted pixels, 3 give 3000 > 3000, which is false, so it takes 4.
    return standingOff * 1000 > all * 3;
}

} // namespace

QImage waitFor(QWidget *window, QWidget *view, int timeoutMs)
{
    QImage picture;
    const auto drawn = [&] {
        if (!window || !view || !view->isVisible())
            return false;
        picture = window->grab().toImage();
        const QRect area = QRect(view->mapTo(window, QPoint(0, 0)), view->size()).intersected(picture.rect());
        return !area.isEmpty() && showsMoreThanItsGround(picture, area);
    };
    // Waiting runs the event loop, which lets the view draw between attempts.
    return QTest::qWaitFor(drawn, timeoutMs) ? picture : QImage();
}

} // namespace DrawnPage
