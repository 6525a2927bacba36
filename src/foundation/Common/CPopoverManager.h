#pragma once

#include <QRecursiveMutex>
#include <QObject>
#include <QPointer>

class PopoverController;

// The one holder, per process, of the popover now shown through it: making another popover current
// dismisses the one held, and making none current dismisses whatever is shown. The holder keeps
// a popover that has no owner of its own alive while it holds it.
class CPopoverManager : public QObject {
    Q_OBJECT
public:
    static CPopoverManager *instance();

    PopoverController *currentPopoverController() const;
    // When it differs from the held one: the held one is dismissed (animated) and let go, and the
    // new one (when not null) is held. Setting the held one again does nothing.
    void setCurrentPopoverController(PopoverController *controller);

private:
    CPopoverManager() = default;

    // Recursive: dismissing may make a closing handler clear the holder again.
    mutable QRecursiveMutex m_lock;
    QPointer<PopoverController> m_current;
};
