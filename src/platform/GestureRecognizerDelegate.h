#pragma once

#include <QPoint>

class GestureRecognizer;

// Lets a screen veto a gesture, pair it with another, or keep touches from it.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    // Asked when the gesture would begin (or be recognised, for single-step gestures).
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer *) { return true; }
    // Asked when two gestures would be recognised from the same touch; either side may allow it.
    virtual bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer *, GestureRecognizer *)
    {
        return false;
    }
    // Asked at the press; `globalPos` is where the touch went down.
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer *, const QPoint &globalPos) { (void)globalPos; return true; }
};
