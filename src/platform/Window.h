#pragma once

#include "platform/InterfaceOrientation.h"

#include <QPointer>
#include <QWidget>

class ViewController;

// The app's window: a top-level widget whose root view controller's view fills it. The key window
// is where alerts, tips and messages go; windows are listed in the order they were made. The window
// tells its controllers when they appear and disappear (shown, hidden, minimised) and, when it
// turns from portrait to landscape or back, posts the orientation notifications and lets the
// controllers lay out for the new size.
class Window : public QWidget {
    Q_OBJECT
public:
    explicit Window(QWidget *parent = nullptr);
    ~Window() override;

    ViewController *rootViewController() const;
    // The window owns its root controller; a replaced root is released.
    void setRootViewController(ViewController *controller);

    void makeKeyWindow();
    void makeKeyAndVisible();
    bool isKeyWindow() const;

    InterfaceOrientation interfaceOrientation() const;

    // The key window: the last made key that still exists, else the first window.
    static Window *keyWindow();
    static QList<Window *> windows();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void layoutRoot();
    void setRootVisible(bool visible);
    void orientationMayHaveChanged();

    QPointer<ViewController> m_root;
    bool m_rootShown = false;
    InterfaceOrientation m_orientation = InterfaceOrientation::Unknown;
};
