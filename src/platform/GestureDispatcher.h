#pragma once

#include <QObject>
#include <QPointer>

class GestureRecognizer;

// Feeds the mouse to the gestures: one application-wide event filter that hands every press, move
// and release to the gestures whose view contains the widget under the mouse, and keeps the list
// of gestures recognised from the current touch (for the pairing rule).
class GestureDispatcher : public QObject {
    Q_OBJECT
public:
    static GestureDispatcher *instance();
    void add(GestureRecognizer *recognizer);
    void remove(GestureRecognizer *recognizer);
    QList<GestureRecognizer *> recognisedInThisTouch() const;
    void noteRecognised(GestureRecognizer *recognizer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    GestureDispatcher() = default;
    QList<QPointer<GestureRecognizer>> m_all;
    QList<QPointer<GestureRecognizer>> m_tracking;
    QList<QPointer<GestureRecognizer>> m_recognised;
    ulong m_lastTimestamp = 0;
    int m_lastType = 0;
};
