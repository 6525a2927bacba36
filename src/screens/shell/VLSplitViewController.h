#pragma once

#include "platform/SplitViewController.h"

#include <QColor>
#include <QMutex>
#include <QPointer>

class QWidget;

// The app's split view: a strip under the status bar in a colour of the subclass's choosing,
// status-bar answers, rotation answers and hooks shared with the screen base.
class VLSplitViewController : public SplitViewController {
    Q_OBJECT
public:
    explicit VLSplitViewController(QObject *parent = nullptr);
    ~VLSplitViewController() override;

    bool isHideStatusBar() const { return m_isHideStatusBar; }

    // Hooks, with the base's answers.
    virtual bool isLandscapeMode() const;
    virtual bool isDeviceLandscapeMode() const;
    using SplitViewController::viewWillTransitionToSize;
    virtual void viewWillTransitionToSize() {}
    virtual void viewDidTransitionToSize() {}
    virtual void customExtendedLayout();
    virtual bool lightStatusBar() const { return false; }
    virtual bool modalPresentationCapturesStatusBar() const { return true; }
    virtual bool layoutIncludesOpaqueBars() const { return true; }
    virtual void handleCustomTopViewAtViewDidLoad() {}
    virtual void handleStatusBackgroundViewAtViewDidLoad();
    virtual bool isHandleCustomTopView() const { return true; }
    // Screens ask for it by name after their status-bar update.
    Q_INVOKABLE virtual void updateStatusBarFinished();
    virtual QColor statusBarBackgroundColor() const { return Qt::transparent; }

    // Rotation: every orientation.
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const override;
    bool shouldAutorotate() const override { return true; }
    int supportedInterfaceOrientations() const override;
    // A turn runs the two hooks instead of the platform's handling.
    void viewWillTransitionToSize(const QSize &size, TransitionCoordinator *coordinator) override;
    void didRotateFromInterfaceOrientation(InterfaceOrientation from) override;

    StatusBar::Style preferredStatusBarStyle() const override;
    bool prefersStatusBarHidden() const override { return m_isHideStatusBar; }
    void setStatusBarHidden(bool hidden, bool animated);
    void updateStatuesBar(bool animated);

    // The strip under the status bar, made on first request. A desktop window has no status
    // bar, so the strip has no height; its colour, width and shown state follow the rules.
    QWidget *statusBarBackgroundView();
    void showStatusBarBackgroundView();
    void hideStatusBarBackgroundView();
    void bringStatusBarBackgroundViewToFront();

    // Moves `view` down by `yOffset` and makes it taller by `heightOffset`, in 0.35 s when animated.
    void resetView(QWidget *view, double yOffset, double heightOffset, bool animation);
    void resetView(QWidget *view, double yOffset, double heightOffset);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    bool m_isHideStatusBar = false;
    QPointer<QWidget> m_statusBarBackgroundView;
    QMutex m_statusBarLock;
};
