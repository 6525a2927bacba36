/*
 * Turns a widget's events into calls on its root controller. Show, hide, minimise and restore end
 * in setRootVisible(), which runs the appearance transitions, and a resize refits the root's view
 * and then checks for a turn. m_rootShown and m_orientation hold what was last announced, so a
 * repeated event announces nothing. A list and a key slot of QPointers, shared by the process, let
 * the static lookups find the living windows.
 */
#include "platform/Window.h"

#include "platform/NotificationCenter.h"
#include "platform/StatusBar.h"
#include "platform/ViewController.h"

#include <QEvent>
#include <QResizeEvent>
#include <QWindowStateChangeEvent>

namespace {
QList<QPointer<Window>> &allWindows()
{
    static QList<QPointer<Window>> windows;
    return windows;
}
QPointer<Window> &keyWindowSlot()
{
    static QPointer<Window> key;
    return key;
}
} // namespace

Window::Window(QWidget *parent) : QWidget(parent)
{
    allWindows().append(this);
    resize(1024, 768);
    // Read after the size is set, so the first resize event is compared with a real orientation
    // instead of Unknown.
    m_orientation = StatusBar::orientation(this);
}

Window::~Window()
{
    allWindows().removeAll(this);
    allWindows().removeAll(nullptr);
    if (m_root) {
        // The root hears that it disappears and is deleted while this object is still a whole
        // Window, not later as a leftover child of QWidget.
        setRootVisible(false);
        delete m_root.data();
    }
}

ViewController *Window::rootViewController() const
{
    return m_root;
}

void Window::setRootViewController(ViewController *controller)
{
    if (controller == m_root)
        return;
    if (m_root) {
        // Must run while m_root still names the old controller, since setRootVisible() does
        // nothing without a root. It also resets m_rootShown, so the new root gets its own
        // appearance calls.
        setRootVisible(false);
        ViewController *old = m_root;
        m_root = nullptr;
        if (old->isViewLoaded())
            old->view()->hide();
        old->deleteLater();
    }
    m_root = controller;
    if (!controller)
        return;
    controller->setParent(this);
    QWidget *view = controller->view();
    view->setParent(this);
    layoutRoot();
    view->show();
    if (isVisible() && !isMinimized())
        setRootVisible(true);
}

void Window::makeKeyWindow()
{
    keyWindowSlot() = this;
}

void Window::makeKeyAndVisible()
{
    makeKeyWindow();
    show();
}

bool Window::isKeyWindow() const
{
    return keyWindow() == this;
}

InterfaceOrientation Window::interfaceOrientation() const
{
    return StatusBar::orientation(this);
}

Window *Window::keyWindow()
{
    // The slot reads null once the key window is destroyed, and the oldest living window stands
    // in.
    if (keyWindowSlot())
        return keyWindowSlot();
    for (const QPointer<Window> &window : allWindows()) {
        if (window)
            return window;
    }
    return nullptr;
}

QList<Window *> Window::windows()
{
    QList<Window *> list;
    for (const QPointer<Window> &window : allWindows()) {
        if (window)
            list << window;
    }
    return list;
}

void Window::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    layoutRoot();
    if (!isMinimized())
        setRootVisible(true);
}

void Window::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    setRootVisible(false);
}

void Window::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The view has its new geometry before transitionToSize() reaches the controller.
    layoutRoot();
    orientationMayHaveChanged();
}

void Window::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The visibility test keeps a state change on a hidden window from announcing the root as
    // shown.
    if (event->type() == QEvent::WindowStateChange && isVisible())
        setRootVisible(!isMinimized());
}

void Window::layoutRoot()
{
    if (m_root && m_root->isViewLoaded())
        m_root->view()->setGeometry(rect());
}

void Window::setRootVisible(bool visible)
{
    if (!m_root || visible == m_rootShown)
        return;
    m_rootShown = visible;
    m_root->beginAppearanceTransition(visible, false);
    m_root->endAppearanceTransition();
}

void Window::orientationMayHaveChanged()
{
    const InterfaceOrientation now = StatusBar::orientation(this);
    if (now == m_orientation)
        return;
    const InterfaceOrientation before = m_orientation;
    // Stored before anything is posted, so a resize made by an observer does not announce the same
    // turn again.
    m_orientation = now;
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.postNotification(StatusBar::willChangeStatusBarOrientationNotification(), QVariant(),
                            {{StatusBar::statusBarOrientationUserInfoKey(), static_cast<int>(now)}});
    if (m_root)
        m_root->transitionToSize(size(), before);
    center.postNotification(StatusBar::deviceOrientationDidChangeNotification());
}
