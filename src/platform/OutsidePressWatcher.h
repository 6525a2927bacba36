#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// Hears every mouse press in the window of a view and reports the ones that land outside the
// view, the way a tablet view hit-tests every touch of its window. The press itself goes on to
// the widget under it. Watching starts when the view is shown and stops when it is hidden.
class OutsidePressWatcher : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void()>;

    // Owned by `view`.
    OutsidePressWatcher(QWidget *view, Handler handler);
    ~OutsidePressWatcher() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setWatching(bool watching);

    QWidget *m_view;
    Handler m_handler;
    bool m_watching = false;
    // A press reaches the application filter once for each widget it propagates to.
    QPointer<QObject> m_lastReceiver;
    ulong m_lastTimestamp = 0;
};
