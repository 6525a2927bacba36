#pragma once

#include "forum/Model/BBSItem.h"

#include <QImage>
#include <QMouseEvent>
#include <QString>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

namespace BrowseTesting {

// Saves a picture for a person to look at when MOLAN_SHOTS_DIR names a folder.
inline void keep(const QImage &image, const QString &name)
{
    const QString dir = qEnvironmentVariable("MOLAN_SHOTS_DIR");
    if (!dir.isEmpty())
        image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

inline std::shared_ptr<BBSItem> makeThread(const QString &id, const QString &title = QString())
{
    auto item = std::make_shared<BBSItem>();
    item->setUrlString(QStringLiteral("http://bbs.molan.test/post-12-%1-1.shtml").arg(id));
    item->setTitle(title.isEmpty() ? QStringLiteral("帖子 %1").arg(id) : title);
    item->setAuthor(QStringLiteral("作者%1").arg(id));
    item->setPostDateString(QStringLiteral("2026-12-0%1").arg(id.right(1)));
    item->setMReplyNumber(id.right(1).toULongLong() * 3);
    return item;
}

// A mouse drag as a person makes it: press, a few moves, release, in steps of the event loop.
// The widget may move under the mouse (a row dragged with its list): positions are kept on screen.
inline void dragSteps(QWidget *target, QPoint from, QPoint to, bool release = true)
{
    const QPoint start = target->mapToGlobal(from), end = target->mapToGlobal(to);
    QTest::mousePress(target, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 6; ++i) {
        const QPoint global = start + (end - start) * i / 6;
        const QPoint at = target->mapFromGlobal(global);
        QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
    }
    if (!release)
        return;
    const QPoint at = target->mapFromGlobal(end);
    QMouseEvent up(QEvent::MouseButtonRelease, at, end, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &up);
}

inline void drag(QWidget *target, QPoint from, QPoint to)
{
    dragSteps(target, from, to, true);
}

inline void releaseMouse(QWidget *target, QPoint globalEnd)
{
    const QPoint at = target->mapFromGlobal(globalEnd);
    QMouseEvent up(QEvent::MouseButtonRelease, at, globalEnd, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &up);
}

// One wheel step of `pixels` (towards the top when positive).
inline void wheel(QWidget *target, int pixels)
{
    QWheelEvent event(QPointF(50, 50), QPointF(50, 50), QPoint(0, pixels), QPoint(0, pixels * 2), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

} // namespace BrowseTesting
