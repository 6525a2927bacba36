#pragma once

#include <QObject>

// Return and Enter press the button that has the keys, as Space does: a push button presses only
// Space outside a dialog, a tool button, a switch and the like never Return. One filter of the
// application does it for every button, so each screen's buttons answer alike. A key held down
// presses once.
class KeyReturnPress : public QObject {
    Q_OBJECT
public:
    // From now on, for the whole application; a second call does nothing.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit KeyReturnPress(QObject *parent);
};
