#pragma once

#include "platform/InterfaceOrientation.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class Notification;
class QLabel;
class QTimer;
class VLStatusBarViewController;
class Window;

// A one-line tip at the right end of the status bar, with an optional 20 × 20 icon: a strip
// across the top of the key window, above every screen; the tip slides down just under the bar.
class VLStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit VLStatusBar(Window *window = nullptr);
    ~VLStatusBar() override;

    QLabel *tipsLabel() const { return _tipsLbl; }
    QLabel *tipsIcon() const { return _tipsIcon; }
    QTimer *hideTimer() const { return _hideTimer; }
    VLStatusBarViewController *rootViewController() const { return m_root; }
    InterfaceOrientation orientation() const { return m_orientation; }

    void showTips(const QString &text);
    void showTipsHideAfterDelay(const QString &text, double seconds);
    void showTipsWithImageMessage(const QPixmap &image, const QString &text);
    void hideTips();
    void startHideTimer(double seconds);
    void stopTimer();
    void updateOrientation();
    void upNewOrientation(InterfaceOrientation orientation);

private:
    int tipWidth(const QString &text) const;
    void colourLabel();

    QLabel *_tipsLbl = nullptr;
    QLabel *_tipsIcon = nullptr;
    QTimer *_hideTimer = nullptr;
    VLStatusBarViewController *m_root = nullptr;
    InterfaceOrientation m_orientation = InterfaceOrientation::Portrait;
};
