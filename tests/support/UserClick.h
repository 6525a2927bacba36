#pragma once

#include <QTest>
#include <QWidget>
#include <QWindow>

// A click as a person makes it: it goes to the window at the widget's place, so whatever lies on
// top there (an overlay, a sheet sliding away) takes it, as a real mouse's click is taken.
// QTest::mouseClick on a widget hands the events to that widget, past anything that covers it.
namespace UserClick {

inline void at(QWidget *widget, QPoint point = QPoint(-1, -1), Qt::KeyboardModifiers modifiers = {})
{
    if (point == QPoint(-1, -1))
        point = widget->rect().center();
    QWidget *window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, modifiers, widget->mapTo(window, point));
}

} // namespace UserClick
