#pragma once

#include "platform/GestureRecognizer.h"

class QTimer;

// A press held still for half a second (by default): Began then, Changed while the mouse moves,
// Ended at the release.
class LongPressGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    explicit LongPressGestureRecognizer(Action action = {}, QObject *parent = nullptr);
    int minimumPressDurationMs() const { return m_durationMs; }
    void setMinimumPressDurationMs(int ms) { m_durationMs = ms; }

protected:
    void pressed(const QPoint &globalPos) override;
    void moved(const QPoint &globalPos) override;
    void released(const QPoint &globalPos) override;

private:
    int m_durationMs = 500;
    QPoint m_start;
    QTimer *m_timer = nullptr;
    bool m_began = false;
};
