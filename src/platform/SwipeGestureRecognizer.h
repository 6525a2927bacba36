#pragma once

#include "platform/GestureRecognizer.h"

#include <QElapsedTimer>

// A quick stroke in one direction: at least 50 pixels along it within half a second, with little
// sideways travel. Its location is where the stroke started.
class SwipeGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    enum Direction { Right = 1, Left = 2, Up = 4, Down = 8 };
    static constexpr int kDistance = 50;
    static constexpr int kMaxMs = 500;

    explicit SwipeGestureRecognizer(Action action = {}, QObject *parent = nullptr);
    int direction() const { return m_direction; }
    void setDirection(int direction) { m_direction = direction; }

protected:
    void pressed(const QPoint &globalPos) override;
    void moved(const QPoint &globalPos) override;
    void released(const QPoint &globalPos) override;

private:
    int m_direction = Right;
    QPoint m_start;
    QElapsedTimer m_clock;
    bool m_tracking = false;
};
