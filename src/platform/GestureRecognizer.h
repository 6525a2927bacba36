#pragma once

#include "platform/DelegateRef.h"
#include "platform/GestureRecognizerDelegate.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>

// A gesture on a view, recognised from the mouse as touches on a tablet: it sees every press, move
// and release inside the view (on any of its subviews, which still get their events too) and calls
// its actions when it is recognised. Two gestures are not recognised from one touch unless a
// delegate allows it. A gesture told to wait for another's failure (a single tap for a double
// tap) is recognised only once that one has failed.
class GestureRecognizer : public QObject {
    Q_OBJECT
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    using Action = std::function<void(GestureRecognizer *)>;

    explicit GestureRecognizer(Action action = {}, QObject *parent = nullptr);
    ~GestureRecognizer() override;

    // Attaches the gesture to `view`; a gesture without a parent becomes the view's.
    void attachTo(QWidget *view);
    QWidget *view() const { return m_view; }
    State state() const { return m_state; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    void addAction(Action action);
    void setDelegate(GestureRecognizerDelegate *delegate) { m_delegate = delegate; }
    GestureRecognizerDelegate *delegate() const { return m_delegate.get(); }
    void requireGestureRecognizerToFail(GestureRecognizer *other);
    // Where the gesture is (for a swipe: where it started), in `view`'s coordinates.
    QPoint locationInView(const QWidget *view) const;

    // Mouse input, in global coordinates (the dispatcher calls these; so can tests).
    void handlePress(const QPoint &globalPos);
    void handleMove(const QPoint &globalPos);
    void handleRelease(const QPoint &globalPos);

Q_SIGNALS:
    void stateChanged(GestureRecognizer::State state);

protected:
    virtual void pressed(const QPoint &globalPos) = 0;
    virtual void moved(const QPoint &globalPos) { Q_UNUSED(globalPos) }
    virtual void released(const QPoint &globalPos) = 0;
    // Subclasses report what they saw; recognise() applies the delegate, pairing and waiting rules.
    void recognise(State state, const QPoint &globalPos);
    void fail();
    // Whether the gesture has started reading a touch and not finished (a double tap waiting for
    // its second tap).
    bool isAwaiting() const { return m_awaiting; }
    void setAwaiting(bool awaiting);
    void reset();

private:
    void deliver(State state);
    void otherFinished(bool recognised);

    QPointer<QWidget> m_view;
    State m_state = State::Possible;
    bool m_enabled = true;
    bool m_awaiting = false;
    QList<Action> m_actions;
    DelegateRef<GestureRecognizerDelegate> m_delegate;
    QList<QPointer<GestureRecognizer>> m_mustFail;
    bool m_pendingOnOther = false;
    QPoint m_pendingPos;
    QPoint m_location;
};
