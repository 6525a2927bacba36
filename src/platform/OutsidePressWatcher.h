#pragma once

#include "platform/WhileShownWatcher.h"

#include <QPointer>

#include <functional>

class QWidget;

// Hears every mouse press in the window of a view and reports the ones that land outside the
// view (outside its mask, when it has one, or on a widget lying over it), the way a tablet view
// hit-tests every touch of its window. The press itself goes on to the widget under it. Watching
// starts when the view is shown and stops when it is hidden.
class OutsidePressWatcher : public WhileShownWatcher {
    Q_OBJECT
public:
    using Handler = std::function<void()>;

    // Owned by `view`.
    OutsidePressWatcher(QWidget *view, Handler handler);

    // Presses on `widget` (or inside it) are not reported: it answers them itself, as the button
    // that opened the view and closes it again does.
    void setPassThrough(QWidget *widget) { m_passThrough = widget; }

protected:
    bool watch(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_passThrough;
    Handler m_handler;
    // A press reaches the application filter once for each widget it propagates to.
    QPointer<QObject> m_lastReceiver;
    ulong m_lastTimestamp = 0;
};
