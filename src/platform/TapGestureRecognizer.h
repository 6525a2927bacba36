#pragma once

#include "platform/GestureRecognizer.h"

class QTimer;

// One or more clicks in place (at most 10 pixels of movement). Waiting for a further click lasts
// the desktop's double-click interval.
class TapGestureRecognizer : public GestureRecognizer {
    Q_OBJECT
public:
    explicit TapGestureRecognizer(Action action = {}, QObject *parent = nullptr);
    int numberOfTapsRequired() const { return m_required; }
    void setNumberOfTapsRequired(int taps) { m_required = qMax(1, taps); }

protected:
    void pressed(const QPoint &globalPos) override;
    void moved(const QPoint &globalPos) override;
    void released(const QPoint &globalPos) override;

private:
    int m_required = 1;
    int m_taps = 0;
    QPoint m_start;
    QTimer *m_timer = nullptr;
};
