#pragma once

#include "platform/NibAwakable.h"

#include <QPointer>
#include <QWidget>

#include <QLabel>
class QPropertyAnimation;
class QTimer;

// The app-wide one-line status message, shown in an on-top view of the key window (above every
// screen, sheet and popover, and letting clicks through). Made from the interface file
// "AGMessageView".
class AGMessageView : public QWidget, public NibAwakable {
    Q_OBJECT
public:
    explicit AGMessageView(QWidget *parent = nullptr);
    ~AGMessageView() override;

    // Loads the view from its interface file; nullptr when the file is missing.
    static AGMessageView *loadFromNib();

    QLabel *messageLabel() const { return m_messageLabel; }
    void setMessageLabel(QLabel *label) { m_messageLabel = label; }
    // The on-top view the message is shown in; nullptr while no message is on screen.
    QWidget *windowView() const { return m_windowView; }

    void awakeFromNib() override;
    // Shows `text`; with `delayHide`, hides it `delay` seconds later. A newer message restarts
    // that time, so each one stays its full time.
    void showMessage(const QString &text, bool delayHide, double delay);
    // Fades the message out and lets the on-top view go; nothing when no message is shown.
    void hideUI();

private:
    QPointer<QLabel> m_messageLabel;
    QPointer<QWidget> m_windowView;
    QPointer<QPropertyAnimation> m_fade;
    QTimer *m_hideTimer = nullptr;
};
